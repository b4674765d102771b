/*
 * Works on UTF-16 views where it can: trimBlanks and splitLines return views into the caller's
 * text, which must outlive them. splitXdxf walks an XDXF article once, lifting whole <k>, <tr>,
 * <ex> and leading <abr> and <gr> elements out as trimmed plain text and copying all else as
 * markup for markupToText.
 */
#include "convert/markup_text.h"

#include <cstdint>

#include "common/html_text.h"

namespace qv::convert {

namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0xA0; }

char16_t lowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// The tag's name, lower-cased, without "/" (closing) and attributes.
std::u16string tagName(std::u16string_view tag) {
    // Leading "/" and spaces are skipped, so "/K" gives "k" and "ex type=x" gives "ex".
    std::size_t i = 0;
    while (i < tag.size() && (tag[i] == u'/' || tag[i] == u' ')) ++i;
    std::u16string name;
    while (i < tag.size() && tag[i] != u' ' && tag[i] != u'/' && tag[i] != u'>' && tag[i] != u'\t' && tag[i] != u'\n')
        name += lowerAscii(tag[i++]);
    return name;
}

}  // namespace

std::u16string_view trimBlanks(std::u16string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::vector<std::u16string_view> splitLines(std::u16string_view text) {
    std::vector<std::u16string_view> lines;
    std::size_t start = 0;
    // The <= gives empty text one empty line and text ending in a line break a final empty line:
    // "a\r\nb\n" gives "a", "b" and "".
    while (start <= text.size()) {
        std::size_t end = text.find(u'\n', start);
        if (end == std::u16string_view::npos) end = text.size();
        std::u16string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

bool startsWith(std::u16string_view s, std::u16string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::u16string withoutBraces(std::u16string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (char16_t c : s)
        if (c != u'{' && c != u'}') out += c;
    return out;
}

std::u16string markupToText(std::u16string_view markup, SourceLineBreaks breaks) {
    return htmlToText(markup, breaks);
}

XdxfParts splitXdxf(std::u16string_view xdxf) {
    XdxfParts parts;
    std::u16string rest;
    std::size_t i = 0;
    bool textSeen = false;
    // Content from the first ">" at or after at to the first matching closing tag, without
    // nesting; end is set only when both are found.
    auto element = [&](std::u16string_view name, std::size_t at, std::size_t& end) -> std::u16string_view {
        const std::u16string closing = u"</" + std::u16string(name) + u">";
        const std::size_t open = xdxf.find(u'>', at);
        const std::size_t stop = xdxf.find(closing, open);
        if (open == std::u16string_view::npos || stop == std::u16string_view::npos) return {};
        end = stop + closing.size();
        return xdxf.substr(open + 1, stop - open - 1);
    };
    while (i < xdxf.size()) {
        if (xdxf[i] == u'<') {
            const std::size_t close = xdxf.find(u'>', i);
            // A "<" with no ">" after it ends the walk, so nothing from it on reaches text.
            if (close == std::u16string_view::npos) break;
            const std::u16string name = tagName(xdxf.substr(i + 1, close - i - 1));
            const bool closing = xdxf[i + 1] == u'/';
            std::size_t end = 0;
            // E.g. in "<k>cat</k> <abr>n.</abr> a pet" the blank leaves textSeen false, so "n."
            // goes to grammar and " a pet" stays text.
            if (!closing && (name == u"k" || name == u"tr" || name == u"ex" || ((name == u"abr" || name == u"gr") && !textSeen))) {
                const std::u16string_view inner = element(name, i, end);
                if (end != 0) {
                    const std::u16string text(trimBlanks(markupToText(inner, SourceLineBreaks::Kept)));
                    // The <k> headword is dropped; <abr> and <gr> go to grammar.
                    if (name == u"tr") parts.transcriptions.push_back(text);
                    else if (name == u"ex") parts.examples.push_back(text);
                    else if (name != u"k") parts.grammar.push_back(text);
                    i = end;
                    continue;
                }
            }
            // Other tags, and a wanted tag with no closing tag, are copied as they are for
            // markupToText.
            rest.append(xdxf.substr(i, close - i + 1));
            i = close + 1;
        } else {
            // Characters inside copied elements pass here too, so they also set textSeen.
            if (!isBlank(xdxf[i])) textSeen = true;
            rest += xdxf[i++];
        }
    }
    parts.text = markupToText(rest, SourceLineBreaks::Kept);
    return parts;
}

void appendEscaped(std::u16string& out, std::u16string_view text) {
    for (char16_t c : text) {
        switch (c) {
            case u'&': out += u"&amp;"; break;
            case u'<': out += u"&lt;"; break;
            case u'>': out += u"&gt;"; break;
            case u'%': out += u"&#37;"; break;
            case u'|': out += u"&#124;"; break;
            // Each becomes one space, so escaped text has no line breaks; e.g. "50%\ta|b" becomes
            // "50&#37; a&#124;b".
            case u'\t':
            case u'\r':
            case u'\n': out += u' '; break;
            default: out += c;
        }
    }
}

}  // namespace qv::convert
