// The cipher's keystream for glossaries, as the main program sees it: sealed
// states of the keystream and deciphering a byte range from one, so that a
// glossary can be opened and read piece by piece instead of deciphered whole.
// The Kestrune client implements it through the cipher's second interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qv {

// The cipher's keystream for glossaries: sealed states and deciphering a byte range from one.
class Keystream {
public:
    virtual ~Keystream() = default;
    // The size of one sealed state record.
    static constexpr std::size_t kSealedStateSize = 266;
    // ceil(length / interval) sealed records (at least one), concatenated:
    // the record of byte offset n * interval at n * kSealedStateSize.
    // interval: a multiple of 256 from 256 to 1 MiB. Raises qv::Error.
    virtual std::string sealedStates(std::uint32_t interval, std::uint64_t length) = 0;
    // Deciphers count bytes read from the file at offset, in place, from the
    // sealed record of stateOffset (offset - stateOffset below 16 MiB).
    // Raises qv::Error (5 for a record that is not the one of stateOffset).
    virtual void decipherAt(std::string_view sealedState, std::uint64_t stateOffset, std::uint64_t offset,
                            char* bytes, std::size_t count) = 0;
};

// The keystream interface of a new clsService object; nullptr when the
// registered component does not offer it (another implementation registered
// under the class id). Raises qv::Error (429 ...) like createKestruneService
// when the class cannot be created.
std::unique_ptr<Keystream> createKestruneKeystream();

}  // namespace qv
