// HTML as plain text: character references (every named one of HTML 4, and
// numeric ones) decoded, and markup reduced to lines. Used where text that
// may carry markup is shown as plain text: dictionary articles and names
// while converting, the title-bar translation and glossary titles in lists.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qv {

// Decodes the character reference at text[at] (an "&") into out and returns
// the characters it takes; 0 when none stands there (the "&" is itself).
std::size_t decodeHtmlReference(std::u16string_view text, std::size_t at, std::u16string& out);

// Character references decoded once ("&amp;lt;" gives "&lt;"); tags kept.
std::u16string decodeHtmlReferences(std::u16string_view text);

enum class SourceLineBreaks {
    Blank,  // HTML: a line break in the source is white space
    Kept,   // Pango markup and plain text: it breaks the line
};

// Markup as lines of plain text: scripts, styles and comments dropped with
// their content; br, p, div, li, tr, headings and the like end a line; the
// cells of a table row separated by " | "; every other tag dropped;
// character references decoded once. A "<" that opens no tag stays.
std::u16string htmlToText(std::u16string_view html, SourceLineBreaks breaks = SourceLineBreaks::Blank);

// htmlToText as one line: its lines (blank ones dropped) joined with
// separator, runs of blanks as one space.
std::u16string htmlToLine(std::u16string_view html, std::u16string_view separator);

}  // namespace qv
