// The editable source of a glossary: a UTF-8 text file with a title line, a
// language line, then one entry a line (headword, field 1, field 2, field 3,
// separated by tabs). Turned into the plain text that glossary files encipher.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/codepage.h"

namespace qv::tools {

struct SourceEntry {
    std::size_t line = 0;  // 1-based line of the source file, for messages
    std::u16string headword;
    std::u16string field1;
    std::u16string field2;
    std::u16string field3;
};

struct GlossarySource {
    std::u16string title;     // line 1
    std::u16string language;  // line 2; "ENGLISH" gives the English fallbacks
    std::vector<SourceEntry> entries;
};

// A fault in the source, with the line it was found on.
class SourceError : public std::runtime_error {
public:
    SourceError(std::size_t line, const std::string& message);
    std::size_t line() const noexcept { return line_; }

private:
    std::size_t line_;
};

// Parses the source text. Blank lines after the language line are skipped and
// a trailing "\r" is dropped from every line. Raises SourceError for invalid
// UTF-8, a missing title or language line, an empty headword, more than four
// columns, or "%" or "|" anywhere (they are the glossary's own separators).
GlossarySource parseGlossarySource(std::string_view utf8);

// Raises SourceError at the first line holding a character codePage lacks.
void requireCodePage(const GlossarySource& source, const CodePage& codePage);

// title "|" language, then "%" headword "|" f1 "|" f2 "|" f3 for every entry,
// then the closing "%".
std::u16string composePlainText(const GlossarySource& source);

}  // namespace qv::tools
