#include "convert/article_format.h"

#include <algorithm>

#include "common/casefold.h"
#include "convert/markup_text.h"

namespace qv::convert {

namespace {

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

// Length of a leading "12. " / "12: " / "n 1: " / "adj 2: " sense number (0 when none).
std::size_t enumeratorLength(std::u16string_view t, std::u16string* partOfSpeech = nullptr) {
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
        if ((c == u',' || c == u';' || c == u')') && !out.empty() && out.back() == u' ') out.pop_back();
        out += c;
    }
    while (!out.empty() && out.back() == u' ') out.pop_back();
    return out;
}

// "<neut>", "<masc>", "<fem>" become "(n)", "(m)", "(f)"; other angle-bracket
// labels ("<v, trans>") leave the text and go to grammar; empty "<>" vanish.
std::u16string withLabelsSorted(std::u16string_view text, std::vector<std::u16string>* grammar) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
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

// "headword /pron/ (forms) <pos>" without the headword, unless its form
// differs from the one looked up ("set sth." under "set").
std::u16string headerGrammar(std::u16string_view line, std::u16string_view headword,
                             std::vector<std::u16string>* grammar) {
    std::size_t split = line.find(u" /");
    if (split == std::u16string_view::npos) split = line.find(u" (");
    if (split == std::u16string_view::npos) split = line.find(u" <");
    const std::u16string_view form = trimBlanks(line.substr(0, split));
    const std::u16string_view rest = split == std::u16string_view::npos ? std::u16string_view() : line.substr(split);
    std::u16string text = collapseSpaces(trimBlanks(withLabelsSorted(rest, grammar)));
    if (foldCase(form) != foldCase(headword)) text = std::u16string(form) + (text.empty() ? u"" : u" ") + text;
    return text;
}

std::u16string exampleLine(std::u16string_view t) {
    // "books on loan"  - ausgeliehene Bücher
    if (t.size() > 1 && t[0] == u'"') {
        const std::size_t close = t.find(u'"', 1);
        if (close != std::u16string_view::npos) {
            std::u16string_view rest = trimBlanks(t.substr(close + 1));
            if (startsWith(rest, u"- ")) rest = trimBlanks(rest.substr(2));
            std::u16string out(t.substr(1, close - 1));
            if (!rest.empty()) out += u" \u2013 " + std::u16string(rest);
            return collapseSpaces(out);
        }
    }
    return collapseSpaces(t);
}

bool isLetterChar(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c >= 0xC0; }

// True when folded text has the folded headword as a word of its own.
bool mentions(std::u16string_view foldedText, std::u16string_view foldedHeadword) {
    for (std::size_t at = foldedText.find(foldedHeadword); at != std::u16string_view::npos;
         at = foldedText.find(foldedHeadword, at + 1)) {
        const std::size_t end = at + foldedHeadword.size();
        if ((at == 0 || !isLetterChar(foldedText[at - 1])) && (end == foldedText.size() || !isLetterChar(foldedText[end])))
            return true;
    }
    return false;
}

// Some dictionaries run phrases into a translation line: "kitap. book club
// kitap kul\u00fcb\u00fc. by the book kurallara g\u00f6re". From the first sentence
// that uses the headword on, the sentences become example lines (one a
// phrase, the sentences after it that do not use the headword joined to it).
void moveRunInExamples(std::u16string& meaning, std::u16string_view headword, std::vector<std::u16string>& details) {
    if (meaning.find(u". ") == std::u16string::npos || headword.empty()) return;
    const std::u16string foldedHeadword = foldCase(headword);
    std::vector<std::u16string_view> sentences;
    std::u16string_view rest = meaning;
    for (std::size_t stop; (stop = rest.find(u". ")) != std::u16string_view::npos;) {
        sentences.push_back(rest.substr(0, stop));
        rest = rest.substr(stop + 2);
    }
    sentences.push_back(rest);
    std::size_t first = 1;
    while (first < sentences.size() && !mentions(foldCase(sentences[first]), foldedHeadword)) ++first;
    if (first == sentences.size()) return;
    std::u16string kept;
    for (std::size_t i = 0; i < first; ++i) kept += (i ? u". " : u"") + std::u16string(sentences[i]);
    std::vector<std::u16string> examples;
    for (std::size_t i = first; i < sentences.size(); ++i) {
        std::u16string sentence(trimBlanks(sentences[i]));
        while (!sentence.empty() && sentence.back() == u'.') sentence.pop_back();
        if (sentence.empty()) continue;
        if (examples.empty() || mentions(foldCase(sentence), foldedHeadword)) examples.push_back(std::move(sentence));
        else examples.back() += u". " + sentence;
    }
    meaning = std::move(kept);
    for (auto& e : examples) addUnique(details, std::move(e));
}

ArticleParts formatBilingual(std::u16string_view text, std::u16string_view headword) {
    ArticleParts parts;
    std::vector<std::vector<std::u16string>> notes;  // per meaning
    const auto lines = splitLines(text);
    std::size_t i = 0;
    while (i < lines.size() && trimBlanks(lines[i]).empty()) ++i;
    if (i < lines.size()) {
        const std::u16string_view first = trimBlanks(lines[i]);
        const std::u16string folded = foldCase(first.substr(0, headword.size()));
        if (folded == foldCase(headword) || first.find(u" /") != std::u16string_view::npos) {
            std::vector<std::u16string> labels;
            addUnique(parts.grammar, headerGrammar(first, headword, &labels));
            for (auto& l : labels) addUnique(parts.grammar, std::move(l));
            ++i;
        }
    }
    static const std::u16string_view kSynonymLabels[] = {u"Synonyms:", u"Synonym:"};
    static const std::u16string_view kSeeLabels[] = {u"see:", u"See:", u"See also:"};
    auto addWords = [](std::vector<std::u16string>& list, std::u16string_view words) {
        const std::u16string text = withoutBraces(words);
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t comma = text.find(u", ", start);
            if (comma == std::u16string::npos) comma = text.size();
            addUnique(list, collapseSpaces(trimBlanks(std::u16string_view(text).substr(start, comma - start))));
            start = comma + 2;
        }
    };
    for (; i < lines.size(); ++i) {
        const std::u16string_view t = trimBlanks(lines[i]);
        if (t.empty()) continue;
        if (startsWith(t, u"Note:")) {
            std::u16string note = withLabelsSorted(trimBlanks(t.substr(5)), nullptr);
            if (note.empty()) continue;
            if (parts.meanings.empty()) {
                addUnique(parts.grammar, std::move(note));
            } else {
                // A note belongs to the translation before it; its commas
                // would count as meanings, so they become slashes.
                std::u16string slashed;
                for (std::size_t k = 0; k < note.size(); ++k) {
                    if (note[k] == u',' && k + 1 < note.size() && note[k + 1] == u' ') {
                        slashed += u" /";
                    } else {
                        slashed += note[k];
                    }
                }
                addUnique(notes.back(), std::move(slashed));
            }
            continue;
        }
        if (t.front() == u'"') {
            addUnique(parts.details, exampleLine(t));
            continue;
        }
        bool cross = false;
        for (auto label : kSynonymLabels)
            if (!cross && startsWith(t, label)) {
                addWords(parts.synonyms, t.substr(label.size()));
                cross = true;
            }
        for (auto label : kSeeLabels)
            if (!cross && startsWith(t, label)) {
                addWords(parts.seeAlso, t.substr(label.size()));
                cross = true;
            }
        if (cross) continue;
        if (indentOf(lines[i]) <= 1) {
            std::u16string meaning = withLabelsSorted(t.substr(enumeratorLength(t)), &parts.grammar);
            moveRunInExamples(meaning, headword, parts.details);
            while (!meaning.empty() && (meaning.back() == u',' || meaning.back() == u';')) meaning.pop_back();
            // A full stop ending the line goes; one ending an abbreviation ("jdm.") stays.
            if (!meaning.empty() && meaning.back() == u'.') {
                const std::size_t space = meaning.rfind(u' ');
                const std::size_t word = meaning.size() - 1 - (space == std::u16string::npos ? 0 : space + 1);
                if (word > 4) meaning.pop_back();
            }
            if (!meaning.empty() && std::find(parts.meanings.begin(), parts.meanings.end(), meaning) == parts.meanings.end()) {
                parts.meanings.push_back(std::move(meaning));
                notes.emplace_back();
            }
            continue;
        }
        addUnique(parts.details, collapseSpaces(withoutBraces(t)));
    }
    for (std::size_t m = 0; m < parts.meanings.size(); ++m) {
        if (notes[m].empty()) continue;
        std::u16string joined;
        for (const auto& n : notes[m]) joined += (joined.empty() ? u"" : u"; ") + n;
        parts.meanings[m] += u" (" + joined + u")";
    }
    return parts;
}

