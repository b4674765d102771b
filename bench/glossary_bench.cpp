// Loading and lookup on a generated 200,000-entry glossary: load throughput
// in bytes of glossary files (decipher + index), lookup latency for a hit, a
// fallback hit and misses, and the resident memory of the loaded set.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "component/kestrune_client.h"
#include "generated_glossary.h"
#include "main/glossary/load_glossaries.h"
#include "main/glossary/lookup.h"
#include "resident_memory.h"

namespace qv::bench {
namespace {

// Both lookup benchmarks index words modulo this count, so wordsOf must return exactly this many
// words.
constexpr std::size_t kKeyCount = 4096;  // distinct words per benchmark, so caches see a spread

// Passed to every LoadGlossaries call, and each call of it makes a new service through the
// registered cipher component.
const DeciphererFactory kCipherFactory = [] { return createKestruneService(); };

// Data folders and loaded sets, made once per process and shared.
using SetKey = std::pair<std::size_t, bool>;  // entries, UTF-16

// The function-local static is built on first use, and its folders stay on disk until cleanUp runs
// after all benchmarks.
std::map<SetKey, GeneratedDataFolder>& folders() {
    static std::map<SetKey, GeneratedDataFolder> made;
    return made;
}

// A folder is generated only the first time an (entries, utf16) pair is asked for, and later
// callers reuse it, so generation stays out of every timed loop. The returned references stay
// valid because std::map does not move its nodes on insert.
const GeneratedDataFolder& dataFolder(std::size_t entries, bool utf16) {
    auto key = std::make_pair(entries, utf16);
    auto it = folders().find(key);
    if (it == folders().end()) it = folders().emplace(key, generateDataFolder(entries, utf16)).first;
    return it->second;
}

// Each set is loaded once and cached, so all lookup benchmarks for a pair share one set and never
// pay for loading. For example, Hit at 200,000 entries loads the set, and FallbackHit with the
// same arguments reuses it.
const GlossarySet& loadedSet(std::size_t entries, bool utf16) {
    static std::map<SetKey, GlossarySet> sets;
    auto key = std::make_pair(entries, utf16);
    auto it = sets.find(key);
    if (it == sets.end()) {
        GlossarySet set;
        LoadGlossaries(set, dataFolder(entries, utf16).dir, kCipherFactory);
        it = sets.emplace(key, std::move(set)).first;
    }
    return it->second;
}

// Only the folders are removed here; the sets cached in loadedSet stay in memory until the process
// exits.
void cleanUp() {
    for (const auto& [key, folder] : folders()) removeDataFolder(folder);
}

// Adds up what each loaded text reports through memoryBytes; this is not the process's resident
// size.
std::size_t setMemory(const GlossarySet& set) {
    std::size_t bytes = 0;
    for (const auto& t : set.texts) bytes += t.memoryBytes();
    return bytes;
}

void BM_LoadGlossaries(benchmark::State& state) {
    const auto entries = static_cast<std::size_t>(state.range(0));
    const bool utf16 = state.range(1) != 0;
    const GeneratedDataFolder& folder = dataFolder(entries, utf16);
    GlossarySet set;  // replaced in place by every load, as the program does
    for (auto _ : state) {
        LoadGlossaries(set, folder.dir, kCipherFactory);
        benchmark::DoNotOptimize(set.texts.data());
    }
    // The bytes counted per iteration are the enciphered file's size, so the reported rate is file
    // bytes per second.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * folder.glossaryBytes));
    state.counters["file_MB"] = static_cast<double>(folder.glossaryBytes) / 1e6;
    // Measured on the set left by the last iteration.
    state.counters["set_MB"] = static_cast<double>(setMemory(set)) / 1e6;
}
BENCHMARK(BM_LoadGlossaries)
    ->ArgsProduct({{200'000}, {0, 1}})
    ->ArgNames({"entries", "utf16"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Resident memory of a fresh process that loads the data folder: this program
// started again with --rss-probe, so nothing of the benchmark's own
// allocations (the generated glossary, earlier sets) is counted.
void BM_ResidentMemoryAfterLoad(benchmark::State& state) {
    // The folder is generated in this process; the child only reads what was written here.
    const GeneratedDataFolder& folder = dataFolder(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
    double before = 0, after = 0;
    for (auto _ : state) {
        // The running executable's own path, so the child is this benchmark binary and main sends
        // it to probeResidentMemory.
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        const std::string command = "'" + self + "' --rss-probe '" + folder.dir + "'";
        FILE* probe = ::popen(command.c_str(), "r");
        // The probe must print two numbers and exit with status 0; a nonzero status from pclose
        // marks the measurement as failed.
        if (!probe || std::fscanf(probe, "%lf %lf", &before, &after) != 2 || ::pclose(probe) != 0) {
            state.SkipWithError("the memory probe failed");
            return;
        }
    }
    state.counters["rss_before_load_MB"] = before / 1e6;
    state.counters["rss_after_load_MB"] = after / 1e6;
    state.counters["file_MB"] = static_cast<double>(folder.glossaryBytes) / 1e6;
}
BENCHMARK(BM_ResidentMemoryAfterLoad)
    ->ArgsProduct({{200'000}, {0, 1}})
    ->ArgNames({"entries", "utf16"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The probe itself: prints VmRSS before and after loading dataFolder.
int probeResidentMemory(const std::string& dataFolderPath) {
    // The load runs in a fresh process, so before is the baseline of the runtime and the program,
    // and after minus before is what loading added.
    const double before = residentBytes();
    GlossarySet set;
    LoadGlossaries(set, dataFolderPath, kCipherFactory);
    const double after = residentBytes();
    std::printf("%.0f %.0f\n", before, after);
    // The data folder holds one glossary, so any other count exits 1, which the parent reports as
    // a probe failure.
    return set.texts.size() == 1 ? 0 : 1;
}

// Hit uses the headword itself, and FallbackHit adds "s" so that only the ending fallback finds
// it. Miss and MissAllPasses find nothing, the second with an ending that sends it through more
// passes.
enum class Kind { Hit, FallbackHit, Miss, MissAllPasses };

// kKeyCount words of the given kind, drawn from the glossary's headwords.
std::vector<std::u16string> wordsOf(Kind kind, const GeneratedDataFolder& folder) {
    // A fixed seed means each Kind draws the same headwords in the same order, for every benchmark
    // that uses the same folder.
    std::mt19937 random(7);
    std::vector<std::u16string> words;
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        const std::u16string& head = folder.headwords[random() % folder.headwords.size()];
        switch (kind) {
            case Kind::Hit: words.push_back(head); break;
            case Kind::FallbackHit: words.push_back(head + u"s"); break;       // pass 2 finds head
            case Kind::Miss: words.push_back(head + u"x"); break;              // no ending: pass 1 only
            case Kind::MissAllPasses: words.push_back(head + u"xies"); break;  // passes 1, 2, 5 and 6
        }
    }
    return words;
}

// Every word is checked against this before timing, so no benchmark times lookups that take
// another path than its name says.
bool expectedFound(Kind kind) { return kind == Kind::Hit || kind == Kind::FallbackHit; }

void BM_Lookup(benchmark::State& state, Kind kind) {
    const auto entries = static_cast<std::size_t>(state.range(0));
    const bool utf16 = state.range(1) != 0;
    const GlossarySet& set = loadedSet(entries, utf16);
    const std::vector<std::u16string> words = wordsOf(kind, dataFolder(entries, utf16));

    std::size_t hits = 0;
    // Counting the fields makes the hit data used, so the consumer's work is not optimized away.
    const HitConsumer consumer = [&](const Hit& hit) { hits += hit.fields.size(); };
    for (const auto& w : words) {
        // Besides checking the results, this loop warms the caches with all kKeyCount words before
        // the timing starts.
        if (Lookup(set, w, consumer) != expectedFound(kind)) {
            state.SkipWithError("a generated word did not give the expected result");
            return;
        }
    }
    std::size_t i = 0;
    for (auto _ : state) {
        // i wraps modulo kKeyCount, so the 4,097th iteration uses words[0] again.
        benchmark::DoNotOptimize(Lookup(set, words[i++ % kKeyCount], consumer));
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations());
}

// Every lookup timed on its own, for the median and the tail.
void BM_LookupLatency(benchmark::State& state, Kind kind) {
    const auto entries = static_cast<std::size_t>(state.range(0));
    const bool utf16 = state.range(1) != 0;
    const GlossarySet& set = loadedSet(entries, utf16);
    const std::vector<std::u16string> words = wordsOf(kind, dataFolder(entries, utf16));
    // The consumer only touches the fields, so each sample measures mostly the lookup itself.
    const HitConsumer consumer = [](const Hit& hit) { benchmark::DoNotOptimize(hit.fields.data()); };

    auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
    };
    constexpr std::size_t kSamples = 100'000;
    std::vector<double> samples(kSamples), overhead(kSamples);
    // The benchmark is registered with Iterations(1), so this body runs once and takes 100,000
    // samples.
    for (auto _ : state) {
        // Two clock reads with nothing between them are timed first, so their median can be taken
        // off every lookup sample.
        for (std::size_t i = 0; i < kSamples; ++i) {
            const double start = now();
            overhead[i] = now() - start;
        }
        for (std::size_t i = 0; i < kSamples; ++i) {
            const double start = now();
            benchmark::DoNotOptimize(Lookup(set, words[i % kKeyCount], consumer));
            samples[i] = now() - start;
        }
    }
    // nth_element partly reorders v. The index is p × (size − 1), truncated: p = 0.99 with 100,000
    // samples gives index 98,999, and p = 1.0 gives the last element, the maximum.
    auto percentile = [](std::vector<double>& v, double p) {
        auto nth = v.begin() + static_cast<std::ptrdiff_t>(p * static_cast<double>(v.size() - 1));
        std::nth_element(v.begin(), nth, v.end());
        return *nth;
    };
    // This median cost of a clock pair is subtracted from each percentile below.
    const double clockCost = percentile(overhead, 0.5);
    state.counters["p50_ns"] = percentile(samples, 0.5) - clockCost;
    state.counters["p99_ns"] = percentile(samples, 0.99) - clockCost;
    // Reported in microseconds, unlike the two nanosecond counters above it.
    state.counters["max_us"] = (percentile(samples, 1.0) - clockCost) / 1000.0;
}

// Registers both benchmarks for one Kind. BM_Lookup runs 2,000 and 200,000 entries in the code
// page, plus 200,000 in UTF-16, with five repetitions and only the aggregates reported.
// BM_LookupLatency runs once for each size, in the code page only.
#define QV_LOOKUP_BENCH(kind)                                                          \
    BENCHMARK_CAPTURE(BM_Lookup, kind, Kind::kind)                                     \
        ->ArgsProduct({{2'000, 200'000}, {0}})                                         \
        ->Args({200'000, 1})                                                           \
        ->ArgNames({"entries", "utf16"})                                               \
        ->Unit(benchmark::kNanosecond)                                                 \
        ->Repetitions(5)                                                               \
        ->ReportAggregatesOnly(true);                                                  \
    BENCHMARK_CAPTURE(BM_LookupLatency, kind, Kind::kind)                              \
        ->ArgsProduct({{2'000, 200'000}, {0}})                                         \
        ->ArgNames({"entries", "utf16"})                                               \
        ->Unit(benchmark::kMillisecond)                                                \
        ->Iterations(1)

QV_LOOKUP_BENCH(Hit);
QV_LOOKUP_BENCH(FallbackHit);
QV_LOOKUP_BENCH(Miss);
QV_LOOKUP_BENCH(MissAllPasses);

}  // namespace
}  // namespace qv::bench

int main(int argc, char** argv) {
    // Checked before any setup, so the probe child only loads and prints. It inherits the
    // XDG_CONFIG_HOME that its parent set before starting it, and with it the parent's private
    // registration.
    if (argc == 3 && std::string(argv[1]) == "--rss-probe") return qv::bench::probeResidentMemory(argv[2]);

    // Register the cipher component in a private configuration folder, not the user's.
    std::string config = (std::filesystem::temp_directory_path() / "qv-bench-config-XXXXXX").string();
    if (!::mkdtemp(config.data())) return 1;
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // Registration must come before any benchmark, since every load makes cipher services through
    // kCipherFactory.
    if (!qv::ensureKestruneRegistered()) {
        std::fprintf(stderr, "quorvane-bench: cannot register the cipher component\n");
        return 1;
    }

    // Initialize removes the flags it recognizes from argv; any flag left over is reported and
    // stops the run.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs only after all benchmarks, so the cached folders exist while they run; the
    // configuration folder is removed last.
    qv::bench::cleanUp();
    std::filesystem::remove_all(config);
    return 0;
}
