// One loading pass of a real data folder, as the program runs it (through
// the glossaries' index files, written on the first pass), then the
// lookup latency of a word list on the loaded set. Prints one JSON object:
//   quorvane-load-probe DATA_DIR [WORDS_FILE] [REPEATS]
// load_s is wall-clock time of LoadGlossaries, load_cpu_s the CPU time of
// all its threads (the machine is shared: a figure less bent by others); peak and idle memory are this
// process's VmHWM, VmRSS and Pss (smaps_rollup) after loading.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/text.h"
#include "component/kestrune_client.h"
#include "main/glossary/load_glossaries.h"
#include "main/glossary/lookup.h"

namespace {

// A "Key:   N kB" line of a /proc file, in KiB (0 when absent).
long procKib(const char* file, const std::string& key) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + ":", 0) == 0) return std::stol(line.substr(key.size() + 1));
    return 0;
}

// CPU time of the process so far (every thread), in seconds.
double cpuSeconds() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: quorvane-load-probe DATA_DIR [WORDS_FILE] [REPEATS]\n");
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    const std::string dataDir = std::string(argv[1]) + "/";
    qv::ensureKestruneRegistered();
    qv::GlossarySet set;
    const double cpuStart = cpuSeconds();
    const auto start = Clock::now();
    try {
        qv::LoadGlossaries(set, dataDir, [] { return qv::createKestruneService(); });
    } catch (const qv::Error& e) {
        std::fprintf(stderr, "load failed: %d %s\n", e.number(), qv::toUtf8(e.description()).c_str());
        return 1;
    }
    const double loadSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double loadCpuSeconds = cpuSeconds() - cpuStart;
    std::size_t heldBytes = 0;
    for (const auto& t : set.texts) heldBytes += t.memoryBytes();

    std::vector<double> perWord;
    std::size_t found = 0, words = 0;
    if (argc >= 3) {
        std::vector<std::u16string> list;
        std::ifstream in(argv[2]);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) list.push_back(qv::fromUtf8(line));
        const int repeats = argc >= 4 ? std::stoi(argv[3]) : 5;
        std::vector<double> best(list.size(), 1e9);
        for (int r = 0; r < repeats; ++r) {
            for (std::size_t i = 0; i < list.size(); ++i) {
                std::size_t hits = 0;
                const auto t0 = Clock::now();
                qv::Lookup(set, list[i], [&](const qv::Hit&) { ++hits; });
                const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
                best[i] = std::min(best[i], us);
                if (r == 0 && hits) ++found;
            }
        }
        perWord = best;
        words = list.size();
    }
    std::printf(
        "{\"load_s\": %.6f, \"load_cpu_s\": %.6f, \"glossaries\": %zu, \"held_bytes\": %zu, \"peak_kib\": %ld, \"rss_kib\": %ld, "
        "\"pss_kib\": %ld, \"words\": %zu, \"found\": %zu, \"lookup_median_us\": %.4f, \"lookup_p99_us\": %.4f}\n",
        loadSeconds, loadCpuSeconds, set.texts.size(), heldBytes, procKib("/proc/self/status", "VmHWM"),
        procKib("/proc/self/status", "VmRSS"), procKib("/proc/self/smaps_rollup", "Pss"), words, found,
        percentile(perWord, 0.5), percentile(perWord, 0.99));
    return 0;
}
