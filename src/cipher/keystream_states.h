// Sealed keystream states for reading a glossary piece by piece. A glossary
// is RC4 cipher text under the built-in key, so its byte k is deciphered by
// keystream byte k alone: with the generator's state saved every `interval`
// bytes, any byte range is deciphered from the nearest state before it.
//
// The states leave the cipher only sealed, one record per state:
//   bytes 0..257   the state (permutation, i, j) enciphered with RC4 under a
//                  key derived from the key text and the record's offset,
//                  the first kSealDrop bytes of that keystream skipped;
//   bytes 258..265 the first 8 bytes of MD5(derived key || bytes 0..257).
// A record opens only with the key text it was made under and only for its
// own offset; any other record is refused, never used.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cipher/md5.h"
#include "cipher/rc4.h"
#include "common/codepage.h"

namespace qv::kestrune {

inline constexpr std::size_t kRawStateSize = 258;
inline constexpr std::size_t kSealTagSize = 8;
inline constexpr std::size_t kSealedStateSize = kRawStateSize + kSealTagSize;
// Keystream bytes of a record's own key skipped before sealing: RC4's first
// bytes are the biased ones.
inline constexpr std::size_t kSealDrop = 256;

// States are kept every `interval` bytes: a multiple of 256, 256 to 1 MiB.
inline constexpr std::uint32_t kMinStateInterval = 256;
inline constexpr std::uint32_t kMaxStateInterval = 1u << 20;
// The farthest a range may start past its state (16 MiB of keystream skipped).
inline constexpr std::uint64_t kMaxStateDistance = 1u << 24;
// The longest keystream that records are made for (4 GiB).
inline constexpr std::uint64_t kMaxKeystreamLength = std::uint64_t{1} << 32;

class KeystreamStates {
public:
    // The keystream of keyText as the cipher derives it in codePage.
    KeystreamStates(std::u16string_view keyText, const CodePage& codePage);
    // The keystream of the built-in key text in the active code page:
    // the one every glossary is enciphered with.
    static KeystreamStates builtIn();

    // Records at byte offsets 0, interval, 2*interval, ... below length (one
    // record at least), concatenated. Raises error 5 for an interval outside
    // the rule above, 6 when length exceeds kMaxKeystreamLength or the
    // records would exceed 4 GiB (the most a byte array holds).
    std::string sealedStates(std::uint32_t interval, std::uint64_t length) const;

    // Deciphers count bytes taken from byte offset `offset` of a cipher text,
    // in place, starting from the record sealed for stateOffset. Raises error
    // 5 when offset is before stateOffset or kMaxStateDistance or more past
    // it, or when the record is not one of this key for stateOffset.
    void decipherAt(std::string_view sealed, std::uint64_t stateOffset, std::uint64_t offset, std::uint8_t* bytes,
                    std::size_t count) const;

    // One record: the state seals to kSealedStateSize bytes for offset.
    std::string seal(const Rc4State& state, std::uint64_t offset) const;
    // The state of a record made by seal for offset; raises error 5 for any
    // other bytes (another size, a changed bit, another key or offset).
    Rc4State unseal(std::string_view sealed, std::uint64_t offset) const;

    // The generator at the start of the keystream.
    Rc4 start() const;

private:
    using SealKey = std::array<std::uint8_t, 16>;
    SealKey sealKey(std::uint64_t offset) const;
    static SealKey tag(const SealKey& key, const std::uint8_t* sealedState);

    std::array<std::uint8_t, 16> rc4Key_;
    // MD5 fed with the key text's bytes and a label; each record's key
    // continues it with the offset.
    Md5 sealKeyPrefix_;
};

}  // namespace qv::kestrune
