// Turning one dictionary article into what it adds to a glossary entry:
// meanings for field 1, grammar, pronunciation and notes for field 2, and
// lines of examples, cross references and further text for field 3. All of
// it plain text; the glossary builder escapes it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv::convert {

// Bilingual: a translating dictionary (FreeDict's layout: a header line with
// the headword, its pronunciation and part of speech, translation lines, and
// indented notes, quoted examples, synonyms and "see:" lines).
// Monolingual: a defining dictionary (WordNet, GCIDE, Jargon, FOLDOC): its
// first definition becomes field 1, every other paragraph a line of field 3.
enum class ArticleStyle { Bilingual, Monolingual };

struct ArticleParts {
    std::vector<std::u16string> meanings;
    std::vector<std::u16string> grammar;
    std::vector<std::u16string> details;
    std::vector<std::u16string> synonyms;  // words named by "Synonym(s):", gathered into one line
    std::vector<std::u16string> seeAlso;   // words named by "see:", gathered into one line
    // A defining article's name among several under one headword: its header
    // as field 2 shows it ("Lift (lĭft), v. t."), for the line that starts
    // it in field 3 when it follows another article. Empty without a header.
    std::u16string heading;
};

// A plain-text article (dictd, StarDict "m"): its line layout tells the parts.
ArticleParts formatPlainArticle(std::u16string_view text, std::u16string_view headword, ArticleStyle style);

// A StarDict article part of the given type: "m", "l", "y" plain text, "g"
// Pango and "h" HTML reduced to text, "x" XDXF, "t" a transcription. Other
// types (sounds, pictures, resources) add nothing.
ArticleParts formatStarDictPart(char type, std::u16string_view text, std::u16string_view headword, ArticleStyle style);

}  // namespace qv::convert
