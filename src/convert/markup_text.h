// Text helpers for articles: lines and blanks in UTF-16 text, markup of
// StarDict's HTML, Pango and XDXF articles reduced to plain lines, and the
// escaping that keeps field text well-formed in a glossary and in the page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/html_text.h"

namespace qv::convert {

std::u16string_view trimBlanks(std::u16string_view s);
std::vector<std::u16string_view> splitLines(std::u16string_view text);
bool startsWith(std::u16string_view s, std::u16string_view prefix);
// "{word}" cross-reference braces of dictd articles dropped.
std::u16string withoutBraces(std::u16string_view s);

// HTML or Pango markup as plain text (see htmlToText): scripts and styles
// dropped, line-ending tags as line breaks, table cells separated by " | ",
// other tags dropped, character references decoded once. In HTML a line
// break of the source is a blank; in Pango and XDXF it breaks the line.
std::u16string markupToText(std::u16string_view markup, SourceLineBreaks breaks);

// The parts of an XDXF article: transcriptions (<tr>), abbreviations ahead of
// the text (<abr>, <gr>), examples (<ex>) and the rest as plain text.
struct XdxfParts {
    std::vector<std::u16string> transcriptions;
    std::vector<std::u16string> grammar;
    std::vector<std::u16string> examples;
    std::u16string text;
};
XdxfParts splitXdxf(std::u16string_view xdxf);

// Field text for the glossary: "&", "<" and ">" as entities so the page shows
// them as they are, and "%" and "|" (the glossary's separators) as numeric
// character references, which the page shows as the characters themselves.
void appendEscaped(std::u16string& out, std::u16string_view text);

}  // namespace qv::convert
