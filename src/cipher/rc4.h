// RC4 stream cipher. Enciphering and deciphering are the same operation: the
// data is XORed with the keystream, started afresh for every Rc4 object.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qv::kestrune {

// The whole state of the generator between two keystream bytes: the
// permutation and the two indices. Any 258 bytes are a usable state (the
// indices are taken modulo 256), so a damaged state cannot reach outside it.
struct Rc4State {
    std::array<std::uint8_t, 256> s;
    std::uint8_t i;
    std::uint8_t j;
};

class Rc4 {
public:
    // Key schedule over key (1 to 256 bytes).
    explicit Rc4(std::string_view key);
    // Resumes the keystream from a state taken with state().
    explicit Rc4(const Rc4State& state);

    Rc4State state() const;

    // Advances the keystream by count bytes without using them.
    void skip(std::size_t count) {
        forEachKeystreamByte(count, [](std::size_t, std::uint8_t) {});
    }

    // The next keystream byte.
    std::uint8_t next() {
        std::uint8_t key = 0;
        forEachKeystreamByte(1, [&key](std::size_t, std::uint8_t k) { key = k; });
        return key;
    }

    // XORs size bytes of data with the keystream in place.
    void apply(void* data, std::size_t size);

    // Calls step(k, keystream byte k) for k = 0 .. count-1: lets a caller fuse
    // its own conversion into the keystream loop (one pass over the data).
    template <typename Step>
    void forEachKeystreamByte(std::size_t count, Step&& step) {
        // Local copies of the indices keep them in registers across the loop.
        std::uint32_t i = i_, j = j_;
        for (std::size_t k = 0; k < count; ++k) {
            i = (i + 1) & 0xFF;
            const std::uint32_t si = s_[i];
            j = (j + si) & 0xFF;
            const std::uint32_t sj = s_[j];
            s_[i] = sj;
            s_[j] = si;
            step(k, static_cast<std::uint8_t>(s_[(si + sj) & 0xFF]));
        }
        i_ = i;
        j_ = j;
    }

private:
    // 32-bit state entries: measured faster than bytes on x86-64 (no partial
    // register merges in the swap).
    std::uint32_t s_[256];
    std::uint32_t i_ = 0;
    std::uint32_t j_ = 0;
};

}  // namespace qv::kestrune
