/*
 * Checks Rc4 against the RFC 6229 keystream for a 40-bit key, against itself (one byte at a time
 * versus one bulk call), and against openssl for a 16-byte key. An Rc4 is built from raw key
 * bytes, then either XORs a buffer in place with apply or yields single keystream bytes with next.
 */
#include "cipher/rc4.h"

#include <gtest/gtest.h>

#include <string>

#include "openssl_runner.h"

namespace qv::kestrune {
namespace {

struct KeystreamRow {
    std::size_t offset;
    const char* bytes;  // 16 keystream bytes from offset, hex
};

// RFC 6229, section 2: key length 40 bits, key 0x0102030405.
const KeystreamRow kRfc6229Key0102030405[] = {
    {0, "b2396305f03dc027ccc3524a0a1118a8"},    {16, "6982944f18fc82d589c403a47a0d0919"},
    {240, "28cb1132c96ce286421dcaadb8b69eae"},  {256, "1cfcf62b03eddb641d77dfcf7f8d8c93"},
    {496, "42b7d0cdd918a8a33dd51781c81f4041"},  {512, "6459844432a7da923cfb3eb4980661f6"},
    {752, "ec10327bde2beefd18f9277680457e22"},  {768, "eb62638d4f0ba1fe9fca20e05bf8ff2b"},
    {1008, "45129048e6a0ed0b56b490338f078da5"}, {1024, "30abbcc7c20b01609f23ee2d5f6bb7df"},
    {1520, "3294f744d8f9790507e70f62e5bbceea"}, {1536, "d8729db41882259bee4f825325f5a130"},
    {2032, "1eb14a0c13b3bf47fa2a0ba93ad45b8b"}, {2048, "cc582f8ba9f265e2b1be9112e975d2d7"},
    {3056, "f2e30f9bd102ecbf75aaade9bc35c43c"}, {3072, "ec0e11c479dc329dc8da7968fe965681"},
    {4080, "068326a2118416d21f9d04b2cd1ca050"}, {4096, "ff25b58995996707e51fbdf08b34d875"},
};

TEST(Rc4, KeystreamMatchesRfc6229ForThe40BitKey) {
    // 4112 = 4096 + 16, so the last row, at offset 4096, has all its 16 bytes. One apply call
    // produces every offset, so the stream must run on unbroken across the whole buffer.
    std::string stream(4112, '\0');  // zeros XOR keystream = keystream
    Rc4(std::string("\x01\x02\x03\x04\x05", 5)).apply(stream.data(), stream.size());
    for (const auto& row : kRfc6229Key0102030405)
        EXPECT_EQ(test::toHex(stream.substr(row.offset, 16)), row.bytes) << "offset " << row.offset;
}

TEST(Rc4, ByteByByteEqualsBulkAndApplyingTwiceRestores) {
    const std::string key("\x01\x02\x03\x04\x05", 5);
    std::string data = "The quick brown fox jumps over the lazy dog";
    std::string bulk = data;
    Rc4(key).apply(bulk.data(), bulk.size());
    Rc4 single(key);
    std::string bytewise = data;
    // A second instance with the same key must hand out through next exactly the bytes that apply
    // XORed in.
    for (auto& c : bytewise) c = static_cast<char>(c ^ single.next());
    EXPECT_EQ(bulk, bytewise);
    EXPECT_NE(bulk, data);
    // A fresh instance restarts the keystream at its first byte, so XORing the same bytes again
    // restores the text.
    Rc4(key).apply(bulk.data(), bulk.size());
    EXPECT_EQ(bulk, data);
}

TEST(Rc4, SixteenByteKeyMatchesOpenssl) {
    std::string key = "\x5a\x00\xff\x10\x7e";
    // openssl's -K takes the key as hex, so the resize gives both sides the same 16-byte key, zero
    // tail included.
    key.resize(16, '\0');
    std::string data;
    for (int i = 0; i < 1000; ++i) data += static_cast<char>(i * 31 + 7);
    std::string ours = data;
    Rc4(key).apply(ours.data(), ours.size());
    // RC4 lives in openssl's legacy provider. The default provider is named too, so the standard
    // algorithms stay available alongside it.
    EXPECT_EQ(ours, test::runOpenssl("enc -rc4 -K " + test::toHex(key) + " -provider legacy -provider default", data));
}

}  // namespace
}  // namespace qv::kestrune
