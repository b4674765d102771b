/*
 * Turns the ASCII conventions of GCIDE's Webster text into printed text. withWebsterLetters
 * replaces bracketed letter codes using a table that is sorted once on first use and searched by
 * binary search. websterSyllables turns the syllable and accent marks of a marked form into
 * printed signs, and readableWebsterHeader uses it to rewrite a header's "\word\" forms and
 * pronunciations. websterHeaderEnd measures where such a header stops and its definition starts,
 * and isSourceMark tells whether a bracket's inside only names sources. The sorted table is the
 * only state shared between calls.
 */
#include "convert/webster_text.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "common/casefold.h"

namespace qv::convert {

namespace {

// The codes of gcide.dict (inside the brackets) and their letters; the
// frequent ones, counted in the dictionary, and their close relatives.
constexpr std::pair<std::u16string_view, std::u16string_view> kLetterCodes[] = {
    // Short vowels (breve).
    {u"a^", u"\u0103"}, {u"e^", u"\u0115"}, {u"i^", u"\u012D"}, {u"o^", u"\u014F"}, {u"u^", u"\u016D"},
    {u"y^", u"y\u0306"}, {u"oo^", u"o\u035Do"},
    // Long vowels (macron).
    {u"=a", u"\u0101"}, {u"=e", u"\u0113"}, {u"=i", u"\u012B"}, {u"imac", u"\u012B"}, {u"=o", u"\u014D"},
    {u"=u", u"\u016B"}, {u"=y", u"\u0233"}, {u"=ae", u"\u01E3"}, {u"=oo", u"o\u035Eo"}, {u"=A", u"\u0100"},
    {u"=E", u"\u0112"}, {u"=I", u"\u012A"}, {u"=O", u"\u014C"}, {u"=U", u"\u016A"},
    // Semi-long vowels: the long vowel with a dot.
    {u"asl", u"\u0101\u0307"}, {u"als", u"\u0101\u0307"}, {u"-a", u"\u0101\u0307"}, {u"-e", u"\u0113\u0307"}, {u"-i", u"\u012B\u0307"},
    {u"-o", u"\u014D\u0307"}, {u"-u", u"\u016B\u0307"},
    // Obscure vowels (dot above) and the dots below of Sanskrit and Arabic.
    {u".a", u"\u0227"}, {u".e", u"\u0117"}, {u".o", u"\u022F"}, {u".u", u"u\u0307"}, {u".t", u"\u1E6D"},
    {u".n", u"\u1E47"}, {u".r", u"\u1E5B"}, {u".s", u"\u1E63"}, {u".h", u"\u1E25"}, {u".m", u"\u1E43"}, {u".d", u"\u1E0D"}, {u".z", u"\u1E93"},
    {u".l", u"\u1E37"}, {u"dsdot", u"\u1E0D"},
    // "a" of "all" and "u" of "rude" (two dots below), "e" of "fern" (tilde).
    {u"add", u"a\u0324"}, {u"udd", u"u\u0324"}, {u"~e", u"\u1EBD"}, {u"~a", u"\u00E3"}, {u"~n", u"\u00F1"},
    {u"~o", u"\u00F5"},
    // Accents of foreign words.
    {u"'a", u"\u00E1"}, {u"'e", u"\u00E9"}, {u"'i", u"\u00ED"}, {u"'o", u"\u00F3"}, {u"'u", u"\u00FA"},
    {u"'y", u"\u00FD"}, {u"'A", u"\u00C1"}, {u"'E", u"\u00C9"}, {u"`a", u"\u00E0"}, {u"`e", u"\u00E8"},
    {u"`i", u"\u00EC"}, {u"`o", u"\u00F2"}, {u"`u", u"\u00F9"}, {u"\"a", u"\u00E4"}, {u"aum", u"\u00E4"},
    {u"\"e", u"\u00EB"}, {u"\"i", u"\u00EF"}, {u"\"o", u"\u00F6"}, {u"\"u", u"\u00FC"}, {u"\"y", u"\u00FF"},
    {u"\"A", u"\u00C4"}, {u"\"O", u"\u00D6"}, {u"\"U", u"\u00DC"}, {u"^a", u"\u00E2"}, {u"^e", u"\u00EA"},
    {u"^i", u"\u00EE"}, {u"^o", u"\u00F4"}, {u"^u", u"\u00FB"}, {u"*a", u"\u00E5"}, {u"*u", u"\u016F"},
    {u",c", u"\u00E7"},
    // Letters beyond the Latin alphabet.
    {u"ae", u"\u00E6"}, {u"AE", u"\u00C6"}, {u"oe", u"\u0153"}, {u"OE", u"\u0152"}, {u"eth", u"\u00F0"},
    {u"thorn", u"\u00FE"}, {u"yogh", u"\u021D"}, {u"th", u"t\u035Fh"}, {u"ng", u"\u1E49"},
    {u"alpha", u"\u03B1"}, {u"beta", u"\u03B2"}, {u"gamma", u"\u03B3"}, {u"delta", u"\u03B4"},
    {u"epsilon", u"\u03B5"}, {u"digamma", u"\u03DD"}, {u"eta", u"\u03B7"}, {u"theta", u"\u03B8"},
    {u"iota", u"\u03B9"}, {u"kappa", u"\u03BA"}, {u"lambda", u"\u03BB"}, {u"mu", u"\u03BC"},
    {u"omicron", u"\u03BF"}, {u"pi", u"\u03C0"}, {u"rho", u"\u03C1"}, {u"sigma", u"\u03C3"},
    {u"sigmat", u"\u03C2"}, {u"tau", u"\u03C4"}, {u"upsilon", u"\u03C5"}, {u"phi", u"\u03C6"},
    {u"chi", u"\u03C7"}, {u"omega", u"\u03C9"},
    // Signs.
    {u"root", u"\u221A"}, {u"deg", u"\u00B0"}, {u"sect", u"\u00A7"}, {u"pounds", u"\u00A3"},
    {u"middot", u"\u00B7"}, {u"times", u"\u00D7"}, {u"divby", u"\u00F7"}, {u"dagger", u"\u2020"},
    {u"flat", u"\u266D"}, {u"sharp", u"\u266F"}, {u"natural", u"\u266E"}, {u"bprime", u"\u2033"},
};
// This is the length of the longest codes in kLetterCodes ("epsilon", "omicron", "upsilon",
// "digamma", "natural"). Brackets with longer insides skip the lookup, so a longer code added to
// the table needs this raised or it never matches.
constexpr std::size_t kLongestCode = 7;

const std::vector<std::pair<std::u16string_view, std::u16string_view>>& sortedCodes() {
    // The table is built once, on the first call, as a sorted copy. Pairs sort by code first,
    // which agrees with the code-only comparison letterFor passes to lower_bound.
    static const auto codes = [] {
        std::vector<std::pair<std::u16string_view, std::u16string_view>> v(std::begin(kLetterCodes),
                                                                            std::end(kLetterCodes));
        std::sort(v.begin(), v.end());
        return v;
    }();
    return codes;
}

std::u16string_view letterFor(std::u16string_view code) {
    const auto& codes = sortedCodes();
    const auto it = std::lower_bound(codes.begin(), codes.end(), code,
                                     [](const auto& entry, std::u16string_view c) { return entry.first < c; });
    // An empty view means no such code. Every letter in the table is non-empty, so callers can
    // test for it.
    return it != codes.end() && it->first == code ? it->second : std::u16string_view{};
}

bool isMark(char16_t c) { return c == u'*' || c == u'"' || c == u'`'; }
bool isBlankChar(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }
bool isAsciiLower(char16_t c) { return c >= u'a' && c <= u'z'; }
bool isAsciiUpper(char16_t c) { return c >= u'A' && c <= u'Z'; }

// The index just after the bracket that closes the one at open (nesting
// counted), or npos.
std::size_t afterClosing(std::u16string_view s, std::size_t open, char16_t opening, char16_t closing) {
    // The character at open must be the opening bracket, since depth only returns to 0 by closing
    // it. Example: for "(a(b)c)d" with open 0 the result is 7.
    int depth = 0;
    for (std::size_t i = open; i < s.size(); ++i) {
        if (s[i] == opening) ++depth;
        else if (s[i] == closing && --depth == 0) return i + 1;
    }
    return std::u16string_view::npos;
}

// Example: "Hin\"du" gives "Hindu", the form's spelling in plain text.
std::u16string withoutMarks(std::u16string_view marked) {
    std::u16string plain;
    for (char16_t c : marked)
        if (!isMark(c)) plain += c;
    return plain;
}

bool isSourceWord(std::u16string_view w) {
    static constexpr std::u16string_view kWords[] = {
        u"Webster", u"1913", u"Suppl.", u"PJC", u"PJC.", u"WordNet", u"sense", u"Century", u"Dict.", u"Dict",
        u"Dictionary", u"1906", u"1906.", u"RDH", u"RHUD", u"AS", u"MW10", u"RP", u"CM", u"PC"};
    // A word of digits and dots only, such as "1.5" or "2", also counts; an empty word does not.
    if (std::find(std::begin(kWords), std::end(kWords), w) != std::end(kWords)) return true;
    // Version and sense numbers: "1.5", "2".
    return !w.empty() && std::all_of(w.begin(), w.end(), [](char16_t c) { return (c >= u'0' && c <= u'9') || c == u'.'; });
}

}  // namespace

// Scans left to right; at each "[" the next "]" is found and an inside of at most kLongestCode
// units is looked up. An unknown or too long inside leaves only the "[" copied, and scanning goes
// on inside it, so "[[a^]" gives "[ă" and "[Obs.]" is kept.
std::u16string withWebsterLetters(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == u'[') {
            const std::size_t close = text.find(u']', i + 1);
            if (close != std::u16string_view::npos && close - i - 1 <= kLongestCode) {
                const std::u16string_view letter = letterFor(text.substr(i + 1, close - i - 1));
                if (!letter.empty()) {
                    out += letter;
                    i = close + 1;
                    continue;
                }
            }
        }
        out += text[i++];
    }
    return out;
}

