/*
 * Turns the tab-separated UTF-8 source of a glossary into checked entries, and then into the plain
 * text that a glossary file enciphers. parseGlossarySource splits the lines and decodes each one
 * strictly. It raises SourceError, carrying the 1-based line, for bad UTF-8, separator characters
 * or malformed entries. requireCodePage is a further check made only when the output is meant for
 * a code page. composePlainText joins the parsed parts with "|" and "%", which parsing kept out of
 * every part.
 */
#include "tools/glossary_source.h"

#include <cstdio>

#include "common/text.h"

namespace qv::tools {

namespace {

// A surrogate half is shown on its own rather than as the full code point; for example 0xE9 gives
// "U+00E9".
std::string describeChar(char16_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
}

// Splits text into lines at "\n", dropping one trailing "\r" from each. A
// final line break does not start another line.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        // When no newline remains, end is text.size() and start passes it, ending the loop. So
        // "a\nb\n" gives "a" and "b", while "\n\n" gives two empty lines.
        start = end + 1;
    }
    return lines;
}

std::u16string decodeLine(std::string_view bytes, std::size_t lineNo) {
    auto text = fromUtf8Strict(bytes);
    // Invalid bytes are reported with their line rather than replaced.
    if (!text) throw SourceError(lineNo, "not valid UTF-8");
    return std::move(*text);
}

void requireNoSeparators(const std::u16string& text, std::size_t lineNo, const char* what) {
    for (char16_t c : text) {
        if (c == u'%' || c == u'|')
            throw SourceError(lineNo, std::string("\"") + static_cast<char>(c) + "\" in " + what +
                                          " (it separates the parts of a glossary)");
    }
}

}  // namespace

SourceError::SourceError(std::size_t line, const std::string& message)
    : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line) {}

GlossarySource parseGlossarySource(std::string_view utf8) {
    // Only one mark, at the very start, is dropped.
    if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);  // a UTF-8 byte-order mark
    std::vector<std::string_view> lines = splitLines(utf8);
    // The line number named is the one that should exist; a file holding only "\n" has one empty
    // line and fails as a missing language line.
    if (lines.empty()) throw SourceError(1, "missing title line");
    if (lines.size() < 2) throw SourceError(2, "missing language line");

    GlossarySource source;
    source.title = decodeLine(lines[0], 1);
    requireNoSeparators(source.title, 1, "the title");
    source.language = decodeLine(lines[1], 2);
    requireNoSeparators(source.language, 2, "the language");
    // The title may be empty, but the language may not.
    if (source.language.empty()) throw SourceError(2, "empty language line");

    static const char* const kColumnNames[] = {"the headword", "field 1", "field 2", "field 3"};
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const std::size_t lineNo = i + 1;
        std::u16string text = decodeLine(lines[i], lineNo);
        // A line holding only "\r" is skipped too, since splitLines dropped the "\r"; a line of
        // spaces is not skipped.
        if (text.empty()) continue;

        std::vector<std::u16string> columns;
        std::size_t start = 0;
        for (;;) {
            std::size_t tab = text.find(u'\t', start);
            // For example "cat\tfeline\t\t" gives "cat", "feline", "", "": each tab starts a
            // column, even at the end of the line.
            columns.push_back(text.substr(start, tab == std::u16string::npos ? std::u16string::npos : tab - start));
            if (tab == std::u16string::npos) break;
            start = tab + 1;
        }
        // The count is checked before the loop below, so kColumnNames[c] never reads past its four
        // names.
        if (columns.size() > 4)
            throw SourceError(lineNo, std::to_string(columns.size()) +
                                          " tab-separated columns; an entry has at most 4 "
                                          "(headword, field 1, field 2, field 3)");
        for (std::size_t c = 0; c < columns.size(); ++c) requireNoSeparators(columns[c], lineNo, kColumnNames[c]);
        // A line starting with a tab has an empty headword.
        if (columns[0].empty()) throw SourceError(lineNo, "empty headword");
        // Missing fields become empty strings, so every entry carries all three fields.
        columns.resize(4);

        source.entries.push_back(SourceEntry{lineNo, std::move(columns[0]), std::move(columns[1]),
                                             std::move(columns[2]), std::move(columns[3])});
    }
    return source;
}

void requireCodePage(const GlossarySource& source, const CodePage& codePage) {
    // Parts are checked in file order, title first, so the line reported is the earliest one with
    // a character codePage lacks.
    auto check = [&](const std::u16string& text, std::size_t lineNo) {
        for (char16_t c : text) {
            if (!codePage.hasChar(c))
                throw SourceError(lineNo, "character " + describeChar(c) + " is not in code page " + codePage.name() +
                                              " (use --utf16)");
        }
    };
    check(source.title, 1);
    check(source.language, 2);
    for (const SourceEntry& e : source.entries) {
        check(e.headword, e.line);
        check(e.field1, e.line);
        check(e.field2, e.line);
        check(e.field3, e.line);
    }
}

std::u16string composePlainText(const GlossarySource& source) {
    // For title "T", language "ENGLISH" and one entry "cat", "feline", "", "", the result is
    // "T|ENGLISH%cat|feline||%". Empty fields are still written, and with no entries the result is
    // "T|ENGLISH%".
    std::u16string text = source.title + u'|' + source.language;
    for (const SourceEntry& e : source.entries) {
        text += u'%';
        text += e.headword;
        text += u'|';
        text += e.field1;
        text += u'|';
        text += e.field2;
        text += u'|';
        text += e.field3;
    }
    text += u'%';
    return text;
}

}  // namespace qv::tools
