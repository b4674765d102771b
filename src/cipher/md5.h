// MD5 message digest (RFC 1321): the glossary cipher derives its RC4 key from it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qv::kestrune {

using Md5Digest = std::array<std::uint8_t, 16>;

// Incremental MD5: update() any number of times, then digest() once.
class Md5 {
public:
    Md5();
    void update(const void* data, std::size_t size);
    void update(std::string_view bytes) { update(bytes.data(), bytes.size()); }
    Md5Digest digest();

private:
    void compress(const std::uint8_t* block);

    std::array<std::uint32_t, 4> state_;
    std::array<std::uint8_t, 64> buffer_{};
    std::uint64_t length_ = 0;  // bytes hashed so far
};

Md5Digest md5(std::string_view bytes);

}  // namespace qv::kestrune
