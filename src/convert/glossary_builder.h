// Collects formatted articles into glossary entries: articles under the same
// headword, or under headwords that differ only in letter case, merge into
// one entry (a lookup finds only the first entry of a headword). Headwords
// that only point to another headword's article (StarDict synonyms, dictd
// index keys that share another headword's article) become short entries:
// that article's meanings and grammar (not those of other articles under the
// same headword) and "Main entry: X"; a headword with articles of its own
// gets a line "Also in: X" instead. Composes the glossary's plain
// text with "%" and "|" kept out of headwords and fields.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "convert/article_format.h"

namespace qv::convert {

// Where an entry came from, for messages: the line of a dictd index, the
// entry of a StarDict index, or the entry of a StarDict .syn file.
struct SourcePlace {
    enum Kind { IndexLine, IndexEntry, SynonymEntry } kind = IndexLine;
    std::size_t number = 0;
};

class GlossaryBuilder {
public:
    explicit GlossaryBuilder(ArticleStyle style) : style_(style) {}

    // Adds an article under its headword; false when the headword is empty
    // (the article cannot be kept). An article that pointers will name
    // (pointedTo) keeps its meanings and grammar under its number, article.
    bool addArticle(std::u16string_view headword, ArticleParts parts, SourcePlace place,
                    std::size_t article = 0, bool pointedTo = false);
    // word points to the article numbered article (added before): a word
    // without articles of its own gets that article's meanings and grammar
    // and "Main entry: headword"; one with its own gets "Also in: headword".
    // False when the word is empty or the article unknown.
    bool addPointer(std::u16string_view word, std::size_t article, SourcePlace place);

    std::size_t entryCount() const;
    void reserve(std::size_t headwords) {
        entries_.reserve(headwords);
        byFoldedHeadword_.reserve(headwords);
    }

    struct Composed {
        std::u16string text;
        std::vector<std::size_t> entryStarts;  // offset of each entry's "%" in text
        std::vector<SourcePlace> places;       // and where it came from
        std::vector<std::u16string> headwords;
    };
    // title "|" language, then "%" headword "|" f1 "|" f2 "|" f3 for every
    // entry that has any text, then the closing "%".
    Composed compose(std::u16string_view title, std::u16string_view language) const;

private:
    struct Entry {
        std::u16string headword;
        SourcePlace place;
        std::vector<std::u16string> meanings, grammar, details, synonyms, seeAlso;
        std::vector<std::size_t> targets;  // the entries it points to (main entries, or "also in")
        bool synonym = false;              // nothing but a pointer
    };
    void appendFields(std::u16string& out, const Entry& e) const;

    struct PointedArticle {
        std::size_t entry;
        std::vector<std::u16string> meanings, grammar;
    };

    ArticleStyle style_;
    std::vector<Entry> entries_;
    std::unordered_map<std::size_t, PointedArticle> pointedArticles_;
    std::unordered_map<std::u16string, std::size_t> byFoldedHeadword_;
};

}  // namespace qv::convert
