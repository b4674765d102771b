/*
 * Stateless text helpers for the plain-text article layouts: they measure indentation, recognise
 * sense numbers, de-duplicate lists, normalise blanks and sort FreeDict angle-bracket labels into
 * gender marks or grammar. All of them work on UTF-16 views and test only ASCII letters and
 * digits.
 */
#include "convert/article_text.h"

#include <algorithm>

namespace qv::convert {

std::size_t indentOf(std::u16string_view line) {
    std::size_t n = 0;
    for (char16_t c : line) {
        if (c == u' ') ++n;
        else if (c == u'\t') n += 8;
        else break;
    }
    return n;
}

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isLower(char16_t c) { return c >= u'a' && c <= u'z'; }

// Accepts up to four lowercase letters and a space, then one to three digits, then '.' or ':'
// (only ':' after letters), then a space or the end; the length covers all the spaces that follow.
// "n 1: a house" gives 5 and partOfSpeech "n"; "12.x" and "n 1. x" give 0.
std::size_t enumeratorLength(std::u16string_view t, std::u16string* partOfSpeech) {
    std::size_t i = 0;
    while (i < t.size() && i < 4 && isLower(t[i])) ++i;
    std::size_t letters = i;
    if (letters > 0) {
        if (i >= t.size() || t[i] != u' ') return 0;
        ++i;
    }
    const std::size_t digitsStart = i;
    while (i < t.size() && isDigit(t[i])) ++i;
    if (i == digitsStart || i - digitsStart > 3 || i >= t.size()) return 0;
    if (t[i] != u'.' && t[i] != u':') return 0;
    if (letters > 0 && t[i] != u':') return 0;
    ++i;
    if (i < t.size() && t[i] != u' ') return 0;
    if (partOfSpeech && letters > 0) *partOfSpeech = std::u16string(t.substr(0, letters));
    while (i < t.size() && t[i] == u' ') ++i;
    return i;
}

void addUnique(std::vector<std::u16string>& list, std::u16string item) {
    if (item.empty()) return;
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(std::move(item));
}

std::u16string collapseSpaces(std::u16string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (char16_t c : s) {
        if (c == u'\t') c = u' ';
        if (c == u' ' && (out.empty() || out.back() == u' ')) continue;
        // A space just before ',', ';' or ')' is removed: "a , b )" becomes "a, b)".
        if ((c == u',' || c == u';' || c == u')') && !out.empty() && out.back() == u' ') out.pop_back();
        out += c;
    }
    while (!out.empty() && out.back() == u' ') out.pop_back();
    return out;
}

std::u16string withLabelsSorted(std::u16string_view text, std::vector<std::u16string>* grammar) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An unclosed '<' stays as text. A closed label is always consumed, so without a grammar
        // list unknown labels simply vanish.
        if (text[i] == u'<') {
            const std::size_t close = text.find(u'>', i);
            if (close != std::u16string_view::npos) {
                const std::u16string_view label = text.substr(i + 1, close - i - 1);
                if (label == u"neut") out += u"(n)";
                else if (label == u"masc") out += u"(m)";
                else if (label == u"fem") out += u"(f)";
                else if (label == u"pl") out += u"(pl)";
                else if (!label.empty() && grammar) {
                    // "v, trans" as "v trans": a comma would count as a meaning in the title bar's cut.
                    std::u16string plain;
                    for (char16_t c : label)
                        if (c != u',') plain += c;
                    addUnique(*grammar, std::move(plain));
                }
                i = close;
                continue;
            }
        }
        out += text[i];
    }
    return collapseSpaces(out);
}

}  // namespace qv::convert
