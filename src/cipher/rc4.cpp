#include "cipher/rc4.h"

namespace qv::kestrune {

Rc4::Rc4(std::string_view key) {
    static constexpr char kZeroKey = 0;
    if (key.empty()) key = std::string_view(&kZeroKey, 1);
    for (std::uint32_t n = 0; n < 256; ++n) s_[n] = n;
    std::uint32_t j = 0;
    // The key byte advances with a wrapping index: a division per step made
    // the schedule cost more than the keystream of a sealed state.
    std::size_t keyIndex = 0;
    for (std::size_t n = 0; n < 256; ++n) {
        const std::uint32_t k = static_cast<std::uint8_t>(key[keyIndex]);
        if (++keyIndex == key.size()) keyIndex = 0;
        j = (j + s_[n] + k) & 0xFF;
        const std::uint32_t t = s_[n];
        s_[n] = s_[j];
        s_[j] = t;
    }
}

Rc4::Rc4(const Rc4State& state) : i_(state.i), j_(state.j) {
    for (std::size_t n = 0; n < 256; ++n) s_[n] = state.s[n];
}

Rc4State Rc4::state() const {
    Rc4State state;
    for (std::size_t n = 0; n < 256; ++n) state.s[n] = static_cast<std::uint8_t>(s_[n]);
    state.i = static_cast<std::uint8_t>(i_);
    state.j = static_cast<std::uint8_t>(j_);
    return state;
}

void Rc4::apply(void* data, std::size_t size) {
    auto* p = static_cast<std::uint8_t*>(data);
    forEachKeystreamByte(size, [p](std::size_t k, std::uint8_t key) { p[k] ^= key; });
}

}  // namespace qv::kestrune
