// 16-bit strings are the core string type; UTF-8 is used at file and console
// boundaries only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv {

// UTF-16 to UTF-8. Unpaired surrogates become U+FFFD.
std::string toUtf8(std::u16string_view text);

// UTF-8 to UTF-16; nullopt when the bytes are not valid UTF-8.
std::optional<std::u16string> fromUtf8Strict(std::string_view bytes);

// UTF-8 to UTF-16; invalid sequences become U+FFFD.
std::u16string fromUtf8(std::string_view bytes);

// Plain ASCII text as a 16-bit string (for literals built at run time).
std::u16string fromAscii(std::string_view ascii);

}  // namespace qv
