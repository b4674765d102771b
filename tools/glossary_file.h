// The bytes of a glossary file: its plain text in the code page or as UTF-16
// with a byte-order mark, enciphered with RC4 under the cipher's built-in key
// text (the same length enciphered and deciphered).
#pragma once

#include <string>
#include <string_view>

#include "common/codepage.h"

namespace qv::tools {

enum class PlainEncoding { CodePage, Utf16 };

// The plain text as bytes: one byte a character in codePage (characters it
// lacks become "?"), or FF FE followed by UTF-16 little-endian.
std::string encodePlainText(std::u16string_view text, PlainEncoding encoding, const CodePage& codePage);

// Plain bytes back to text: UTF-16 little-endian when they begin with FF FE
// (the mark dropped; an odd last byte is a character of its own, as the
// loader reads it), else the code page.
std::u16string decodePlainText(std::string_view bytes, const CodePage& codePage);

// RC4 under the built-in key text; raises qv::Error from the cipher library.
std::string encipherGlossary(std::string plainBytes);
std::string decipherGlossary(std::string fileBytes);

}  // namespace qv::tools
