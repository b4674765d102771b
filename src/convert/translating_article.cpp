// Articles of translating dictionaries, in FreeDict's layout: a header line
// (headword, /pronunciation/, forms, <part of speech>), translation lines,
// and indented notes, quoted examples, "Synonyms:" and "see:" lines.
#include <algorithm>

#include "common/casefold.h"
#include "convert/article_format.h"
#include "convert/article_text.h"
#include "convert/markup_text.h"

namespace qv::convert {

namespace {

// "headword /pron/ (forms) <pos>" without the headword, unless its form
// differs from the one looked up ("set sth." under "set").
std::u16string headerGrammar(std::u16string_view line, std::u16string_view headword,
                             std::vector<std::u16string>* grammar) {
    // The grammar starts at the first " /" (pronunciation), else the first " (", else the first "
    // <", and everything before it is the written form. Example: "set sth. /set/ <v>" under "set"
    // splits at index 8, so the form "set sth." differs from the headword and leads the text. With
    // no such marker the whole line is the form and rest is empty.
    std::size_t split = line.find(u" /");
    if (split == std::u16string_view::npos) split = line.find(u" (");
    if (split == std::u16string_view::npos) split = line.find(u" <");
    const std::u16string_view form = trimBlanks(line.substr(0, split));
    const std::u16string_view rest = split == std::u16string_view::npos ? std::u16string_view() : line.substr(split);
    std::u16string text = collapseSpaces(trimBlanks(withLabelsSorted(rest, grammar)));
    if (foldCase(form) != foldCase(headword)) text = std::u16string(form) + (text.empty() ? u"" : u" ") + text;
    return text;
}

// The text between the quotes comes first, then whatever follows the closing quote, less a leading
// "- ", after an en dash. With no closing quote the line is kept, quote and all, with only its
// spaces collapsed.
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

// ASCII letters and every code unit from 0xC0 up count as letters, so a headword next to an
// accented letter is not a word of its own, while digits and ASCII punctuation bound it.
bool isLetterChar(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c >= 0xC0; }

// True when folded text has the folded headword as a word of its own.
bool mentions(std::u16string_view foldedText, std::u16string_view foldedHeadword) {
    // Every occurrence is tried, stepping one unit on so overlapping ones are seen, until one has
    // a non-letter or the text's edge on both sides: "book" is found in "by the book" but not in
    // "books".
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
    // Nothing is done without a ". " to split at, or with an empty headword.
    if (meaning.find(u". ") == std::u16string::npos || headword.empty()) return;
    const std::u16string foldedHeadword = foldCase(headword);
    std::vector<std::u16string_view> sentences;
    std::u16string_view rest = meaning;
    for (std::size_t stop; (stop = rest.find(u". ")) != std::u16string_view::npos;) {
        sentences.push_back(rest.substr(0, stop));
        rest = rest.substr(stop + 2);
    }
    sentences.push_back(rest);
    // The search starts at 1, so the first sentence always stays in the translation, even when it
    // uses the headword.
    std::size_t first = 1;
    while (first < sentences.size() && !mentions(foldCase(sentences[first]), foldedHeadword)) ++first;
    // No later sentence uses the headword, so the meaning is left whole.
    if (first == sentences.size()) return;
    std::u16string kept;
    for (std::size_t i = 0; i < first; ++i) kept += (i ? u". " : u"") + std::u16string(sentences[i]);
    std::vector<std::u16string> examples;
    // Example: "kitap. book club kitap kulübü. by the book kurallara göre" under "book" splits
    // into three sentences, first is 1 and the meaning becomes "kitap". Both later sentences use
    // "book", so each becomes an example of its own.
    for (std::size_t i = first; i < sentences.size(); ++i) {
        // Trailing full stops are stripped and sentences left blank are dropped, so runs of ". "
        // add nothing.
        std::u16string sentence(trimBlanks(sentences[i]));
        while (!sentence.empty() && sentence.back() == u'.') sentence.pop_back();
        if (sentence.empty()) continue;
        if (examples.empty() || mentions(foldCase(sentence), foldedHeadword)) examples.push_back(std::move(sentence));
        else examples.back() += u". " + sentence;
    }
    meaning = std::move(kept);
    for (auto& e : examples) addUnique(details, std::move(e));
}

}  // namespace

// Lines are read in order: an optional header, then each non-blank line is sorted by how it starts
// into notes, examples, synonym or see lists, translations (indent of at most 1) or details
// (deeper indent). A notes list is added each time a meaning is added, and at the end each meaning
// gets its list appended in parentheses.
ArticleParts formatTranslatingArticle(std::u16string_view text, std::u16string_view headword) {
    ArticleParts parts;
    std::vector<std::vector<std::u16string>> notes;  // per meaning
    const auto lines = splitLines(text);
    std::size_t i = 0;
    while (i < lines.size() && trimBlanks(lines[i]).empty()) ++i;
    if (i < lines.size()) {
        const std::u16string_view first = trimBlanks(lines[i]);
        // The first line counts as a header when it begins with the headword (both case-folded,
        // over the headword's length) or has a " /" pronunciation; otherwise it is read below as a
        // translation.
        const std::u16string folded = foldCase(first.substr(0, headword.size()));
        if (folded == foldCase(headword) || first.find(u" /") != std::u16string_view::npos) {
            std::vector<std::u16string> labels;
            addUnique(parts.grammar, headerGrammar(first, headword, &labels));
            // The labels headerGrammar collected follow its text in the grammar list.
            for (auto& l : labels) addUnique(parts.grammar, std::move(l));
            ++i;
        }
    }
    static const std::u16string_view kSynonymLabels[] = {u"Synonyms:", u"Synonym:"};
    static const std::u16string_view kSeeLabels[] = {u"see:", u"See:", u"See also:"};
    auto addWords = [](std::vector<std::u16string>& list, std::u16string_view words) {
        const std::u16string text = withoutBraces(words);
        std::size_t start = 0;
        // Because start may equal the size, the piece after the last ", " is added, and so is the
        // whole text when there is no separator; each step moves start 2 past the separator.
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
            // A note before any translation has no meaning to attach to, so it becomes grammar.
            if (parts.meanings.empty()) {
                addUnique(parts.grammar, std::move(note));
            } else {
                // A note belongs to the translation before it; its commas
                // would count as meanings, so they become slashes.
                std::u16string slashed;
                // Example: "formal, rare" becomes "formal / rare"; a comma not followed by a space
                // stays.
                for (std::size_t k = 0; k < note.size(); ++k) {
                    if (note[k] == u',' && k + 1 < note.size() && note[k + 1] == u' ') {
                        slashed += u" /";
                    } else {
                        slashed += note[k];
                    }
                }
                // notes.back() is the list of the last meaning added, since each new meaning gets
                // its own notes list.
                addUnique(notes.back(), std::move(slashed));
            }
            continue;
        }
        if (t.front() == u'"') {
            addUnique(parts.details, exampleLine(t));
            continue;
        }
        bool cross = false;
        // cross lets only the first matching label take the line; synonym labels are tried before
        // see labels.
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
        // Lines indented by at most one are translations; deeper ones fall through to details
        // below.
        if (indentOf(lines[i]) <= 1) {
            std::u16string meaning = withLabelsSorted(t.substr(enumeratorLength(t)), &parts.grammar);
            moveRunInExamples(meaning, headword, parts.details);
            while (!meaning.empty() && (meaning.back() == u',' || meaning.back() == u';')) meaning.pop_back();
            // A full stop ending the line goes; one ending an abbreviation ("jdm.") stays.
            if (!meaning.empty() && meaning.back() == u'.') {
                // word is the length of the last word without its dot. "ausleihen." gives 9 and
                // loses the dot; "jdm." gives 3 and "Buch." gives 4, so both keep it.
                const std::size_t space = meaning.rfind(u' ');
                const std::size_t word = meaning.size() - 1 - (space == std::u16string::npos ? 0 : space + 1);
                if (word > 4) meaning.pop_back();
            }
            // A translation seen before is dropped and gets no notes list, so notes after it join
            // the last meaning added.
            if (!meaning.empty() && std::find(parts.meanings.begin(), parts.meanings.end(), meaning) == parts.meanings.end()) {
                parts.meanings.push_back(std::move(meaning));
                notes.emplace_back();
            }
            continue;
        }
        addUnique(parts.details, collapseSpaces(withoutBraces(t)));
    }
    // Example: the meaning "leihen" with notes "formal / rare" and "Br." becomes "leihen (formal /
    // rare; Br.)".
    for (std::size_t m = 0; m < parts.meanings.size(); ++m) {
        if (notes[m].empty()) continue;
        std::u16string joined;
        for (const auto& n : notes[m]) joined += (joined.empty() ? u"" : u"; ") + n;
        parts.meanings[m] += u" (" + joined + u")";
    }
    return parts;
}

}  // namespace qv::convert
