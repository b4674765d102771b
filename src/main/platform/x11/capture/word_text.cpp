/*
 * Classifies UTF-16 units as blanks, punctuation or word joiners and finds words in text, counting
 * positions in code points as accessibility offsets do. The edge trimmers strip blanks and
 * punctuation only at the ends. wordCoreOfRun and wordSpanAround turn unit positions into
 * character positions: the first with a per-unit table, the second through Characters, which grows
 * a word outward from one character over letters and joiners. A surrogate unit is neither blank
 * nor punctuation, so characters outside the BMP count as letters.
 */
#include "main/platform/x11/capture/word_text.h"

#include <vector>

namespace qv::capture {

bool isBlank(char16_t c) {
    return c <= 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0x1680 || (c >= 0x2000 && c <= 0x200B) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// In ASCII this is every printable character except digits and letters; in Latin-1 it excludes the
// ordinal indicators, superscripts, micro sign and fractions.
bool isPunctuation(char16_t c) {
    if (c < 0x80) return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
                         (c >= 0x7B && c <= 0x7E);
    if (c >= 0xA1 && c <= 0xBF) return c != 0xAA && c != 0xB2 && c != 0xB3 && c != 0xB5 && c != 0xB9 && c != 0xBA &&
                                       c != 0xBC && c != 0xBD && c != 0xBE;
    if (c == 0xD7 || c == 0xF7) return true;
    if (c >= 0x2010 && c <= 0x205E) return true;    // general punctuation
    if (c >= 0x3001 && c <= 0x3003) return true;    // ideographic comma, full stop, ditto
    if (c >= 0x3008 && c <= 0x301F) return true;    // CJK brackets and quotes
    if (c >= 0xFF01 && c <= 0xFF0F) return true;    // full-width ASCII punctuation
    if ((c >= 0xFF1A && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65)) return true;
    return false;
}

namespace {

bool isEdgeJunk(char16_t c) { return isBlank(c) || isPunctuation(c); }

bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

// All-junk or empty input gives "".
std::u16string stripWordEdges(std::u16string_view word) {
    std::size_t first = 0, last = word.size();
    while (first < last && isEdgeJunk(word[first])) ++first;
    while (last > first && isEdgeJunk(word[last - 1])) --last;
    return std::u16string(word.substr(first, last - first));
}

// Because the ends are trimmed first, a blank run is never leading or trailing, so no space is
// added at either end: u"  a,\n\n b. " gives "a, b". Punctuation inside is kept.
std::u16string tidySweptText(std::u16string_view text) {
    std::u16string stripped = stripWordEdges(text);
    std::u16string out;
    bool inBlanks = false;
    for (char16_t c : stripped) {
        if (isBlank(c)) {
            inBlanks = true;
            continue;
        }
        if (inBlanks) out += u' ';
        inBlanks = false;
        out += c;
    }
    return out;
}

std::optional<WordSpan> wordCoreOfRun(std::u16string_view run, int runStart) {
    // Character index of each UTF-16 unit (a surrogate pair is one character).
    std::vector<int> characterAt(run.size() + 1);
    int character = 0;
    for (std::size_t i = 0; i < run.size(); ++i) {
        // A low surrogate shares the index of the high surrogate before it: u"x😀 " gives 0, 1, 1,
        // 2.
        if (i > 0 && !isLowSurrogate(run[i])) ++character;
        characterAt[i] = character;
    }
    std::size_t first = 0, last = run.size();
    while (first < last && isEdgeJunk(run[first])) ++first;
    while (last > first && isEdgeJunk(run[last - 1])) --last;
    if (first == last) return std::nullopt;
    // Using last-1 and adding one counts a trailing pair once: run "word, " at runStart 12 gives
    // {12, 16}.
    return WordSpan{runStart + characterAt[first], runStart + characterAt[last - 1] + 1};
}

std::u16string wordOfRunAtOffset(std::u16string_view run, int runStart, int offset) {
    auto span = wordCoreOfRun(run, runStart);
    if (!span || offset < span->start || offset >= span->end) return {};
    // The same trim as the span, so this returns the span's text; an offset on the trailing ", "
    // gives "".
    return stripWordEdges(run);
}

bool isWordJoiner(char16_t c) {
    // Hyphen-minus, hyphen, non-breaking hyphen, apostrophe, right single quote and modifier
    // letter apostrophe.
    return c == u'-' || c == 0x2010 || c == 0x2011 || c == u'\'' || c == 0x2019 || c == 0x02BC;
}

namespace {

// The characters (code points) of a text: where each starts in its UTF-16 units.
struct Characters {
    std::u16string_view text;
    // A unit index for each code point; index 0 always starts one, even when it is a low
    // surrogate.
    std::vector<std::size_t> starts;

    explicit Characters(std::u16string_view t) : text(t) {
        for (std::size_t i = 0; i < text.size(); ++i)
            if (i == 0 || !isLowSurrogate(text[i])) starts.push_back(i);
    }
    int count() const { return static_cast<int>(starts.size()); }
    char16_t first(int index) const { return text[starts[index]]; }
    std::u16string_view units(int first, int last) const {
        // last is inclusive, so the slice runs to the next character's start or to the text's end.
        std::size_t end = last + 1 < count() ? starts[last + 1] : text.size();
        return text.substr(starts[first], end - starts[first]);
    }
    // Digits and symbols outside isPunctuation count as letters too.
    bool isLetter(int index) const { return !isBlank(first(index)) && !isPunctuation(first(index)); }
    bool belongsToWord(int index) const {
        if (isLetter(index)) return true;
        // A joiner needs a letter on both sides, so "a--b" splits at the dashes and "'twas" starts
        // at t.
        return isWordJoiner(first(index)) && index > 0 && index + 1 < count() && isLetter(index - 1) &&
               isLetter(index + 1);
    }
};

}  // namespace

std::optional<WordSpan> wordSpanAround(std::u16string_view text, int textStart, int offset) {
    Characters characters(text);
    int at = offset - textStart;
    // Example: "well-known." at textStart 100 with offset 104 is on the hyphen, which joins l and
    // k; the word grows to characters 0–9 and the span is {100, 110}.
    if (at < 0 || at >= characters.count() || !characters.belongsToWord(at)) return std::nullopt;
    int first = at, last = at;
    while (first > 0 && characters.belongsToWord(first - 1)) --first;
    while (last + 1 < characters.count() && characters.belongsToWord(last + 1)) ++last;
    return WordSpan{textStart + first, textStart + last + 1};
}

std::u16string wordAroundOffset(std::u16string_view text, int textStart, int offset) {
    auto span = wordSpanAround(text, textStart, offset);
    if (!span) return {};
    Characters characters(text);
    // The span is inclusive here, so its end is reduced by one before being mapped back to UTF-16
    // units.
    return std::u16string(characters.units(span->start - textStart, span->end - 1 - textStart));
}

}  // namespace qv::capture
