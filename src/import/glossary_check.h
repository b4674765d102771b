// Telling a glossary file from any other file before it is installed: a
// glossary deciphers to a title, "|" and the name of its headwords' language.
// A file that does not would make every later start of Quorvane fail.
#pragma once

#include <cstdint>
#include <string>

#include "common/codepage.h"

namespace qv::importer {

// The classic "Invalid file format" error number, raised for a file that is
// not a glossary.
inline constexpr std::int32_t kInvalidFileFormat = 321;

struct GlossaryHeading {
    std::u16string title;
    std::u16string language;
};

// The title and language of the glossary whose file bytes are given. Raises
// qv::Error kInvalidFileFormat, naming fileName, when the bytes do not
// decipher to: a title of 1 to 255 characters, "|", a language name of 1 to
// 64 characters, then "%" (the first entry) or the end of the text, with no
// control characters in title or language.
GlossaryHeading requireGlossary(const std::string& fileBytes, const std::u16string& fileName,
                                const CodePage& codePage);

}  // namespace qv::importer
