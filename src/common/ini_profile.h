// INI profile files: "[Section]" header lines followed by "Key=Value" lines.
//
// Reading: section and key names match without regard to letter case; the
// first matching section and, in it, the first matching key win; blanks
// around names and values are dropped, and so are quotation marks (" or ')
// that enclose a whole value; a value is cut to kProfileValueMaxLength
// characters; a missing file, section or key reads as the empty text.
//
// Writing: replaces the key's value in place, or adds the key at the end of
// its section, or adds the section at the end of the file, or creates the
// file; every other line stays as it was. The file is replaced as a whole
// through a temporary file, so a failed write leaves the old file intact.
//
// Files are read as UTF-8 (or, when the bytes are not valid UTF-8, in the
// code page) and written as UTF-8.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/codepage.h"

namespace qv {

// The longest value a read returns, in 16-bit characters.
inline constexpr std::size_t kProfileValueMaxLength = 254;

// The text of a profile file's bytes: UTF-8 when they are valid UTF-8 (a
// byte-order mark stays in the text), else widened by the code page.
std::u16string decodeProfileText(std::string_view bytes, const CodePage& codePage = CodePage::active());

// The value of key in section of a profile text, by the reading rules above.
std::u16string profileValue(std::u16string_view text, std::u16string_view section, std::u16string_view key);

// The profile text with key in section set to value, by the writing rules
// above; nullopt when the names or the value cannot be stored in a profile
// (an empty name, a line break or NUL anywhere, "]" in the section, "=" in
// the key or a key that starts with "[").
std::optional<std::u16string> withProfileValue(std::u16string_view text, std::u16string_view section,
                                               std::u16string_view key, std::u16string_view value);

// The value of key in section of the file at path; the empty text when the
// file cannot be read. Never raises.
std::u16string readProfileString(const std::string& path, std::u16string_view section, std::u16string_view key,
                                 const CodePage& codePage = CodePage::active());

// Sets key in section of the file at path, creating the file when it is
// missing (its folder is not created). Returns false, leaving the file as it
// was, when the file cannot be read or replaced or the value cannot be
// stored. Never raises.
bool writeProfileString(const std::string& path, std::u16string_view section, std::u16string_view key,
                        std::u16string_view value, const CodePage& codePage = CodePage::active());

}  // namespace qv
