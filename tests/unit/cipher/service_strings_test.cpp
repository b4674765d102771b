// The string and byte operations of the cipher service: key text rules, the
// RC4/MD5 key derivation against openssl, and code page conversion.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "cipher/service.h"
#include "common/codepage.h"
#include "common/error.h"
#include "common/text.h"
#include "openssl_runner.h"

namespace qv::kestrune {
namespace {

// The built-in key text widened to UTF-16, for use as a password or Key argument.
const std::u16string kBuiltIn = fromAscii(kBuiltInKeyText);
// These tests expect Windows-1252 between characters and bytes: the key "café €", for example,
// must become bytes E9 and 80.
const CodePage& codePage() { return CodePage::windows1252(); }

// The fixed seed gives each length the same data on every run. The char cast keeps the low 8 bits
// of each draw.
std::string randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(n, '\0');
    for (auto& b : bytes) b = static_cast<char>(random());
    return bytes;
}

// Every byte value 0 to 255 in order, repeated, so each value meets many keystream positions.
std::string allByteValues(int repeats) {
    std::string bytes;
    for (int r = 0; r < repeats; ++r)
        for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

// openssl's RC4 under "first 5 bytes of MD5(key bytes) + 11 zero bytes", the
// digest computed by openssl too.
std::string opensslCipher(const std::string& keyBytes, const std::string& data) {
    // openssl takes the digest too, so the reference shares no code with Service. Five digest
    // bytes make a 40-bit key.
    std::string key = test::runOpenssl("dgst -md5 -binary", keyBytes).substr(0, 5);
    key.resize(16, '\0');
    return test::runOpenssl("enc -rc4 -K " + test::toHex(key) + " -provider legacy -provider default", data);
}

TEST(KestruneKey, BuiltInKeyTextIsOneLineOf227PrintableAsciiCharacters) {
    const std::string key = kBuiltInKeyText;
    // Any added line break or stray byte fails one of these checks; either would also change every
    // key derived from the text.
    EXPECT_EQ(key.size(), 227u);
    for (char c : key) EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << "character " << int(c);
}

TEST(KestruneKey, Rc4KeyIsFiveDigestBytesThenElevenZeros) {
    // MD5("abc") = 900150983cd24fb0d6963f7d28e17f72
    EXPECT_EQ(test::toHex(std::string(reinterpret_cast<const char*>(rc4KeyFor(u"abc", codePage()).data()), 16)),
              "900150983c0000000000000000000000");
}

struct OpensslCase {
    const char* name;
    std::u16string keyText;  // given through Key; "" = a fresh instance's key
    std::string keyBytes;    // the key text in the code page
};

TEST(KestruneStrings, EncryptStringOfRandomDataEqualsOpensslRc4) {
    const OpensslCase cases[] = {
        {"built-in key", kBuiltIn, kBuiltInKeyText},
        {"other key", u"Zephyr", "Zephyr"},
        {"key beyond ASCII", u"caf\u00E9 \u20AC", "caf\xE9 \x80"},
        {"key character outside the code page", u"x\u4E2Dy", "x?y"},
        {"never given a key", u"", ""},
    };
    for (const auto& c : cases) {
        // Lengths 1, 17, 4096 and 100000 cover one byte, a short run and long streams. Each length
        // seeds its own data.
        for (std::size_t length : {1u, 17u, 4096u, 100000u}) {
            const std::string plain = randomBytes(length, static_cast<unsigned>(length));
            Service service;
            if (!c.keyText.empty()) service.Key(c.keyText);
            // Widening, enciphering and narrowing back lets the comparison run on raw bytes, as
            // openssl sees them.
            const std::u16string cipher = service.EncryptString(codePage().widen(plain));
            EXPECT_EQ(test::toHex(codePage().narrow(cipher)), test::toHex(opensslCipher(c.keyBytes, plain)))
                << c.name << ", length " << length;
        }
    }
}

TEST(KestruneStrings, EveryByteValueSurvivesEncipherAndDecipher) {
    const std::string plain = allByteValues(16);
    const std::u16string text = codePage().widen(plain);
    Service service;
    const std::u16string cipher = service.EncryptString(text, kBuiltIn);
    // Sixteen rounds of all byte values keep their length, and the cipher can hold U+0000. The
    // string paths must therefore not stop at a zero character.
    ASSERT_EQ(cipher.size(), text.size());
    EXPECT_NE(cipher, text);
    EXPECT_NE(cipher.find(u'\0'), std::u16string::npos) << "a cipher may hold the character 0";
    EXPECT_EQ(Service().DecryptString(cipher, u"any password"), text);

    std::string bytes = plain;
    service.EncryptByte(bytes, kBuiltIn);
    // EncryptByte matches the narrowed string cipher, so both paths run the same keystream from
    // its first byte.
    EXPECT_EQ(bytes, codePage().narrow(cipher));
    Service().DecryptByte(bytes, u"p");
    EXPECT_EQ(bytes, plain);
}

TEST(KestruneStrings, AnyNonEmptyPasswordDeciphersUnderTheBuiltInKey) {
    const std::u16string text = codePage().widen(randomBytes(500, 7));
    Service reference;
    reference.Key(kBuiltIn);
    const std::u16string expected = reference.DecryptString(text);
    for (const std::u16string password : {u"a", u" ", u"Copper kettles hum at dusk", kBuiltIn.c_str(), u"\u4E2D"}) {
        Service service;
        service.Key(u"some other key");
        // Any non-empty password, even a single space or a CJK character, makes DecryptString use
        // the built-in key, overriding the key from Key. The result matches an instance keyed with
        // the built-in text.
        EXPECT_EQ(service.DecryptString(text, password), expected) << toUtf8(password);
    }
}

TEST(KestruneStrings, EncryptThenDecryptWithTheSamePasswordRestoresOnlyUnderTheBuiltInKey) {
    const std::u16string text = u"Kettle|ENGLISH\r\nword\tWort";
    const struct {
        std::u16string password;
        bool restores;
    } cases[] = {{kBuiltIn, true}, {u"Zephyr", false}, {kBuiltIn.substr(0, 226), false}};
    for (const auto& c : cases) {
        Service service;
        const std::u16string cipher = service.EncryptString(text, c.password);
        // EncryptString takes its password as the key, while DecryptString with a password uses
        // the built-in key. A round trip therefore restores only when the password is the built-in
        // text; a 226-character prefix of it already fails.
        EXPECT_EQ(service.DecryptString(cipher, c.password) == text, c.restores) << toUtf8(c.password);
    }
}

TEST(KestruneStrings, KeyThenEmptyPasswordDeciphersUnderThatKey) {
    const std::u16string text = u"enciphered under another key";
    Service encipherer;
    const std::u16string cipher = encipherer.EncryptString(text, u"Zephyr");
    Service decipherer;
    decipherer.Key(u"Zephyr");
    EXPECT_EQ(decipherer.DecryptString(cipher), text);
    // An empty password counts as none: both calls decipher under the key from Key.
    EXPECT_EQ(decipherer.DecryptString(cipher, u""), text);
}

TEST(KestruneStrings, KeyTextChangesOnlyWithANonEmptyPassword) {
    const std::u16string text = u"state carried between calls";
    Service builtIn;
    const std::u16string underBuiltIn = builtIn.EncryptString(text, kBuiltIn);

    // Deciphering with a password switches the instance to the built-in key.
    Service afterDecrypt;
    afterDecrypt.Key(u"Zephyr");
    afterDecrypt.DecryptString(u"x", u"p");
    EXPECT_EQ(afterDecrypt.EncryptString(text), underBuiltIn);

    // An empty password keeps the key text given before.
    Service keyed;
    keyed.Key(u"Zephyr");
    Service passworded;
    EXPECT_EQ(keyed.EncryptString(text, u""), passworded.EncryptString(text, u"Zephyr"));
    // Called without a password, keyed is still under "Zephyr", not the built-in key.
    EXPECT_NE(keyed.EncryptString(text), underBuiltIn);

    // Enciphering with a password makes it the key text.
    Service encipherer;
    encipherer.EncryptString(u"x", u"Zephyr");
    // The password given to EncryptString persists, so a later DecryptString without one deciphers
    // another instance's "Zephyr" cipher.
    EXPECT_EQ(encipherer.DecryptString(keyed.EncryptString(text)), text);
}

TEST(KestruneStrings, KeystreamStartsAfreshSoPrefixesEncipherAlike) {
    const std::u16string text = codePage().widen(randomBytes(300, 3));
    Service service;
    service.Key(kBuiltIn);
    const std::u16string whole = service.EncryptString(text);
    EXPECT_EQ(service.EncryptString(text), whole) << "same key and text, same output";
    // Each call restarts RC4 from the derived key, so the cipher of any prefix is the same prefix
    // of the whole cipher. For k = 0 that is the empty string.
    for (std::size_t k : {0u, 1u, 5u, 299u}) EXPECT_EQ(service.EncryptString(text.substr(0, k)), whole.substr(0, k));
}

TEST(KestruneStrings, CharactersOutsideTheCodePageComeBackAsQuestionMarks) {
    const struct {
        std::u16string text;
        std::u16string restored;
    } cases[] = {
        {u"a\u4E2Db", u"a?b"},
        {u"\u20AC\u0160\u00FF", u"\u20AC\u0160\u00FF"},  // in Windows-1252
        {u"\u0100\u03A9", u"??"},
        {u"?", u"?"},
    };
    for (const auto& c : cases) {
        Service service;
        const std::u16string cipher = service.EncryptString(c.text, kBuiltIn);
        EXPECT_EQ(cipher.size(), c.text.size());
        // Characters without a Windows-1252 byte are narrowed to '?' before enciphering, so they
        // return as '?'. €, Š and ÿ have bytes and return unchanged. The cipher keeps one
        // character per input character.
        EXPECT_EQ(service.DecryptString(cipher, u"p"), c.restored) << toUtf8(c.text);
    }
}

TEST(KestruneStrings, ByteOperationsFollowThePasswordRules) {
    const std::string plain = randomBytes(64, 11);
    std::string bytes = plain;
    Service service;
    service.EncryptByte(bytes, u"Zephyr");
    EXPECT_EQ(bytes.size(), plain.size());
    // The byte cipher equals the narrowed string cipher of the widened bytes under the same
    // password.
    EXPECT_EQ(bytes, codePage().narrow(Service().EncryptString(codePage().widen(plain), u"Zephyr")));
    std::string copy = bytes;
    service.DecryptByte(copy);  // still under "Zephyr"
    EXPECT_EQ(copy, plain);
    service.DecryptByte(bytes, u"Zephyr");  // a password means the built-in key
    EXPECT_NE(bytes, plain);
}

}  // namespace
}  // namespace qv::kestrune
