// Glossary index files on a generated glossary of English-German size
// (367,000 entries by default, UTF-16; the generated entries are shorter than
// real ones, so about 1,240,000 give the real glossary's 132 MB): the time to build the
// index from the deciphered text, its size, the time to open it, hit and miss
// latencies per word, and the resident memory of a process that has only
// opened the index and looked 2,000 words up. The stand-in keystream (plain
// RC4 under the cipher's key) deciphers.
//   quorvane-index-bench [ENTRIES] [codepage|utf16]
// The lookups run in a fresh process of this program, so that its resident
// memory is the index's and not the builder's.
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "cipher/service.h"
#include "common/codepage.h"
#include "common/files.h"
#include "common/text.h"
#include "generated_glossary.h"
#include "main/glossary/build_glossary_index.h"
#include "main/glossary/opened_glossary.h"
#include "rc4_keystream.h"
#include "resident_memory.h"

namespace qv::bench {
namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::shared_ptr<test::Rc4Keystream> keystream() {
    const auto key = kestrune::rc4KeyFor(fromAscii(kestrune::kBuiltInKeyText), CodePage::active());
    return std::make_shared<test::Rc4Keystream>(std::string_view(reinterpret_cast<const char*>(key.data()), key.size()));
}

struct Latency {
    double median = 0, p99 = 0, max = 0;
};

Latency latencyOf(std::vector<double> us) {
    std::sort(us.begin(), us.end());
    return Latency{us[us.size() / 2], us[us.size() * 99 / 100], us.back()};
}

// The child: opens the index and looks the words of wordsPath up.
int lookups(const std::string& glossary, const std::string& index, const std::string& wordsPath) {
    std::vector<std::u16string> hits, misses;
    {
        std::ifstream in(wordsPath);
        std::string line;
        while (std::getline(in, line)) (line[0] == '+' ? hits : misses).push_back(fromUtf8(line.substr(1)));
    }
    const double before = residentBytes();
    const auto start = Clock::now();
    IndexRejection rejected;
    auto opened = OpenedGlossary::open(glossary, index, keystream(), CodePage::active(), rejected);
    const double openMs = msSince(start);
    if (!opened) {
        std::printf("index rejected: %s\n", std::string(describe(rejected)).c_str());
        return 1;
    }
    const double afterOpen = residentBytes();
    auto time = [&](const std::vector<std::u16string>& words, IndexAnswer::Kind expected) {
        std::vector<double> us;
        for (const auto& w : words) {
            const auto t = Clock::now();
            const IndexAnswer a = opened->find(w);
            us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t).count());
            if (a.kind != expected) {
                std::printf("unexpected answer for %s\n", toUtf8(w).c_str());
                std::exit(1);
            }
        }
        return latencyOf(us);
    };
    const Latency hit = time(hits, IndexAnswer::Kind::Entry);
    const Latency miss = time(misses, IndexAnswer::Kind::NoEntry);
    const double after = residentBytes();
    std::printf("open: %.2f ms\n", openMs);
    std::printf("hit (%zu words):  median %.1f us, p99 %.1f us, max %.1f us\n", hits.size(), hit.median, hit.p99,
                hit.max);
    std::printf("miss (%zu words): median %.1f us, p99 %.1f us, max %.1f us\n", misses.size(), miss.median,
                miss.p99, miss.max);
    std::printf("VmRSS: %.1f MiB at start, %.1f MiB opened, %.1f MiB after the lookups (+%.2f MiB); object %zu bytes\n",
                before / 1048576, afterOpen / 1048576, after / 1048576, (after - before) / 1048576,
                opened->memoryBytes());
    return 0;
}

int run(std::size_t entries, bool utf16, const char* self) {
    std::printf("Generating %zu entries (%s)...\n", entries, utf16 ? "UTF-16" : "code page");
    const GeneratedDataFolder folder = generateDataFolder(entries, utf16);
    const std::string glossary = folder.dir + "data/generated.glossary";
    const std::string index = folder.dir + "generated.qvindex";
    std::printf("glossary: %.1f MB\n", folder.glossaryBytes / 1e6);

    double textBytes = 0;
    {
        // What the loader has at hand: the deciphered text, indexed.
        auto ks = keystream();
        const std::string plain = ks->apply(readAllBytes(glossary));
        GlossaryBody body = GlossaryBody::fromDeciphered(CodePage::active().widen(plain), CodePage::active());
        body.buildIndex();
        textBytes = static_cast<double>(body.memoryBytes());
        auto start = Clock::now();
        const std::size_t states = ks->sealedStates(kDefaultIndexInterval, folder.glossaryBytes).size();
        const double sealMs = msSince(start);
        start = Clock::now();
        buildGlossaryIndex(glossary, body, *ks, CodePage::active(), index);
        std::printf("build: %.0f ms, of which %.0f ms the keystream's sealed states (%zu bytes)\n", msSince(start),
                    sealMs, states);
    }
    ::malloc_trim(0);
    std::printf("index: %.2f MB; the deciphered text held by the loader: %.1f MB\n",
                static_cast<double>(readAllBytes(index).size()) / 1e6, textBytes / 1e6);

    // 2,000 hits spread over the glossary and 2,000 misses.
    const std::string wordsPath = folder.dir + "words.txt";
    {
        std::ofstream out(wordsPath);
        std::mt19937 random(5);
        for (int i = 0; i < 2000; ++i) out << '+' << toUtf8(folder.headwords[random() % folder.headwords.size()]) << '\n';
        for (int i = 0; i < 2000; ++i) out << '-' << toUtf8(folder.headwords[random() % folder.headwords.size()]) << "q\n";
    }
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl(self, self, "--lookups", glossary.c_str(), index.c_str(), wordsPath.c_str(), nullptr);
        std::_Exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    removeDataFolder(folder);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace
}  // namespace qv::bench

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--lookups") return qv::bench::lookups(argv[2], argv[3], argv[4]);
    const std::size_t entries = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 367000;
    const bool utf16 = !(argc > 2 && std::string(argv[2]) == "codepage");
    return qv::bench::run(entries, utf16, "/proc/self/exe");
}
