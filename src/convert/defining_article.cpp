// Articles of defining dictionaries (WordNet, GCIDE, Jargon, FOLDOC): hard-
// wrapped paragraphs, numbered senses, a header line with pronunciation and
// etymology. The first definition becomes field 1, the rest field 3.
#include "common/casefold.h"
#include "convert/article_format.h"
#include "convert/article_text.h"
#include "convert/markup_text.h"
#include "convert/webster_text.h"

namespace qv::convert {

namespace {

// "[1913 Webster]", "[PJC]" and the like: source marks that mean nothing to a reader.
std::u16string withoutSourceMarks(std::u16string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == u'[') {
            const std::size_t close = s.find(u']', i);
            if (close != std::u16string_view::npos && isSourceMark(s.substr(i + 1, close - i - 1))) {
                i = close;
                continue;
            }
        }
        out += s[i];
    }
    return collapseSpaces(out);
}

bool isMarkerLine(std::u16string_view t) {
    return enumeratorLength(t) > 0 || startsWith(t, u"Note:") || startsWith(t, u"Syn:") ||
           startsWith(t, u"See also");
}

// A leading part-of-speech abbreviation ("n.", "vt.", "adj.") or label ("<programming, tool>").
std::size_t leadingLabel(std::u16string_view t, std::vector<std::u16string>& grammar) {
    if (!t.empty() && t[0] == u'<') {
        const std::size_t close = t.find(u'>');
        if (close != std::u16string_view::npos && close < 80) {
            addUnique(grammar, std::u16string(t.substr(1, close - 1)));
            std::size_t i = close + 1;
            while (i < t.size() && t[i] == u' ') ++i;
            return i;
        }
    }
    std::size_t i = 0;
    while (i < t.size() && i < 5 && isLower(t[i])) ++i;
    if (i > 0 && i < t.size() && t[i] == u'.' && (i + 1 == t.size() || t[i + 1] == u' ')) {
        addUnique(grammar, std::u16string(t.substr(0, i + 1)));
        ++i;
        while (i < t.size() && t[i] == u' ') ++i;
        return i;
    }
    return 0;
}

// The end of the first definition: a "; " or a sentence end, at most about 200 characters in.
std::size_t definitionEnd(std::u16string_view t) {
    int depth = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char16_t c = t[i];
        if (c == u'(' || c == u'[') ++depth;
        else if ((c == u')' || c == u']') && depth > 0) --depth;
        else if (depth == 0 && c == u';') return i;
        else if (depth == 0 && c == u'.' && i + 2 < t.size() && t[i + 1] == u' ' &&
                 (t[i + 2] >= u'A' && t[i + 2] <= u'Z'))
            return i + 1;
        if (i >= 200) {
            const std::size_t space = t.rfind(u' ', i);
            return space == std::u16string_view::npos || space < 100 ? i : space;
        }
    }
    return t.size();
}

bool endsSentence(std::u16string_view t) {
    return !t.empty() && (t.back() == u'.' || t.back() == u':' || t.back() == u'?' || t.back() == u'!');
}

struct Paragraph {
    std::u16string text;
    bool header = false;
};

// A header without GCIDE's marked forms: after a part of speech's full stop,
// a capital letter outside brackets starts the definition ("ABSURDITY, n.  A
// statement ..."), which becomes a paragraph of its own.
void splitRunOnHeader(std::vector<Paragraph>& paragraphs, std::size_t headLength) {
    const std::u16string h = paragraphs[0].text;
    int depth = 0;
    for (std::size_t k = headLength; k + 2 < h.size(); ++k) {
        const char16_t c = h[k];
        if (c == u'(' || c == u'[') ++depth;
        else if ((c == u')' || c == u']') && depth > 0) --depth;
        else if (depth == 0 && c == u'.' && h[k + 1] == u' ' && k > 0 && isLower(h[k - 1])) {
            // "ABSURDITY, n.  A statement ...": one or more blanks after the full stop.
            std::size_t start = k + 1;
            while (start < h.size() && h[start] == u' ') ++start;
            // The definition starts with a capital, or with a domain label: "n. (Zool.) A univalve ...".
            const bool label = start + 1 < h.size() && h[start] == u'(' && h[start + 1] >= u'A' && h[start + 1] <= u'Z';
            if (start >= h.size() || ((h[start] < u'A' || h[start] > u'Z') && !label)) continue;
            std::size_t word = k;
            while (word > 0 && isLower(h[word - 1])) --word;
            // "n.", "adv.", and the last part of "v.t.".
            if (k - word > 5 || (word > 0 && h[word - 1] != u' ' && h[word - 1] != u',' && h[word - 1] != u'.'))
                continue;
            paragraphs.insert(paragraphs.begin() + 1, Paragraph{h.substr(start), false});
            paragraphs[0].text.resize(k + 1);
            break;
        }
    }
}

}  // namespace

