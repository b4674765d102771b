// Sealed keystream states: each record holds the generator's state at its
// offset, deciphering a range from one equals deciphering the whole text,
// and any record that is not the cipher's own for that offset is refused.
#include "cipher/keystream_states.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "cipher/service.h"
#include "common/error.h"
#include "common/text.h"

namespace qv::kestrune {
namespace {

// Deterministic bytes for a given seed; the char conversion cuts each 32-bit draw down to its low
// byte.
std::string randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(n, '\0');
    for (auto& b : bytes) b = static_cast<char>(random());
    return bytes;
}

// The whole file deciphered at once by the service (any password selects the built-in key).
std::string wholeDeciphered(std::string file) {
    // DecryptByte works on this copy in place, from byte 0.
    Service().DecryptByte(file, u"x");
    return file;
}

// Record n is the n-th slice of kSealedStateSize bytes. substr clips at the end, so past the last
// record the result is short or empty.
std::string record(const std::string& states, std::size_t n) {
    return states.substr(n * kSealedStateSize, kSealedStateSize);
}

// Flattens a generator state to bytes: the s table, then i and j as one byte each, so that states
// can be compared and searched as strings.
std::string rawState(const Rc4State& state) {
    return std::string(reinterpret_cast<const char*>(state.s.data()), state.s.size()) + static_cast<char>(state.i) +
           static_cast<char>(state.j);
}

// The number and description of the error f raises; fails the test when it raises none.
template <typename F>
std::pair<std::int32_t, std::string> errorOf(F&& f) {
    // Only Error is caught; any other exception passes out of the call.
    try {
        f();
    } catch (const Error& e) {
        return {e.number(), toUtf8(e.description())};
    }
    ADD_FAILURE() << "no error raised";
    return {0, {}};
}

TEST(KeystreamStates, OneRecordPerIntervalStartedBelowTheLength) {
    const KeystreamStates keystream = KeystreamStates::builtIn();
    const struct {
        std::uint32_t interval;
        std::uint64_t length;
        std::size_t records;
    } cases[] = {{256, 0, 1}, {256, 1, 1}, {256, 256, 1}, {256, 257, 2}, {4096, 10000, 3}, {1u << 20, 1u << 20, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(keystream.sealedStates(c.interval, c.length).size(), c.records * kSealedStateSize)
            << c.interval << " " << c.length;
}

TEST(KeystreamStates, EachRecordOpensToTheGeneratorStateAtItsOffset) {
    const KeystreamStates keystream = KeystreamStates::builtIn();
    for (std::uint32_t interval : {256u, 4096u}) {
        // A length of 5 * interval + 1 puts record starts at 0, interval, ..., 5 * interval, six
        // in all.
        const std::string states = keystream.sealedStates(interval, 5 * interval + 1);
        ASSERT_EQ(states.size(), 6 * kSealedStateSize);
        Rc4 generator = keystream.start();
        for (std::size_t n = 0; n < 6; ++n) {
            // The generator moves on interval bytes after each check, so record n must open to its
            // state after n * interval bytes.
            EXPECT_EQ(rawState(keystream.unseal(record(states, n), n * interval)), rawState(generator.state()))
                << "interval " << interval << ", record " << n;
            generator.skip(interval);
        }
        // A fresh object seals the same states to the same bytes, so records can be kept and
        // compared between runs.
        EXPECT_EQ(KeystreamStates::builtIn().sealedStates(interval, 5 * interval + 1), states)
            << "records are the same every time";
    }
}

TEST(KeystreamStates, DecipheringARangeEqualsDecipheringTheWholeFile) {
    // 20000 is 4 * 4096 + 3616, so the last 4096 span is partial; 20000 is no multiple of 256
    // either.
    const std::string file = randomBytes(20000, 7);  // not a multiple of any interval
    const std::string plain = wholeDeciphered(file);
    const KeystreamStates keystream = KeystreamStates::builtIn();
    // Each case names a record by index, and its offset and count are absolute in the file; the
    // record's offset is index * interval. Case "from a state spans before" starts at 0 and must
    // run the keystream on to 5000. "crossing into the next span" reads 100 bytes of span 1 and
    // 200 bytes of span 2.
    const struct {
        const char* what;
        std::uint32_t interval;
        std::size_t state;  // record index
        std::uint64_t offset;
        std::size_t count;
    } cases[] = {
        {"from the first state", 256, 0, 0, 300},
        {"offset is the state's own", 4096, 2, 8192, 100},
        {"inside the span", 4096, 1, 4096 + 1000, 300},
        {"crossing into the next span", 4096, 1, 8192 - 100, 300},
        {"the last, partial span to the end", 4096, 4, 16384 + 3000, 20000 - 16384 - 3000},
        {"count 0", 256, 3, 800, 0},
        {"from a state spans before", 256, 0, 5000, 64},
        {"whole file from the start", 1u << 20, 0, 0, 20000},
    };
    for (const auto& c : cases) {
        const std::string states = keystream.sealedStates(c.interval, file.size());
        std::string bytes = file.substr(c.offset, c.count);
        // The record is given its own offset, and the bytes are deciphered in place.
        keystream.decipherAt(record(states, c.state), c.state * c.interval, c.offset,
                             reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
        EXPECT_EQ(bytes, plain.substr(c.offset, c.count)) << c.what;
    }
}

TEST(KeystreamStates, EveryChangedBitIsRefused) {
    const KeystreamStates keystream = KeystreamStates::builtIn();
    const std::string sealed = record(keystream.sealedStates(4096, 3 * 4096), 2);
    // Flips each of the record's 8 * 266 bits, one at a time. The record is record 2 of interval
    // 4096 and is given for its own offset 8192, so the flip is the only thing that differs from a
    // valid call.
    for (std::size_t bit = 0; bit < 8 * kSealedStateSize; ++bit) {
        std::string changed = sealed;
        changed[bit / 8] = static_cast<char>(changed[bit / 8] ^ (1 << (bit % 8)));
        std::uint8_t byte = 0;
        const auto [number, text] = errorOf([&] { keystream.decipherAt(changed, 8192, 8192, &byte, 1); });
        ASSERT_EQ(number, err::InvalidCall) << "bit " << bit;
        ASSERT_NE(text.find("was not sealed by this cipher for that byte"), std::string::npos) << text;
    }
}

TEST(KeystreamStates, RecordsOfAnotherOffsetKeyOrSizeAreRefused) {
    const KeystreamStates keystream = KeystreamStates::builtIn();
    const std::string states = keystream.sealedStates(256, 1024);
    const KeystreamStates anotherKey(u"another key", CodePage::windows1252());
    const std::string foreign = record(anotherKey.sealedStates(256, 1024), 1);
    // The first three records have the right size but were sealed for another offset or key. The
    // rest differ in size, and their message names the expected 266 bytes and the given size, 532
    // for two records.
    const struct {
        const char* what;
        std::string sealed;
        std::uint64_t stateOffset;
        const char* description;
    } cases[] = {
        {"record 1 given for offset 512", record(states, 1), 512, "was not sealed by this cipher for that byte"},
        {"record 1 given for offset 0", record(states, 1), 0, "was not sealed by this cipher for that byte"},
        {"record of another key", foreign, 256, "was not sealed by this cipher for that byte"},
        {"truncated", record(states, 1).substr(0, kSealedStateSize - 1), 256, "has 266 bytes; this one has 265."},
        {"one byte more", record(states, 1) + "x", 256, "has 266 bytes; this one has 267."},
        {"empty", std::string(), 256, "has 266 bytes; this one has 0."},
        {"two records", states.substr(kSealedStateSize, 2 * kSealedStateSize), 256, "this one has 532."},
    };
    for (const auto& c : cases) {
        std::uint8_t byte = 0;
        const auto [number, text] =
            errorOf([&] { keystream.decipherAt(c.sealed, c.stateOffset, c.stateOffset, &byte, 1); });
        EXPECT_EQ(number, err::InvalidCall) << c.what;
        EXPECT_NE(text.find(c.description), std::string::npos) << c.what << ": " << text;
    }
    // The genuine record is accepted where the others were refused.
    std::uint8_t byte = 0;
    EXPECT_NO_THROW(keystream.decipherAt(record(states, 1), 256, 256, &byte, 1));
}

// A range may not start before its record's offset, and may lie at most kMaxStateDistance - 1
// bytes past it. A refused call leaves the bytes unchanged.
TEST(KeystreamStates, RangesBeforeOrFarPastTheirStateAreRefused) {
    const KeystreamStates keystream = KeystreamStates::builtIn();
    const std::string first = record(keystream.sealedStates(256, 256), 0);
    const std::string file = randomBytes(16, 3);
    const struct {
        std::uint64_t stateOffset, offset;
        bool accepted;
        const char* description;
    } cases[] = {
        {256, 255, false, "Byte 255 lies before its keystream state at byte 256."},
        {0, kMaxStateDistance, false, "Byte 16777216 lies 16777216 bytes past its keystream state at byte 0; at most "
                                      "16777215 may lie between them."},
        {0, kMaxStateDistance - 1, true, ""},
    };
    for (const auto& c : cases) {
        std::string bytes = file;
        auto call = [&] {
            keystream.decipherAt(first, c.stateOffset, c.offset, reinterpret_cast<std::uint8_t*>(bytes.data()),
                                 bytes.size());
        };
        if (c.accepted) {
            call();
            // Prefixing offset zero bytes puts the file at that byte of the keystream. Deciphering
            // the whole and taking the tail therefore gives what decipherAt must produce from
            // record 0.
            std::string expected = std::string(c.offset, '\0') + file;
            Service().DecryptByte(expected, u"x");
            EXPECT_EQ(bytes, expected.substr(c.offset)) << c.offset;
        } else {
            const auto [number, text] = errorOf(call);
            EXPECT_EQ(number, err::InvalidCall);
            EXPECT_EQ(text, c.description);
            EXPECT_EQ(bytes, file) << "nothing is deciphered";
        }
    }
}

// Intervals of 0, 1, 255, 257, 384, 1 Mi + 256 and 0xFFFFFFFF are refused as invalid calls; 256,
// 512, 1024, 4096 and 1 Mi are accepted here and above. A length of kMaxKeystreamLength or more
// overflows. Each refusal carries the plain description of its error number.
TEST(KeystreamStates, IntervalsAndLengthsOutsideTheRulesAreRefused) {
    const KeystreamStates keystream = KeystreamStates::builtIn();
    const struct {
        std::uint32_t interval;
        std::uint64_t length;
        std::int32_t number;  // 0: accepted
    } cases[] = {
        {0, 10, err::InvalidCall},
        {1, 10, err::InvalidCall},
        {255, 10, err::InvalidCall},
        {257, 10, err::InvalidCall},
        {384, 10, err::InvalidCall},
        {(1u << 20) + 256, 10, err::InvalidCall},
        {0xFFFFFFFFu, 10, err::InvalidCall},
        {512, 10, 0},
        {1u << 20, 10, 0},
        {256, kMaxKeystreamLength + 1, err::Overflow},
        {256, kMaxKeystreamLength, err::Overflow},  // 16 Mi records: more than a byte array holds
    };
    for (const auto& c : cases) {
        if (c.number == 0) {
            // A length of 10 is below every accepted interval, so there is one record.
            EXPECT_EQ(keystream.sealedStates(c.interval, c.length).size(), kSealedStateSize) << c.interval;
            continue;
        }
        const auto [number, text] = errorOf([&] { keystream.sealedStates(c.interval, c.length); });
        EXPECT_EQ(number, c.number) << c.interval << " " << c.length;
        EXPECT_EQ(text, toUtf8(classicDescription(c.number)));
    }
}

// Each of 64 consecutive records is compared with the raw state it holds. Fewer than 12 of its
// first kRawStateSize bytes may match in place, and no aligned 8-byte piece of the raw state may
// appear anywhere in the sealed states.
TEST(KeystreamStates, SealedRecordsShowNothingOfTheRawStates) {
    const KeystreamStates keystream = KeystreamStates::builtIn();
    const std::size_t records = 64;
    const std::string states = keystream.sealedStates(256, records * 256);
    Rc4 generator = keystream.start();
    for (std::size_t n = 0; n < records; ++n, generator.skip(256)) {
        const std::string raw = rawState(generator.state());
        const std::string sealed = record(states, n);
        std::size_t samePlace = 0;
        for (std::size_t k = 0; k < kRawStateSize; ++k) samePlace += raw[k] == sealed[k];
        EXPECT_LT(samePlace, 12u) << "record " << n << " keeps its raw bytes in place";
        for (std::size_t k = 0; k + 8 <= raw.size(); k += 8)
            ASSERT_EQ(states.find(raw.substr(k, 8)), std::string::npos) << "record " << n << ", raw bytes " << k;
    }
}

// Unsealing a record and sealing the state again at the same offset gives back the same bytes, so
// sealing is deterministic for each offset.
TEST(KeystreamStates, SealingIsTheInverseOfUnsealing) {
    const KeystreamStates keystream = KeystreamStates::builtIn();
    const std::string states = keystream.sealedStates(1024, 4096);
    for (std::size_t n = 0; n < 4; ++n)
        EXPECT_EQ(keystream.seal(keystream.unseal(record(states, n), n * 1024), n * 1024), record(states, n));
}

}  // namespace
}  // namespace qv::kestrune
