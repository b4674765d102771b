// The bytes of a glossary file straight from its plain text: encoded (the
// code page, or UTF-16LE after FF FE) and enciphered with RC4 under the
// cipher's built-in key text in one buffer, the way Kestrune enciphers it but
// without its detour through a second 16-bit copy of a large text.
#pragma once

#include <string>
#include <string_view>

#include "common/codepage.h"

namespace qv::convert {

std::string glossaryFileBytes(std::u16string_view plainText, bool utf16, const CodePage& codePage);

}  // namespace qv::convert