ArticleParts formatDefiningArticle(std::u16string_view source, std::u16string_view headword) {
    ArticleParts parts;
    const std::u16string text = withWebsterLetters(source);
    const auto lines = splitLines(text);
    std::vector<Paragraph> paragraphs;
    std::size_t i = 0;
    while (i < lines.size() && trimBlanks(lines[i]).empty()) ++i;
    bool header = false;
    std::size_t headLength = headword.size();  // the header's headword, left out of field 2
    if (i < lines.size()) {
        const std::u16string_view first = trimBlanks(lines[i]);
        if (foldCase(first) == foldCase(headword)) {
            ++i;  // the headword alone on the first line
            // FOLDOC's other names of the term, one a line at the margin
            // ("Mel", "Story of Mel") before the indented text: not a definition.
            std::size_t k = i;
            while (k < lines.size() && !trimBlanks(lines[k]).empty() && indentOf(lines[k]) == 0 && lines[k].size() < 100) ++k;
            if (k > i && k < lines.size() && trimBlanks(lines[k]).empty()) {
                for (; i < k; ++i) addUnique(parts.grammar, std::u16string(trimBlanks(lines[i])));
            }
        } else if (foldCase(first.substr(0, headword.size())) == foldCase(headword)) {
            header = true;
        } else if (const std::size_t form = first.find(u" \\"); form != std::u16string_view::npos && form < 80 &&
                   first.substr(0, form).find_first_of(u".([") == std::u16string_view::npos) {
            // GCIDE under another spelling: "mahlstick \\mahl"stick`\\, ..." as the article of "mahl-stick".
            header = true;
            headLength = form;
        }
    }
    std::size_t previousIndent = 0;
    bool open = false;
    for (; i < lines.size(); ++i) {
        const std::u16string_view t = trimBlanks(lines[i]);
        if (t.empty()) {
            open = false;
            continue;
        }
        const std::size_t indent = indentOf(lines[i]);
        // A GCIDE header goes on at the margin with its next marked form
        // ("\\Au`to*sche`di*as"tic*al\\"); FOLDOC's rewrapped lines go on at the
        // margin in mid-sentence ("{Mel Kaye},\nposted\n   to {Usenet}").
        const bool goesOn = indent >= previousIndent || t.front() == u'\\' ||
                            (indent == 0 && open && !endsSentence(paragraphs.back().text));
        if (open && goesOn && !isMarkerLine(t)) {
            paragraphs.back().text += u' ';
            paragraphs.back().text += t;
        } else {
            paragraphs.push_back({std::u16string(t), header});
            header = false;
        }
        open = true;
        previousIndent = indent;
    }
    // A header that runs on into the definition ("\\Va"ri*ous*ly\\, adv. In
    // various ways."): the definition becomes a paragraph of its own.
    if (!paragraphs.empty() && paragraphs[0].header) {
        std::u16string& h = paragraphs[0].text;
        const std::size_t start = std::min(headLength, h.size());
        if (h.find(u'\\', start) != std::u16string::npos) {
            // GCIDE: after the marked forms, pronunciation, parts of speech and etymology.
            const std::size_t end = websterHeaderEnd(std::u16string_view(h).substr(start));
            if (end != std::u16string_view::npos) {
                paragraphs.insert(paragraphs.begin() + 1, Paragraph{h.substr(start + end), false});
                paragraphs[0].text.resize(start + end);
            }
        } else {
            splitRunOnHeader(paragraphs, headLength);
        }
    }
    bool defined = false;
    std::u16string etymology;
    for (Paragraph& p : paragraphs) {
        // A header without its headword; GCIDE's marked forms and pronunciation as printed.
        const std::u16string clean =
            p.header ? withoutSourceMarks(withoutBraces(readableWebsterHeader(
                           std::u16string_view(p.text).substr(std::min(headLength, p.text.size())), headword)))
                     : withoutSourceMarks(withoutBraces(p.text));
        if (clean.empty()) continue;
        if (p.header) {
            // "\\Book\\ (b[oo^]k), n. [OE. book, bok, ...]": the etymology in
            // square brackets (outside the pronunciation's parentheses) goes
            // below the definitions; the pronunciation and part of speech stay.
            const std::u16string_view header = trimBlanks(clean);
            std::size_t split = std::u16string_view::npos;
            int depth = 0;
            for (std::size_t k = 0; k < header.size() && split == std::u16string_view::npos; ++k) {
                if (header[k] == u'(') ++depth;
                else if (header[k] == u')' && depth > 0) --depth;
                else if (header[k] == u'[' && depth == 0 && k > 0) split = k;
            }
            std::u16string_view grammar = trimBlanks(header.substr(0, split));
            while (!grammar.empty() && (grammar.front() == u',' || grammar.front() == u' ')) grammar.remove_prefix(1);
            std::u16string line = collapseSpaces(grammar);  // "ABSURDITY, n." gives "n."
            if (!line.empty()) {
                // "Lift (lĭft), v. t.", "Lift, n.", or the marked form itself: "Ab·a·lo´ne (...), n.".
                const bool ownForm = line.front() != u'(' && !isLower(line.front());
                parts.heading = ownForm ? line : std::u16string(headword) + (line.front() == u'(' ? u" " : u", ") + line;
            }
            addUnique(parts.grammar, std::move(line));
            if (split != std::u16string_view::npos) etymology = std::u16string(trimBlanks(header.substr(split)));
            continue;
        }
        if (clean.front() == u'/' && clean.size() < 60 && !defined) {
            addUnique(parts.grammar, clean);  // "/wangk/, n.,v.,adj.": a pronunciation line
            continue;
        }
        if (clean.front() == u'[' && clean.back() == u']' && clean.find(u']') == clean.size() - 1 && !defined) {
            addUnique(parts.grammar, clean.substr(1, clean.size() - 2));  // "[very common]"
            continue;
        }
        std::u16string pos;
        const std::size_t number = enumeratorLength(clean, &pos);
        addUnique(parts.grammar, pos);
        if (defined) {
            addUnique(parts.details, clean);
            continue;
        }
        std::u16string_view body = std::u16string_view(clean).substr(number);
        body = body.substr(leadingLabel(body, parts.grammar));
        const std::size_t end = definitionEnd(body);
        std::u16string meaning = collapseSpaces(trimBlanks(body.substr(0, end)));
        if (meaning.empty()) {
            addUnique(parts.details, clean);
            continue;
        }
        // Cut inside a long first sentence: the rest follows in field 3.
        if (end < body.size() && body[end] != u';' && body[end - 1] != u'.') meaning += u'\u2026';
        parts.meanings.push_back(std::move(meaning));
        defined = true;
        std::u16string_view rest = trimBlanks(body.substr(end));
        while (!rest.empty() && rest.front() == u';') rest = trimBlanks(rest.substr(1));
        if (!rest.empty()) addUnique(parts.details, std::u16string(rest));
    }
    addUnique(parts.details, std::move(etymology));
    // No definition of its own shape (a GCIDE header that runs on into its
    // text): the first line of further text gives field 1, after its
    // etymology in square brackets, so the first line of the pop-up and the
    // title-bar text carry meaning.
    if (parts.meanings.empty() && !parts.details.empty()) {
        std::u16string& first = parts.details.front();
        std::size_t start = 0;
        if (!first.empty() && first.front() == u'[') {
            const std::size_t close = first.find(u']');
            if (close != std::u16string::npos) start = close + 1;
        }
        const std::u16string_view body = trimBlanks(std::u16string_view(first).substr(start));
        const std::size_t end = definitionEnd(body);
        std::u16string meaning = collapseSpaces(trimBlanks(body.substr(0, end)));
        if (!meaning.empty()) {
            std::u16string rest(trimBlanks(body.substr(end)));
            while (!rest.empty() && rest.front() == u';') rest = std::u16string(trimBlanks(std::u16string_view(rest).substr(1)));
            const std::u16string etymologyPart(trimBlanks(std::u16string_view(first).substr(0, start)));
            std::vector<std::u16string> details;
            addUnique(details, etymologyPart);
            addUnique(details, std::move(rest));
            for (std::size_t k = 1; k < parts.details.size(); ++k) addUnique(details, std::move(parts.details[k]));
            parts.details = std::move(details);
            parts.meanings.push_back(std::move(meaning));
        }
    }
    return parts;
}

}  // namespace qv::convert
