#include "convert/glossary_cipher.h"

#include "cipher/builtin_key.h"
#include "cipher/rc4.h"
#include "cipher/service.h"
#include "common/text.h"

namespace qv::convert {

std::string glossaryFileBytes(std::u16string_view plainText, bool utf16, const CodePage& codePage) {
    std::string bytes;
    if (utf16) {
        bytes.resize(2 + 2 * plainText.size());
        bytes[0] = '\xFF';
        bytes[1] = '\xFE';
        char* out = bytes.data() + 2;
        for (char16_t c : plainText) {
            *out++ = static_cast<char>(c & 0xFF);
            *out++ = static_cast<char>(c >> 8);
        }
    } else {
        bytes.resize(plainText.size());
        codePage.narrowInto(plainText, bytes.data());
    }
    const auto key = kestrune::rc4KeyFor(fromAscii(kestrune::kBuiltInKeyText), codePage);
    kestrune::Rc4 rc4(std::string_view(reinterpret_cast<const char*>(key.data()), key.size()));
    rc4.apply(bytes.data(), bytes.size());
    return bytes;
}

}  // namespace qv::convert
