// The Kestrune cipher service (class clsService): RC4 keyed by the MD5 digest
// of a key text. Strings, byte arrays and whole files are enciphered and
// deciphered; every failure raises qv::Error with number
// qv::err::ObjectDefined and one of the descriptions of error_texts.h (file
// system errors pass through with their own numbers).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "cipher/builtin_key.h"
#include "common/codepage.h"

namespace qv::kestrune {

// The 16-byte RC4 key for a key text: the first 5 bytes of the MD5 digest of
// its bytes in the code page, followed by 11 zero bytes.
std::array<std::uint8_t, 16> rc4KeyFor(std::u16string_view keyText, const CodePage& codePage);

class Service {
public:
    // Text enciphered under the key text; a non-empty password first becomes the key text.
    std::u16string EncryptString(const std::u16string& text, const std::u16string& password = {});
    // Text deciphered under the key text; a non-empty password (whatever its
    // value) first switches the key text to the built-in key text.
    std::u16string DecryptString(const std::u16string& text, const std::u16string& password = {});

    // Replace bytes by their enciphered / deciphered form (same password rules).
    void EncryptByte(std::string& bytes, const std::u16string& password = {});
    void DecryptByte(std::string& bytes, const std::u16string& password = {});

    // Write the enciphered / deciphered contents of sourceFile to destFile,
    // replacing it entirely; key is the password of the byte operations.
    void EncryptFile(const std::u16string& sourceFile, const std::u16string& destFile, const std::u16string& key = {});
    void DecryptFile(const std::u16string& sourceFile, const std::u16string& destFile, const std::u16string& key = {});

    // Sets the key text (write-only).
    void Key(const std::u16string& newValue) { keyText_ = newValue; }

    bool FileExist(const std::u16string& path);
    std::u16string TrimPath(const std::u16string& path);

    // The string operations writing their result to out (text.size()
    // characters), for callers that own the output buffer.
    void EncryptStringInto(std::u16string_view text, std::u16string_view password, char16_t* out);
    void DecryptStringInto(std::u16string_view text, std::u16string_view password, char16_t* out);

private:
    enum class Direction { Encipher, Decipher };
    void fileOperation(Direction direction, const std::u16string& sourceFile, const std::u16string& destFile,
                       const std::u16string& key);
    // The one transform all operations end in: RC4 over the text's code page
    // bytes, the keystream started afresh.
    void transform(std::u16string_view text, char16_t* out) const;

    std::u16string keyText_;
};

}  // namespace qv::kestrune
