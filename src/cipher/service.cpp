/*
 * Enciphers and deciphers text, byte arrays and files with RC4 keyed from a stored key text.
 * String calls may replace that key text and then run transform, which derives the 40-bit key and
 * converts every character in one pass. Byte calls widen the bytes to text in the active code
 * page, take the string path and narrow the result back. File calls read the whole source, take
 * the byte path and replace the destination in one step.
 */
#include "cipher/service.h"

#include <algorithm>

#include "cipher/error_texts.h"
#include "cipher/file_search.h"
#include "cipher/md5.h"
#include "cipher/narrowing_table.h"
#include "cipher/rc4.h"
#include "common/error.h"
#include "common/files.h"
#include "common/text.h"

namespace qv::kestrune {

std::array<std::uint8_t, 16> rc4KeyFor(std::u16string_view keyText, const CodePage& codePage) {
    // The key text is narrowed in the code page before hashing, so the same text gives different
    // keys under code pages that map its characters differently.
    const Md5Digest digest = md5(codePage.narrow(keyText));
    // A 40-bit key: 5 digest bytes, then 11 zero bytes of salt.
    std::array<std::uint8_t, 16> key{};
    // All 16 bytes, zeros included, go to Rc4, whose schedule cycles through them.
    for (int i = 0; i < 5; ++i) key[i] = digest[i];
    return key;
}

void Service::transform(std::u16string_view text, char16_t* out) const {
    const CodePage& codePage = CodePage::active();
    // The key is derived from keyText_ again on each call, so every call starts the keystream at
    // byte 0.
    const auto key = rc4KeyFor(keyText_, codePage);
    Rc4 rc4(std::string_view(reinterpret_cast<const char*>(key.data()), key.size()));
    // Narrowing, RC4 and widening in one pass over the text.
    const std::uint8_t* toByte = narrowingTable(codePage);
    const char16_t* in = text.data();
    rc4.forEachKeystreamByte(text.size(), [&](std::size_t k, std::uint8_t keyByte) {
        // Each character is narrowed by table lookup, XORed with its keystream byte and widened
        // back, so out receives exactly text.size() characters.
        out[k] = codePage.toChar(static_cast<unsigned char>(toByte[in[k]] ^ keyByte));
    });
}

void Service::EncryptStringInto(std::u16string_view text, std::u16string_view password, char16_t* out) {
    // An empty password keeps whatever key text the object already holds.
    if (!password.empty()) keyText_ = password;
    transform(text, out);
}

void Service::DecryptStringInto(std::u16string_view text, std::u16string_view password, char16_t* out) {
    // A non-empty password sets the stored key text to the built-in one, not to the password; an
    // empty one keeps the current key text.
    if (!password.empty()) keyText_ = fromAscii(kBuiltInKeyText);
    transform(text, out);
}

std::u16string Service::EncryptString(const std::u16string& text, const std::u16string& password) {
    std::u16string result(text.size(), u'\0');
    EncryptStringInto(text, password, result.data());
    return result;
}

std::u16string Service::DecryptString(const std::u16string& text, const std::u16string& password) {
    std::u16string result(text.size(), u'\0');
    DecryptStringInto(text, password, result.data());
    return result;
}

void Service::EncryptByte(std::string& bytes, const std::u16string& password) {
    const CodePage& codePage = CodePage::active();
    // The bytes pass through the string path as characters of the active code page, one character
    // per byte.
    bytes = codePage.narrow(EncryptString(codePage.widen(bytes), password));
}

void Service::DecryptByte(std::string& bytes, const std::u16string& password) {
    const CodePage& codePage = CodePage::active();
    bytes = codePage.narrow(DecryptString(codePage.widen(bytes), password));
}

void Service::fileOperation(Direction direction, const std::u16string& sourceFile, const std::u16string& destFile,
                            const std::u16string& key) {
    const auto source = findFile(sourceFile);
    if (!source) raise(err::ObjectDefined, errtext::kSourceMissing);
    std::string bytes = readAllBytes(*source);
    // An empty file has no first byte to read: fail before anything is written.
    if (bytes.empty()) raise(err::SubscriptOutOfRange);
    if (direction == Direction::Encipher) EncryptByte(bytes, key);
    else DecryptByte(bytes, key);

    // The new contents replace the destination whole, in one rename: no byte
    // of a longer old file remains, and a failed write leaves it untouched.
    std::u16string dest = destFile;
    // Backslash separators become slashes, so directory parts of such a path resolve on this file
    // system.
    std::replace(dest.begin(), dest.end(), u'\\', u'/');
    writeFileAtomic(toUtf8(dest), bytes);
}

void Service::EncryptFile(const std::u16string& sourceFile, const std::u16string& destFile, const std::u16string& key) {
    fileOperation(Direction::Encipher, sourceFile, destFile, key);
}

void Service::DecryptFile(const std::u16string& sourceFile, const std::u16string& destFile, const std::u16string& key) {
    fileOperation(Direction::Decipher, sourceFile, destFile, key);
}

bool Service::FileExist(const std::u16string& path) { return findFile(path).has_value(); }

std::u16string Service::TrimPath(const std::u16string& path) { return trimPath(path); }

}  // namespace qv::kestrune
