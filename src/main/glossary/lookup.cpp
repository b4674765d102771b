/*
 * Looks a word up across the glossary set in numbered passes and hands each hit to a consumer.
 * Lookup builds one Search, which remembers whether any pass so far found something. Each pass
 * asks every glossary's text for the key and, on a match, splits the entry at "|" into a Hit.
 * Passes after the first search only glossaries tagged ENGLISH, using stems cut from the word, and
 * Lookup stops after the first pass that produced a hit.
 */
#include "main/glossary/lookup.h"

#include "common/error.h"
#include "common/glossary_headword.h"

namespace qv {

const std::u16string& Hit::field(std::size_t i) const {
    if (i >= fields.size()) raise(err::SubscriptOutOfRange);
    return fields[i];
}

namespace {

// Splits at every "|" with nothing trimmed or dropped: "go|a|b|" gives "go", "a", "b" and "", so
// an entry always yields at least one field.
std::vector<std::u16string> splitFields(const std::u16string& entry) {
    std::vector<std::u16string> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t bar = entry.find(u'|', start);
        if (bar == std::u16string::npos) {
            fields.push_back(entry.substr(start));
            return fields;
        }
        fields.push_back(entry.substr(start, bar - start));
        start = bar + 1;
    }
}

class Search {
public:
    Search(const GlossarySet& set, const HitConsumer& consumer) : set_(set), consumer_(consumer) {}

    bool anyHit() const { return anyHit_; }

    // One pass: every glossary in set order, or only those tagged ENGLISH.
    void pass(int number, const std::u16string& key, bool englishOnly) {
        for (std::size_t i = 0; i < set_.texts.size(); ++i) {
            // A glossary with no tag at its index counts as not English and is skipped.
            if (englishOnly && (i >= set_.languageTags.size() || set_.languageTags[i] != kEnglishTag)) continue;
            searchGlossary(i, number, key);
        }
    }

private:
    void searchGlossary(std::size_t index, int number, const std::u16string& key) {
        std::optional<std::u16string> entry = set_.texts[index].entryFor(key);
        if (!entry) return;

        Hit hit;
        hit.glossaryIndex = static_cast<int>(index);
        hit.pass = number;
        hit.searchKey = key;
        hit.fields = splitFields(*entry);
        anyHit_ = true;
        consumer_(hit);
    }

    const GlossarySet& set_;
    const HitConsumer& consumer_;
    bool anyHit_ = false;
};

bool endsWith(std::u16string_view word, std::u16string_view ending) { return word.ends_with(ending); }

std::u16string cut(std::u16string_view word, std::size_t count, std::u16string_view append = {}) {
    return std::u16string(word.substr(0, word.size() - count)) + std::u16string(append);
}

}  // namespace

bool Lookup(const GlossarySet& set, std::u16string_view word, const HitConsumer& consumer) {
    if (set.texts.empty()) raise(err::SubscriptOutOfRange);

    Search search(set, consumer);
    search.pass(1, std::u16string(word), false);
    if (search.anyHit()) return true;
    // A converted dictionary holds its headwords in the form glossaryHeadword
    // gives them ("%" and "|" as full-width forms): a word that has another
    // form is tried once more in that form.
    if (const std::u16string stored = glossaryHeadword(word); stored != word) {
        search.pass(1, stored, false);
        if (search.anyHit()) return true;
    }

    // English inflection fallbacks; the ending tests are exact, case included.
    if (endsWith(word, u"s")) search.pass(2, cut(word, 1), true);
    else if (endsWith(word, u"ing")) search.pass(2, cut(word, 3), true);
    else if (endsWith(word, u"ed")) search.pass(2, cut(word, 2), true);
    // The chain above tries one stem only, and "es" and "ies" words also end in "s", so pass 2
    // turns "boxes" into "boxe" and the later passes supply the other stems.
    if (search.anyHit()) return true;

    // Pass 2 turned "used" into "us"; dropping only the "d" gives "use".
    if (endsWith(word, u"ed")) search.pass(3, cut(word, 1), true);
    if (search.anyHit()) return true;

    // Pass 2 turned "making" into "mak"; this pass adds the "e" back, giving "make".
    if (endsWith(word, u"ing")) search.pass(4, cut(word, 3, u"e"), true);
    if (search.anyHit()) return true;

    if (endsWith(word, u"es")) search.pass(5, cut(word, 2), true);
    if (search.anyHit()) return true;

    // An "ies" word also ends in "es", so pass 5 tried "citi"; this pass gives "city".
    if (endsWith(word, u"ies")) search.pass(6, cut(word, 3, u"y"), true);
    return search.anyHit();
}

}  // namespace qv
