#include "convert/markup_text.h"

#include <cstdint>

namespace qv::convert {

namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0xA0; }

char16_t lowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// The tag's name, lower-cased, without "/" (closing) and attributes.
std::u16string tagName(std::u16string_view tag) {
    std::size_t i = 0;
    while (i < tag.size() && (tag[i] == u'/' || tag[i] == u' ')) ++i;
    std::u16string name;
    while (i < tag.size() && tag[i] != u' ' && tag[i] != u'/' && tag[i] != u'>' && tag[i] != u'\t' && tag[i] != u'\n')
        name += lowerAscii(tag[i++]);
    return name;
}

void appendCodePoint(std::u16string& out, std::uint32_t cp) {
    if (cp == 0 || cp > 0x10FFFF) return;
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
        out += static_cast<char16_t>(cp);
    }
}

// Decodes the entity at text[i] == '&'; returns the characters consumed (0
// when it is no entity, the "&" then stands for itself).
std::size_t decodeEntity(std::u16string_view text, std::size_t i, std::u16string& out) {
    const std::size_t semi = text.find(u';', i);
    if (semi == std::u16string_view::npos || semi - i > 10) return 0;
    const std::u16string_view name = text.substr(i + 1, semi - i - 1);
    static const struct {
        std::u16string_view name;
        char16_t c;
    } kNamed[] = {{u"lt", u'<'}, {u"gt", u'>'}, {u"amp", u'&'}, {u"quot", u'"'}, {u"apos", u'\''}, {u"nbsp", u' '}};
    for (const auto& e : kNamed) {
        if (name == e.name) {
            out += e.c;
            return semi - i + 1;
        }
    }
    if (name.size() >= 2 && name[0] == u'#') {
        std::uint32_t cp = 0;
        const bool hex = name[1] == u'x' || name[1] == u'X';
        for (std::size_t k = hex ? 2 : 1; k < name.size(); ++k) {
            const char16_t c = name[k];
            int d = -1;
            if (c >= u'0' && c <= u'9') d = c - u'0';
            else if (hex && c >= u'a' && c <= u'f') d = c - u'a' + 10;
            else if (hex && c >= u'A' && c <= u'F') d = c - u'A' + 10;
            if (d < 0 || cp > 0x10FFFF) return 0;
            cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
        }
        appendCodePoint(out, cp);
        return semi - i + 1;
    }
    return 0;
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

std::u16string markupToText(std::u16string_view markup) {
    std::u16string out;
    out.reserve(markup.size());
    for (std::size_t i = 0; i < markup.size();) {
        const char16_t c = markup[i];
        if (c == u'<') {
            const std::size_t close = markup.find(u'>', i);
            if (close == std::u16string_view::npos) {
                out += c;
                ++i;
                continue;
            }
            const std::u16string name = tagName(markup.substr(i + 1, close - i - 1));
            if (name == u"br" || name == u"p" || name == u"div" || name == u"li" || name == u"tr" ||
                name == u"blockquote")
                out += u'\n';
            i = close + 1;
        } else if (c == u'&') {
            const std::size_t used = decodeEntity(markup, i, out);
            if (used == 0) out += c;
            i += used ? used : 1;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

XdxfParts splitXdxf(std::u16string_view xdxf) {
    XdxfParts parts;
    std::u16string rest;
    std::size_t i = 0;
    bool textSeen = false;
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
            if (close == std::u16string_view::npos) break;
            const std::u16string name = tagName(xdxf.substr(i + 1, close - i - 1));
            const bool closing = xdxf[i + 1] == u'/';
            std::size_t end = 0;
            if (!closing && (name == u"k" || name == u"tr" || name == u"ex" || ((name == u"abr" || name == u"gr") && !textSeen))) {
                const std::u16string_view inner = element(name, i, end);
                if (end != 0) {
                    const std::u16string text(trimBlanks(markupToText(inner)));
                    if (name == u"tr") parts.transcriptions.push_back(text);
                    else if (name == u"ex") parts.examples.push_back(text);
                    else if (name != u"k") parts.grammar.push_back(text);
                    i = end;
                    continue;
                }
            }
            rest.append(xdxf.substr(i, close - i + 1));
            i = close + 1;
        } else {
            if (!isBlank(xdxf[i])) textSeen = true;
            rest += xdxf[i++];
        }
    }
    parts.text = markupToText(rest);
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
            case u'\t':
            case u'\r':
            case u'\n': out += u' '; break;
            default: out += c;
        }
    }
}

}  // namespace qv::convert
