// Collects formatted articles into glossary entries: articles under the same
// headword, or under headwords that differ only in letter case, merge into
// one entry (a lookup finds only the first entry of a headword). Headwords
// that only point to another headword's article (StarDict synonyms, dictd
// index keys that share another headword's article) become short entries:
// that article's meanings and grammar (not those of other articles under the
// same headword) and "Main entry: X"; a headword with articles of its own
// gets a line "Also in: X" instead. Composes the glossary's plain
// text with "%" and "|" kept out of headwords and fields.
//
// A large dictionary has a million entries, so each is kept as one run of
// bytes (its headword, its field items and its pointers, see
// glossary_builder.cpp) in blocks shared by all entries rather than in lists
// of strings, and the headwords are found through a table of hashes rather
// than a map of folded copies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/glossary_headword.h"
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
    // (pointedTo) is remembered under its number, article.
    bool addArticle(std::u16string_view headword, const ArticleParts& parts, SourcePlace place,
                    std::size_t article = 0, bool pointedTo = false);
    // word points to the article numbered article (added before): a word
    // without articles of its own gets that article's meanings and grammar
    // and "Main entry: headword"; one with its own gets "Also in: headword".
    // False when the word is empty or the article unknown.
    bool addPointer(std::u16string_view word, std::size_t article, SourcePlace place);

    std::size_t entryCount() const { return entries_.size(); }
    void reserve(std::size_t headwords) { entries_.reserve(headwords); }

    // One piece of the composed text: the heading (title "|" language, no
    // entry), an entry ("%" headword "|" f1 "|" f2 "|" f3, with its headword
    // and source place) or the closing "%" (no entry).
    struct Piece {
        std::u16string_view text;
        bool isEntry = false;
        std::u16string_view headword;
        SourcePlace place;
    };
    // Hands the glossary's plain text to sink piece by piece, in file order:
    // the heading, every entry that has any text, then the closing "%". The
    // pieces' views last until sink returns; sink returns false to stop
    // early. Returns the number of entries handed out.
    std::size_t compose(std::u16string_view title, std::u16string_view language,
                        const std::function<bool(const Piece&)>& sink) const;

private:
    // An entry's data lives in blocks of memory shared by all entries (a
    // million separate allocations would cost their own bookkeeping).
    struct Entry {
        std::uint32_t block;
        std::uint32_t at;
        std::uint32_t size;
        std::uint32_t placeKind : 2;
        std::uint32_t synonym : 1;  // nothing but a pointer
        std::size_t placeNumber;
    };
    static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

    std::string_view dataOf(const Entry& e) const;
    // Gives e the bytes of scratch_: in place when e is the newest data and
    // its block has room, else at the end of the newest block.
    void putData(Entry& e);
    std::size_t find(std::u16string_view folded, std::uint64_t hash) const;
    // The entry of headword, or npos; scratch_ then holds its data (or a new
    // entry's headword) for items to be added to.
    std::size_t findOrStart(std::u16string_view headword, std::uint64_t& hash);
    // scratch_ as the data of entry k, or of a new entry when k is npos.
    std::size_t store(std::size_t k, std::uint64_t hash, SourcePlace place, bool synonym);
    void grow();
    void appendItems(std::u16string& out, const Entry& e, int tag, std::u16string_view separator, bool& first,
                     std::u16string& scratch) const;
    void appendTargetNames(std::u16string& out, const Entry& e, std::u16string_view label,
                           std::u16string& scratch) const;
    void appendFields(std::u16string& out, const Entry& e, std::u16string& scratch) const;

    ArticleStyle style_;
    std::vector<Entry> entries_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    // Each article that pointers name, by its number: its entry, and its own
    // meanings and grammar as items (after an empty headword).
    struct PointedArticle {
        std::size_t entry;
        std::string items;
    };
    std::unordered_map<std::size_t, PointedArticle> pointedArticles_;
    std::size_t blockSize_ = 0;  // of the newest block
    std::size_t used_ = 0;       // of the newest block
    std::vector<std::uint64_t> hashes_;  // of each entry's folded headword
    std::vector<std::uint32_t> slots_;   // open addressing: entry index + 1, or 0
    int slotBits_ = 0;
    std::string scratch_;                // an entry's data while items are added
    std::string encoded_;                // an item being added
    std::u16string folded_;              // a headword being looked up
};

}  // namespace qv::convert
