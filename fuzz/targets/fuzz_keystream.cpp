// Sealed keystream states from strangers: a record is opened only when the
// sealing made it for exactly that offset. Arbitrary records and genuine
// ones with bits changed or moved to another offset must be refused with
// error 5, never crash, and never be taken as something the sealing did not
// make; an accepted record deciphers a range without fault.
// Input: a mode byte, the state offset (8 bytes, little-endian), a second
// offset (8 bytes), the range's distance past the state (2 bytes) and byte
// count (1 byte), then the rest. Mode even: the rest is the record. Mode
// odd: a genuine record made for the second offset, XORed with the rest.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cipher/keystream_states.h"
#include "common/error.h"

namespace {

using qv::kestrune::KeystreamStates;
using qv::kestrune::kSealedStateSize;

std::uint64_t littleEndian(const std::uint8_t* p, int bytes) {
    std::uint64_t value = 0;
    for (int n = 0; n < bytes; ++n) value |= std::uint64_t{p[n]} << (8 * n);
    return value;
}

const KeystreamStates& keystream() {
    static const KeystreamStates made = KeystreamStates::builtIn();
    return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kHeader = 1 + 8 + 8 + 2 + 1;
    if (size < kHeader) return 0;
    const std::uint8_t mode = data[0];
    const std::uint64_t stateOffset = littleEndian(data + 1, 8);
    const std::uint64_t madeFor = littleEndian(data + 9, 8);
    const std::uint64_t distance = littleEndian(data + 17, 2);
    const std::size_t count = data[19];
    const std::string_view rest(reinterpret_cast<const char*>(data) + kHeader, size - kHeader);

    std::string record;
    bool genuine = false;
    if (mode & 1) {
        // Any state seals; the start of the keystream stands for one.
        record = keystream().seal(keystream().start().state(), madeFor);
        bool changed = false;
        for (std::size_t n = 0; n < rest.size() && n < record.size(); ++n) {
            record[n] = static_cast<char>(record[n] ^ rest[n]);
            changed |= rest[n] != 0;
        }
        genuine = !changed && madeFor == stateOffset;
    } else {
        record.assign(rest);
    }

    bool accepted = false;
    try {
        const qv::kestrune::Rc4State state = keystream().unseal(record, stateOffset);
        accepted = true;
        // Only what the sealing makes is ever opened.
        if (keystream().seal(state, stateOffset) != record) __builtin_trap();
    } catch (const qv::Error& e) {
        if (e.number() != 5) __builtin_trap();
    }
    if (genuine && !accepted) __builtin_trap();
    if ((mode & 1) && accepted && !genuine) __builtin_trap();
    if (record.size() != kSealedStateSize && accepted) __builtin_trap();

    // A range whose offset wraps past 2^64 lies before its state: refused too.
    const std::uint64_t offset = stateOffset + distance;
    const bool inOrder = offset >= stateOffset;
    std::uint8_t bytes[256] = {};
    try {
        keystream().decipherAt(record, stateOffset, offset, bytes, count);
        if (!accepted || !inOrder) __builtin_trap();
    } catch (const qv::Error& e) {
        if (e.number() != 5 || (accepted && inOrder)) __builtin_trap();
    }
    return 0;
}
