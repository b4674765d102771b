/*
 * Routes one dictionary article, by its StarDict type, to the plain-text layouts, first reducing
 * Pango, HTML or XDXF to text. For XDXF it also merges the transcriptions, grammar and examples
 * that the format carries outside its text. Helpers put a transcription between slashes and strip
 * markup's indentation, so the layouts see none of it.
 */
#include "convert/article_format.h"

#include "convert/article_text.h"
#include "convert/markup_text.h"

namespace qv::convert {

namespace {

// A transcription between slashes, as dictionaries print it ("/haʊs/").
std::u16string slashed(std::u16string_view t) {
    // Left unchanged when empty or already opened by '/' or '['; "haʊs" becomes "/haʊs/".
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
    return style == ArticleStyle::Bilingual ? formatTranslatingArticle(text, headword)
                                            : formatDefiningArticle(text, headword);
}

ArticleParts formatStarDictPart(char type, std::u16string_view text, std::u16string_view headword, ArticleStyle style) {
    switch (type) {
        case 'm':
        case 'l':
        case 'y': return formatPlainArticle(text, headword, style);
        // Pango ('g') keeps its source line breaks, while HTML ('h') treats them as blanks.
        case 'g': return formatPlainArticle(unindented(markupToText(text, SourceLineBreaks::Kept)), headword, style);
        case 'h': return formatPlainArticle(unindented(markupToText(text, SourceLineBreaks::Blank)), headword, style);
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
            // Grammar order: transcriptions first, then XDXF's own grammar, then what the plain
            // layout found, each entry once.
            for (auto& t : x.transcriptions) addUnique(grammar, slashed(t));
            for (auto& g : x.grammar) addUnique(grammar, g);
            for (auto& g : parts.grammar) addUnique(grammar, g);
            parts.grammar = std::move(grammar);
            // XDXF examples go to field 3 after the layout's own details, and repeats are skipped.
            for (auto& e : x.examples) addUnique(parts.details, e);
            return parts;
        }
        default: return {};
    }
}

}  // namespace qv::convert
