#include "tools/glossary_file.h"

#include "cipher/service.h"
#include "common/text.h"

namespace qv::tools {

std::string encodePlainText(std::u16string_view text, PlainEncoding encoding, const CodePage& codePage) {
    if (encoding == PlainEncoding::CodePage) return codePage.narrow(text);
    std::string bytes;
    bytes.reserve(2 + 2 * text.size());
    bytes += '\xFF';
    bytes += '\xFE';
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

std::u16string decodePlainText(std::string_view bytes, const CodePage& codePage) {
    if (bytes.size() < 2 || bytes[0] != '\xFF' || bytes[1] != '\xFE') return codePage.widen(bytes);
    // As the loader reads it: an odd last byte becomes a character of its own.
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 2; i < bytes.size(); i += 2) {
        char16_t c = static_cast<unsigned char>(bytes[i]);
        if (i + 1 < bytes.size()) c = static_cast<char16_t>(c | static_cast<unsigned char>(bytes[i + 1]) << 8);
        text += c;
    }
    return text;
}

std::string encipherGlossary(std::string plainBytes) {
    kestrune::Service service;
    // A non-empty password to the encipher operations becomes the key text.
    service.EncryptByte(plainBytes, fromAscii(kestrune::kBuiltInKeyText));
    return plainBytes;
}

std::string decipherGlossary(std::string fileBytes) {
    kestrune::Service service;
    // Any non-empty password deciphers under the built-in key text.
    service.DecryptByte(fileBytes, u"-");
    return fileBytes;
}

}  // namespace qv::tools