// "[1913 Webster]", "[PJC]" and the like: source marks that mean nothing to a reader.
std::u16string withoutSourceMarks(std::u16string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == u'[') {
            const std::size_t close = s.find(u']', i);
            if (close != std::u16string_view::npos) {
                const std::u16string_view inner = s.substr(i + 1, close - i - 1);
                if (inner.find(u"Webster") != std::u16string_view::npos || inner == u"PJC" ||
                    startsWith(inner, u"WordNet") || startsWith(inner, u"Century")) {
                    i = close;
                    continue;
                }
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

ArticleParts formatMonolingual(std::u16string_view text, std::u16string_view headword) {
    ArticleParts parts;
    const auto lines = splitLines(text);
    struct Paragraph {
        std::u16string text;
        bool header = false;
    };
    std::vector<Paragraph> paragraphs;
    std::size_t i = 0;
    while (i < lines.size() && trimBlanks(lines[i]).empty()) ++i;
    bool header = false;
    if (i < lines.size()) {
        const std::u16string_view first = trimBlanks(lines[i]);
        if (foldCase(first) == foldCase(headword)) ++i;  // the headword alone on the first line
        else if (foldCase(first.substr(0, headword.size())) == foldCase(headword)) header = true;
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
        if (open && indent >= previousIndent && !isMarkerLine(t)) {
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
    // various ways."): after a part of speech's full stop, a capital letter
    // outside brackets starts the definition, which becomes a paragraph.
    if (!paragraphs.empty() && paragraphs[0].header) {
        const std::u16string& h = paragraphs[0].text;
        int depth = 0;
        for (std::size_t k = headword.size(); k + 2 < h.size(); ++k) {
            const char16_t c = h[k];
            if (c == u'(' || c == u'[') ++depth;
            else if ((c == u')' || c == u']') && depth > 0) --depth;
            else if (depth == 0 && c == u'.' && h[k + 1] == u' ' && h[k + 2] >= u'A' && h[k + 2] <= u'Z' &&
                     k > 0 && isLower(h[k - 1])) {
                std::size_t word = k;
                while (word > 0 && isLower(h[word - 1])) --word;
                if (k - word > 5 || (word > 0 && h[word - 1] != u' ' && h[word - 1] != u',')) continue;
                paragraphs.insert(paragraphs.begin() + 1, Paragraph{h.substr(k + 2), false});
                paragraphs[0].text.resize(k + 1);
                break;
            }
        }
    }
    bool defined = false;
    std::u16string etymology;
    for (Paragraph& p : paragraphs) {
        std::u16string clean = withoutSourceMarks(withoutBraces(p.text));
        if (clean.empty()) continue;
        if (p.header) {
            // "\\Book\\ (b[oo^]k), n. [OE. book, bok, ...]": the etymology in
            // square brackets (outside the pronunciation's parentheses) goes
            // below the definitions; the pronunciation and part of speech stay.
            const std::u16string_view header =
                trimBlanks(std::u16string_view(clean).substr(std::min(headword.size(), clean.size())));
            std::size_t split = std::u16string_view::npos;
            int depth = 0;
            for (std::size_t k = 0; k < header.size() && split == std::u16string_view::npos; ++k) {
                if (header[k] == u'(') ++depth;
                else if (header[k] == u')' && depth > 0) --depth;
                else if (header[k] == u'[' && depth == 0 && k > 0) split = k;
            }
            addUnique(parts.grammar, collapseSpaces(trimBlanks(header.substr(0, split))));
            if (split != std::u16string_view::npos) etymology = std::u16string(trimBlanks(header.substr(split)));
            continue;
        }
        if (clean.front() == u'/' && clean.size() < 60 && !defined) {
            addUnique(parts.grammar, clean);  // "/wangk/, n.,v.,adj.": a pronunciation line
            continue;
        }
        if (clean.front() == u'[' && clean.back() == u']' && clean.find(u']') == clean.size() - 1) {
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
    return parts;
}

// A transcription between slashes, as dictionaries print it ("/haʊs/").
std::u16string slashed(std::u16string_view t) {
    if (t.empty() || t.front() == u'/' || t.front() == u'[') return std::u16string(t);
    std::u16string out;
    out.reserve(t.size() + 2);
    out += u'/';
    out += t;
    out += u'/';
    return out;
}

// Markup's own indentation means nothing: every line starts at the margin.
std::u16string unindented(std::u16string_view text) {
    std::u16string out;
    for (const std::u16string_view line : splitLines(text)) {
        if (!out.empty()) out += u'\n';
        out += trimBlanks(line);
    }
    return out;
}

}  // namespace

ArticleParts formatPlainArticle(std::u16string_view text, std::u16string_view headword, ArticleStyle style) {
    return style == ArticleStyle::Bilingual ? formatBilingual(text, headword) : formatMonolingual(text, headword);
}

ArticleParts formatStarDictPart(char type, std::u16string_view text, std::u16string_view headword, ArticleStyle style) {
    switch (type) {
        case 'm':
        case 'l':
        case 'y': return formatPlainArticle(text, headword, style);
        case 'g':
        case 'h': return formatPlainArticle(unindented(markupToText(text)), headword, style);
        case 't': {
            ArticleParts parts;
            const std::u16string_view t = trimBlanks(text);
            if (!t.empty()) parts.grammar.push_back(slashed(t));
            return parts;
        }
        case 'x': {
            XdxfParts x = splitXdxf(text);
            ArticleParts parts = formatPlainArticle(unindented(x.text), headword, style);
            std::vector<std::u16string> grammar;
            for (auto& t : x.transcriptions) addUnique(grammar, slashed(t));
            for (auto& g : x.grammar) addUnique(grammar, g);
            for (auto& g : parts.grammar) addUnique(grammar, g);
            parts.grammar = std::move(grammar);
            for (auto& e : x.examples) addUnique(parts.details, e);
            return parts;
        }
        default: return {};
    }
}

}  // namespace qv::convert
