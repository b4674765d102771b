// The cipher's keystream for glossaries: sealed states and deciphering a byte range from one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qv {

class Keystream {
public:
    virtual ~Keystream() = default;
    static constexpr std::size_t kSealedStateSize = 280;
    // ceil(length / interval) sealed records (at least one), concatenated.
    virtual std::string sealedStates(std::uint32_t interval, std::uint64_t length) = 0;
    // Deciphers count bytes read from the file at offset, in place, from the
    // sealed record of stateOffset. Raises qv::Error.
    virtual void decipherAt(std::string_view sealedState, std::uint64_t stateOffset, std::uint64_t offset,
                            char* bytes, std::size_t count) = 0;
};

// The keystream interface of a new clsService object; nullptr when the
// registered component does not offer it.
std::unique_ptr<Keystream> createKestruneKeystream();

}  // namespace qv
