// The cipher's keystream interface through the real component: the time of
// DecipherAt for one 300-byte entry at a random offset (median and p99 over
// many calls, intervals 4096 and 16384), the unsealing alone, the cost of a
// keystream byte skipped, and KeystreamStates for a 132 MB glossary.
//   build-bench/bin/quorvane-keystream-bench [calls]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/text.h"
#include "component/kestrune_client.h"
#include "component/keystream.h"

namespace {

using Clock = std::chrono::steady_clock;
// The size of the glossary the sealed states are made for; random entry offsets are drawn across
// all of it.
constexpr std::uint64_t kGlossaryBytes = 132'000'000;
constexpr std::size_t kEntryBytes = 300;

double microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

struct Spread {
    double median, p99, mean;
};

// Sorts a copy, then takes the median at size/2 and the p99 at size*99/100; for example, 20,000
// samples give indexes 10,000 and 19,800. The vector must not be empty, and main keeps calls at
// 100 or more.
Spread spreadOf(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    double sum = 0;
    for (double s : samples) sum += s;
    return {samples[samples.size() / 2], samples[samples.size() * 99 / 100], sum / samples.size()};
}

// Records are kSealedStateSize bytes each, one for every interval, so at interval 4096 the state
// at offset 8192 is record 2.
std::string recordOf(const std::string& states, std::uint64_t stateOffset, std::uint32_t interval) {
    const std::size_t n = stateOffset / interval;
    return states.substr(n * qv::Keystream::kSealedStateSize, qv::Keystream::kSealedStateSize);
}

void run(std::size_t calls) {
    const std::unique_ptr<qv::Keystream> keystream = qv::createKestruneKeystream();
    if (!keystream) {
        std::fprintf(stderr, "quorvane-keystream-bench: the registered cipher has no keystream interface\n");
        std::exit(1);
    }
    // A fixed seed makes the entry bytes and the offsets repeat from run to run.
    std::mt19937_64 random(42);
    std::string entry(kEntryBytes, '\0');
    for (auto& c : entry) c = static_cast<char>(random());

    // Each interval gets its own states and timings. A larger interval gives fewer records but
    // more keystream to skip before an entry.
    for (const std::uint32_t interval : {4096u, 16384u}) {
        const Clock::time_point made = Clock::now();
        const std::string states = keystream->sealedStates(interval, kGlossaryBytes);
        const double madeMs = microseconds(Clock::now() - made) / 1000;
        std::printf("KeystreamStates(%u, %llu): %.0f ms, %zu records, %zu bytes (%.2f%% of the glossary)\n", interval,
                    static_cast<unsigned long long>(kGlossaryBytes), madeMs,
                    states.size() / qv::Keystream::kSealedStateSize, states.size(),
                    100.0 * states.size() / kGlossaryBytes);

        std::vector<double> entryTimes, unsealTimes;
        // The upper bound keeps the whole 300-byte entry inside the glossary.
        std::uniform_int_distribution<std::uint64_t> offsets(0, kGlossaryBytes - kEntryBytes);
        for (std::size_t n = 0; n < calls; ++n) {
            const std::uint64_t offset = offsets(random);
            // Rounds down to the nearest state, so offset 10,000 at interval 4096 gives 8192.
            const std::uint64_t stateOffset = offset / interval * interval;
            const std::string record = recordOf(states, stateOffset, interval);
            std::string bytes = entry;
            Clock::time_point start = Clock::now();
            // Times the skip from the state to offset plus deciphering the 300 bytes in place.
            keystream->decipherAt(record, stateOffset, offset, bytes.data(), bytes.size());
            entryTimes.push_back(microseconds(Clock::now() - start));
            start = Clock::now();
            // With offset equal to the state and zero bytes, the call only unseals the record. The
            // gap to the entry time is therefore the skipping and the deciphering.
            keystream->decipherAt(record, stateOffset, stateOffset, bytes.data(), 0);
            unsealTimes.push_back(microseconds(Clock::now() - start));
        }
        const Spread entryTime = spreadOf(entryTimes), unseal = spreadOf(unsealTimes);
        std::printf("DecipherAt, %zu-byte entry at a random offset, interval %u: median %.2f us, p99 %.2f us, "
                    "mean %.2f us (%zu calls)\n",
                    kEntryBytes, interval, entryTime.median, entryTime.p99, entryTime.mean, calls);
        std::printf("  unsealing alone (offset = state, 0 bytes): median %.2f us, p99 %.2f us\n", unseal.median,
                    unseal.p99);
    }

    // The keystream skipped between a state and its range: 8 MiB from the first state.
    const std::string first = keystream->sealedStates(4096, 1);
    std::vector<double> skipTimes;
    for (int n = 0; n < 20; ++n) {
        const Clock::time_point start = Clock::now();
        // Asks for 8 MiB of keystream past state 0 with nothing to decipher, so the time is almost
        // all skipping.
        keystream->decipherAt(first, 0, 8u << 20, nullptr, 0);
        // Multiplying microseconds by 1000 gives nanoseconds, and dividing by the 8 MiB skipped
        // gives the cost per byte.
        skipTimes.push_back(microseconds(Clock::now() - start) * 1000 / (8u << 20));
    }
    std::printf("Skipped keystream: median %.2f ns a byte\n", spreadOf(skipTimes).median);
}

}  // namespace

int main(int argc, char** argv) {
    // Without an argument, 20,000 calls are made per interval.
    const std::size_t calls = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 20000;
    // Register the cipher component in a private configuration folder, not the user's.
    std::string config = (std::filesystem::temp_directory_path() / "qv-bench-config-XXXXXX").string();
    if (!::mkdtemp(config.data())) return 1;
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    int status = 0;
    if (!qv::ensureKestruneRegistered()) {
        std::fprintf(stderr, "quorvane-keystream-bench: cannot register the cipher component\n");
        status = 1;
    } else {
        try {
            // At least 100 calls, so spreadOf always has samples to index.
            run(std::max<std::size_t>(calls, 100));
        } catch (const qv::Error& e) {
            std::fprintf(stderr, "quorvane-keystream-bench: error %d: %s\n", e.number(),
                         qv::toUtf8(e.description()).c_str());
            status = 1;
        }
    }
    // The folder is removed on both the success and the error path, so the private configuration
    // does not outlive the run.
    std::filesystem::remove_all(config);
    return status;
}