std::u16string websterSyllables(std::u16string_view marked, bool pronunciation) {
    std::u16string out;
    out.reserve(marked.size() + 4);
    for (std::size_t i = 0; i < marked.size(); ++i) {
        const char16_t c = marked[i];
        if (c == u'*') {
            // A break before a blank, a hyphen or the end is no break.
            const bool wordGoesOn = i + 1 < marked.size() && !isBlankChar(marked[i + 1]) && marked[i + 1] != u'-';
            // No break is written at the start of the output or right after a hyphen, so "a-*ban"
            // keeps a single hyphen.
            if (wordGoesOn && !out.empty() && out.back() != u'-') out += pronunciation ? u'-' : u'\u00B7';
        } else if (c == u'"') {
            out += u'\u00B4';
        } else if (c == u'`') {
            out += u'\u02CB';
        } else {
            out += c;
        }
    }
    return out;
}

std::u16string readableWebsterHeader(std::u16string_view header, std::u16string_view headword) {
    std::u16string out;
    out.reserve(header.size() + 8);
    bool afterForm = false;  // just after a "\word\" or a "{word}": a pronunciation may follow
    std::size_t i = 0;
    while (i < header.size()) {
        const char16_t c = header[i];
        if (c == u'\\') {
            const std::size_t close = header.find(u'\\', i + 1);
            // A backslash with no partner is copied as text.
            if (close == std::u16string_view::npos) {
                out += c;
                ++i;
                continue;
            }
            const std::u16string_view marked = header.substr(i + 1, close - i - 1);
            const std::u16string plain = withoutMarks(marked);
            std::u16string syllables = websterSyllables(marked, false);
            // "Hindu \Hin"du\": the marked form replaces the plain one before it.
            std::size_t end = out.size();
            while (end > 0 && isBlankChar(out[end - 1])) --end;
            // Ignoring blanks at its end, the output must end in the plain spelling as a whole
            // word, after the start, a blank or a comma; those blanks are then dropped along with
            // it.
            const bool samePlainBefore = end >= plain.size() && std::u16string_view(out).substr(end - plain.size(), plain.size()) == plain &&
                                         (end == plain.size() || isBlankChar(out[end - plain.size() - 1]) ||
                                          out[end - plain.size() - 1] == u',');
            if (samePlainBefore) {
                out.resize(end - plain.size());
                out += syllables;
            } else if (syllables != plain || foldCase(plain) != foldCase(headword)) {
                if (!out.empty() && !isBlankChar(out.back())) out += u' ';
                out += syllables;
            }
            i = close + 1;
            afterForm = true;
            // "\Lat"ter-day` saint"\n.": the part of speech written on.
            if (i < header.size() && !isBlankChar(header[i]) && header[i] != u',' && header[i] != u';' && header[i] != u'.') out += u' ';
            continue;
        }
        if (c == u'}') afterForm = true;
        else if (c == u'(' && afterForm) {
            // An unclosed parenthesis is copied as plain text.
            const std::size_t end = afterClosing(header, i, u'(', u')');
            if (end != std::u16string_view::npos) {
                out += websterSyllables(header.substr(i, end - i), true);
                i = end;
                afterForm = false;
                continue;
            }
        } else if (!isBlankChar(c)) {
            afterForm = false;
        }
        out += c;
        ++i;
    }
    const std::size_t first = out.find_first_not_of(u" \t\n\r");
    // Leading blanks go, and a header of blanks only gives the empty string.
    return first == std::u16string::npos ? std::u16string() : out.substr(first);
}

