/*
 * Checks the md5 function and the incremental Md5 hasher against three references: the RFC 1321
 * vectors, the openssl tool's digest of random data at lengths where padding changes, and the
 * one-shot digest of the same buffer fed in pieces. Each digest is compared as lowercase hex, so a
 * failure prints both values readably.
 */
#include "cipher/md5.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "openssl_runner.h"

namespace qv::kestrune {
namespace {

// Copies the digest's raw bytes into a string for test::toHex, so a result compares directly with
// the RFC hex strings.
std::string hexOf(const Md5Digest& d) { return test::toHex(std::string(d.begin(), d.end())); }

struct Rfc1321Case {
    const char* input;
    const char* digest;
};

// The test suite of RFC 1321, appendix A.5.
const Rfc1321Case kRfc1321Suite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(Md5, PassesTheRfc1321Suite) {
    for (const auto& c : kRfc1321Suite) EXPECT_EQ(hexOf(md5(c.input)), c.digest) << '"' << c.input << '"';
}

// Lengths around the 64-byte block and the 56-byte padding limit, where
// padding faults show; openssl is the reference.
TEST(Md5, MatchesOpensslAtBlockBoundaries) {
    std::mt19937 random(1321);
    // 55 is the longest message whose 0x80 byte and 8-byte length still fit one 64-byte block (55
    // + 1 + 8 = 64), so 56 forces a second block. The fixed seed makes every run hash the same
    // data.
    for (std::size_t length : {1u, 55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u, 1000u}) {
        std::string data(length, '\0');
        for (auto& c : data) c = static_cast<char>(random());
        const std::string expected = test::runOpenssl("dgst -md5 -binary", data);
        EXPECT_EQ(hexOf(md5(data)), test::toHex(expected)) << "length " << length;
    }
}

TEST(Md5, PiecewiseUpdatesEqualOneUpdate) {
    std::string data(300, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
    // With 300 bytes, pieces of 63, 64 and 65 leave short tails (300 = 4 × 63 + 48), and substr
    // clamps the last piece at the end. Update thus sees partial, exact and longer-than-block
    // inputs.
    for (std::size_t piece : {1u, 3u, 63u, 64u, 65u, 100u}) {
        Md5 h;
        for (std::size_t at = 0; at < data.size(); at += piece) h.update(std::string_view(data).substr(at, piece));
        EXPECT_EQ(hexOf(h.digest()), hexOf(md5(data))) << "pieces of " << piece;
    }
}

}  // namespace
}  // namespace qv::kestrune
