// A fast 64-bit digest of bytes (not cryptographic): the checksum of a
// glossary index file and the fingerprints it keeps of its glossary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qv {

// Bytes may be added in pieces of any size: the value depends only on the
// bytes and the seed, not on how they were split.
class Digest64 {
public:
    explicit Digest64(std::uint64_t seed = 0);
    void add(std::string_view bytes);
    std::uint64_t value() const;

private:
    void stripe(const unsigned char* bytes);

    std::uint64_t lanes_[4];
    unsigned char pending_[32];
    std::size_t pendingCount_ = 0;
    std::uint64_t total_ = 0;
    std::uint64_t seed_;
};

inline std::uint64_t digest64(std::string_view bytes, std::uint64_t seed = 0) {
    Digest64 d(seed);
    d.add(bytes);
    return d.value();
}

}  // namespace qv
