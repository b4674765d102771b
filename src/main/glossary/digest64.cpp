/*
 * Computes a 64-bit digest in pieces. add keeps up to 32 bytes in pending_ and folds each full
 * 32-byte stripe into four lane accumulators, one 8-byte word per lane. value then combines the
 * lanes, the total length and the leftover pending bytes, and scrambles the result. value is const
 * and changes no state, so it can be read between calls to add and more bytes added afterwards.
 */
#include "main/glossary/digest64.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace qv {

namespace {

// Four lanes of multiply-rotate rounds over 32-byte stripes, then a final
// mix: several gigabytes a second, and every bit of the input reaches every
// bit of the value.
constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ull;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ull;
constexpr std::uint64_t kPrime5 = 0x27D4EB2F165667C5ull;

// Example: bytes 01 02 00 00 00 00 00 00 load as 0x0201 on any host.
std::uint64_t load64(const unsigned char* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];  // little-endian on every machine
    return v;
}

std::uint64_t round(std::uint64_t acc, std::uint64_t input) {
    acc += input * kPrime2;
    acc = std::rotl(acc, 31);
    return acc * kPrime1;
}

std::uint64_t merge(std::uint64_t acc, std::uint64_t lane) {
    acc ^= round(0, lane);
    return acc * kPrime1 + kPrime4;
}

}  // namespace

// Each lane starts from the seed offset in its own way; seed_ is kept for value's path when no
// full stripe was seen.
Digest64::Digest64(std::uint64_t seed) : seed_(seed) {
    lanes_[0] = seed + kPrime1 + kPrime2;
    lanes_[1] = seed + kPrime2;
    lanes_[2] = seed;
    lanes_[3] = seed - kPrime1;
}

void Digest64::stripe(const unsigned char* bytes) {
    for (int i = 0; i < 4; ++i) lanes_[i] = round(lanes_[i], load64(bytes + 8 * i));
}

// Pending bytes are topped up before any new stripe, so the stripes fall where one single add
// would put them. Example: adds of 20 and 20 bytes leave 20 pending, then take 12 to make one
// stripe and keep 8, just as one add of 40 bytes does.
void Digest64::add(std::string_view bytes) {
    auto p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size();
    total_ += n;
    if (pendingCount_ > 0) {
        const std::size_t take = std::min(n, sizeof(pending_) - pendingCount_);
        std::memcpy(pending_ + pendingCount_, p, take);
        pendingCount_ += take;
        p += take;
        n -= take;
        if (pendingCount_ < sizeof(pending_)) return;
        stripe(pending_);
        pendingCount_ = 0;
    }
    // pendingCount_ is 0 here, because a partial fill returned above, so the remainder of fewer
    // than 32 bytes goes to the start of pending_.
    for (; n >= 32; p += 32, n -= 32) stripe(p);
    std::memcpy(pending_, p, n);
    pendingCount_ = n;
}

std::uint64_t Digest64::value() const {
    std::uint64_t h;
    // total_ of at least 32 means at least one stripe was folded; below that the lanes still hold
    // their start values and are not used.
    if (total_ >= 32) {
        h = std::rotl(lanes_[0], 1) + std::rotl(lanes_[1], 7) + std::rotl(lanes_[2], 12) + std::rotl(lanes_[3], 18);
        for (int i = 0; i < 4; ++i) h = merge(h, lanes_[i]);
    } else {
        h = seed_ + kPrime5;
    }
    h += total_;
    const unsigned char* p = pending_;
    std::size_t n = pendingCount_;
    // Leftovers of 0 to 31 bytes go 8 at a time, then one by one. Example: 13 bytes give one word
    // and then 5 single bytes.
    for (; n >= 8; p += 8, n -= 8) h = std::rotl(h ^ round(0, load64(p)), 27) * kPrime1 + kPrime4;
    for (; n > 0; ++p, --n) h = std::rotl(h ^ (*p * kPrime5), 11) * kPrime1;
    // The closing shifts and multiplies spread every bit over the whole value.
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    h *= kPrime3;
    h ^= h >> 32;
    return h;
}

}  // namespace qv
