// A stand-in for the cipher component's keystream: plain RC4 under a given
// key. Its sealed state is the RC4 state itself (i, j and the 256-byte
// permutation) with a check value, padded to Keystream::kSealedStateSize; a
// record whose check value does not match raises, as a sealed record that
// fails its check does. Glossary byte k = file byte k XOR keystream byte k.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/error.h"
#include "component/keystream.h"

namespace qv::test {

class Rc4Keystream final : public Keystream {
public:
    explicit Rc4Keystream(std::string_view key) {
        for (unsigned k = 0; k < 256; ++k) initial_.s[k] = static_cast<std::uint8_t>(k);
        std::uint8_t j = 0;
        for (unsigned k = 0; k < 256; ++k) {
            j = static_cast<std::uint8_t>(j + initial_.s[k] + static_cast<std::uint8_t>(key[k % key.size()]));
            std::swap(initial_.s[k], initial_.s[j]);
        }
    }

    std::string sealedStates(std::uint32_t interval, std::uint64_t length) override {
        const std::uint64_t count = std::max<std::uint64_t>(1, (length + interval - 1) / interval);
        std::string out;
        out.reserve(count * kSealedStateSize);
        State state = initial_;
        for (std::uint64_t r = 0; r < count; ++r) {
            out += seal(state);
            if (r + 1 < count) state.skip(interval);
        }
        ++sealCalls;
        return out;
    }

    void decipherAt(std::string_view sealed, std::uint64_t stateOffset, std::uint64_t offset, char* bytes,
                    std::size_t count) override {
        if (sealed.size() != kSealedStateSize || offset < stateOffset) raise(err::ObjectDefined, u"bad sealed state");
        State state;
        state.i = static_cast<std::uint8_t>(sealed[0]);
        state.j = static_cast<std::uint8_t>(sealed[1]);
        for (unsigned k = 0; k < 256; ++k) state.s[k] = static_cast<std::uint8_t>(sealed[2 + k]);
        if (seal(state) != sealed) raise(err::ObjectDefined, u"bad sealed state");
        state.skip(offset - stateOffset);
        for (std::size_t k = 0; k < count; ++k) bytes[k] = static_cast<char>(bytes[k] ^ state.next());
        ++decipherCalls;
        bytesDeciphered += count;
        bytesSkipped += offset - stateOffset;
    }

    // The bytes enciphered (or deciphered) from the start of the keystream.
    std::string apply(std::string bytes) const {
        State state = initial_;
        for (char& b : bytes) b = static_cast<char>(b ^ state.next());
        return bytes;
    }

    int sealCalls = 0;
    int decipherCalls = 0;
    std::uint64_t bytesDeciphered = 0;
    std::uint64_t bytesSkipped = 0;

private:
    struct State {
        std::uint8_t i = 0, j = 0;
        std::array<std::uint8_t, 256> s{};
        std::uint8_t next() {
            i = static_cast<std::uint8_t>(i + 1);
            j = static_cast<std::uint8_t>(j + s[i]);
            std::swap(s[i], s[j]);
            return s[static_cast<std::uint8_t>(s[i] + s[j])];
        }
        void skip(std::uint64_t n) {
            for (std::uint64_t k = 0; k < n; ++k) next();
        }
    };

    static std::string seal(const State& state) {
        std::string out(kSealedStateSize, '\0');
        out[0] = static_cast<char>(state.i);
        out[1] = static_cast<char>(state.j);
        for (unsigned k = 0; k < 256; ++k) out[2 + k] = static_cast<char>(state.s[k]);
        std::uint64_t check = 0xcbf29ce484222325ull;  // FNV-1a of the state
        for (unsigned k = 0; k < 258; ++k) check = (check ^ static_cast<unsigned char>(out[k])) * 0x100000001b3ull;
        for (unsigned k = 0; k < 8; ++k) out[258 + k] = static_cast<char>(check >> (8 * k));
        return out;
    }

    State initial_;
};

}  // namespace qv::test