// Walks from the first backslash over the header's pieces, each branch consuming one; the first
// piece that fits no branch ends the header there. Example: "\Tub"ful\, n.; pl. {Tubfuls}. As much
// as a tub will hold." stops at "As". The form, "n." and "pl." are skipped, and "pl" before "{"
// makes the forms up to the next "." part of the header.
std::size_t websterHeaderEnd(std::u16string_view h) {
    std::size_t i = h.find(u'\\');
    if (i == std::u16string_view::npos) return i;
    bool pluralForm = false;
    while (i < h.size()) {
        const char16_t c = h[i];
        // nextForm is searched from i itself. When i is on a backslash, nextForm equals i, so the
        // next branch does not apply and the backslash branch below takes it.
        const std::size_t nextForm = h.find(u'\\', i);
        if (isBlankChar(c) || c == u',' || c == u';' || c == u'&') {
            ++i;
        } else if (nextForm != std::u16string_view::npos && nextForm > i && nextForm - i <= 40 &&
                   h.substr(i, nextForm - i).find_first_of(u".([;") == std::u16string_view::npos) {
            i = nextForm;  // "or Bromid paper \Bromid paper\", "Hindu \Hin"du\": another form
        } else if (c == u'\\') {
            const std::size_t close = h.find(u'\\', i + 1);
            // An unclosed form or bracket leaves the end unknown: npos.
            if (close == std::u16string_view::npos) return std::u16string_view::npos;
            i = close + 1;
        } else if (pluralForm) {
            // "pl. {Hindoos} or {Hindus}.": the forms up to their full stop.
            while (i < h.size() && h[i] != u'.' && h[i] != u';' && h[i] != u'[' && h[i] != u'(') ++i;
            if (i < h.size() && h[i] == u'.') ++i;
            pluralForm = false;
        } else if (c == u'(') {
            const std::size_t end = afterClosing(h, i, u'(', u')');
            if (end == std::u16string_view::npos) return std::u16string_view::npos;
            // inner excludes both parentheses.
            const std::u16string_view inner = h.substr(i + 1, end - i - 2);
            // "(Zool.)", "(Mar. Law)": a domain label opens the definition; a
            // pronunciation ("(l\u012Dft)", "(-d\u016Dnd)") belongs to the header.
            const bool label = !inner.empty() && isAsciiUpper(inner[0]) &&
                               std::none_of(inner.begin(), inner.end(), isMark) && inner.find(u'.') != std::u16string_view::npos;
            if (label) break;
            i = end;
        } else if (c == u'[') {
            const std::size_t end = afterClosing(h, i, u'[', u']');
            if (end == std::u16string_view::npos) return std::u16string_view::npos;
            i = end;
        } else if (isAsciiLower(c)) {
            // "n.", "v. t.", "adv.", "interj.", "pl.": a part of speech or an abbreviation of the header.
            const std::size_t start = i;
            std::size_t k = i;
            while (k < h.size() && isAsciiLower(h[k])) ++k;
            // More than seven letters, the end of the text, or no full stop right after: this is
            // no abbreviation, so the definition starts at this word.
            if (k - start > 7 || k >= h.size() || h[k] != u'.') break;
            i = k + 1;
            // "pl. {Tubfuls}.": the plural's forms follow; "n. pl. The articles": a definition.
            std::size_t next = i;
            while (next < h.size() && isBlankChar(h[next])) ++next;
            pluralForm = k - start == 2 && h.substr(start, 2) == u"pl" && next < h.size() && h[next] == u'{';
        } else {
            break;
        }
    }
    // A header that takes up all of h has no text after it: npos.
    return i < h.size() ? i : std::u16string_view::npos;
}

// Splits inner into words at blanks, "+", "," and "&". Every word must be a source word, and at
// least one must not start with a digit. "1913 Webster" is a mark; "2" alone, "Obs." and an empty
// inside are not.
bool isSourceMark(std::u16string_view inner) {
    bool named = false;
    std::size_t i = 0;
    while (i < inner.size()) {
        while (i < inner.size() && (isBlankChar(inner[i]) || inner[i] == u'+' || inner[i] == u',' || inner[i] == u'&')) ++i;
        std::size_t end = i;
        while (end < inner.size() && !isBlankChar(inner[end]) && inner[end] != u'+' && inner[end] != u',' && inner[end] != u'&')
            ++end;
        if (end == i) break;
        const std::u16string_view word = inner.substr(i, end - i);
        if (!isSourceWord(word)) return false;
        named = named || !(word[0] >= u'0' && word[0] <= u'9');
        i = end;
    }
    return named;
}

}  // namespace qv::convert
