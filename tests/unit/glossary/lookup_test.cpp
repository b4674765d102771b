/*
 * Tests Lookup, which searches each glossary of a set for a typed word and calls back once per
 * hit, in pass order and then glossary order. Pass 1 matches the word as given, ignoring case.
 * Later passes strip or replace English endings and run only in glossaries tagged ENGLISH. The
 * first pass with any hit ends the search. hitsOf flattens hits into strings so table rows compare
 * whole result lists.
 */
#include "main/glossary/lookup.h"

#include <gtest/gtest.h>

#include "common/error.h"
#include "set_builder.h"

namespace qv {
namespace {

using test::makeSet;

// "glossary/pass/key/field1" for each hit, in delivery order.
std::vector<std::string> hitsOf(const GlossarySet& set, const std::string& word) {
    std::vector<std::string> hits;
    // The callback runs before Lookup returns, so the vector is complete here and ordered as the
    // hits were delivered.
    Lookup(set, fromUtf8(word), [&](const Hit& h) {
        // searchKey is the key derived from the typed word, not the stored headword: typing BOOK
        // reports BOOK although the entry says book.
        hits.push_back(std::to_string(h.glossaryIndex) + "/" + std::to_string(h.pass) + "/" + toUtf8(h.searchKey) +
                       "/" + toUtf8(h.field(1)));
    });
    return hits;
}

// Entries follow a title and a seven-character tag as %headword|fields...|%. Its headwords are the
// stems the ending passes reach; for example, cities reaches city at pass 6.
const std::string kEnDe = "English-German|ENGLISH%book|Buch||%walk|gehen||%like|mögen||%make|machen||%box|Kiste||%city|Stadt||%";
// boxe and citi are reached one pass before box and city, so alongside kEnDe they show an earlier
// pass cutting off the later one.
const std::string kEnFr = "English-French|ENGLISH%book|livre||%boxe|boxe (sport)||%citi|?||%";
// Headwords "%", "|" and "c|n>k" as a converted dictionary stores them (U+FF05, U+FF5C).
const std::string kConverted =
    "Computing|ENGLISH%\xEF\xBC\x85|modulo||%\xEF\xBD\x9C|pipe||%c\xEF\xBD\x9Cn>k|Cynic||%";
// Tagged GERMAN, so it answers book in pass 1 but never books, as no ending pass runs here.
const std::string kDeEn = "German-English|GERMAN%book|Buchmacher||%lik|?||%mak|?||%";

struct LookupCase {
    const char* name;
    std::vector<std::string> glossaries;
    std::string word;
    std::vector<std::string> hits;
};

class Passes : public testing::TestWithParam<LookupCase> {};

TEST_P(Passes, DeliverHitsInPassAndSetOrder) {
    EXPECT_EQ(hitsOf(makeSet(GetParam().glossaries), GetParam().word), GetParam().hits);
}

// Other rows show the following: within one glossary only the first matching entry is delivered;
// the headword must match whole; case folding covers Ö; a bar in the word matches across field
// boundaries; and a text starting with % lets its title area match as an entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, Passes,
    testing::Values(
        LookupCase{"word_in_two_glossaries_no_fallback", {kEnDe, kEnFr}, "book", {"0/1/book/Buch", "1/1/book/livre"}},
        LookupCase{"every_glossary_in_pass_one", {kEnDe, kDeEn}, "book", {"0/1/book/Buch", "1/1/book/Buchmacher"}},
        LookupCase{"plural_s", {kEnDe}, "books", {"0/2/book/Buch"}},
        LookupCase{"fallback_only_in_english_glossaries", {kDeEn, kEnDe}, "books", {"1/2/book/Buch"}},
        LookupCase{"other_tag_never_gives_fallback", {kDeEn}, "books", {}},
        LookupCase{"ed", {kEnDe}, "walked", {"0/2/walk/gehen"}},
        LookupCase{"ed_then_e", {kEnDe}, "liked", {"0/3/like/mögen"}},
        LookupCase{"ing_then_e", {kEnDe}, "making", {"0/4/make/machen"}},
        LookupCase{"es_after_s", {kEnDe}, "boxes", {"0/5/box/Kiste"}},
        LookupCase{"boxe_stops_later_passes", {kEnDe, kEnFr}, "boxes", {"1/2/boxe/boxe (sport)"}},
        LookupCase{"ies_to_y", {kEnDe}, "cities", {"0/6/city/Stadt"}},
        LookupCase{"ies_es_pass_first", {kEnDe, kEnFr}, "cities", {"1/5/citi/?"}},
        LookupCase{"case_insensitive_headword", {kEnDe}, "BOOK", {"0/1/BOOK/Buch"}},
        LookupCase{"ending_test_is_exact", {kEnDe}, "BOOKS", {}},
        LookupCase{"whole_word_only", {"T|ENGLISH%ebook|E-Book||%booking|Buchung||%"}, "book", {}},
        LookupCase{"first_entry_wins", {"T|ENGLISH%Book|erstes||%book|zweites||%"}, "book", {"0/1/book/erstes"}},
        LookupCase{"word_s_gives_empty_key", {"T|ENGLISH%|leer||%"}, "s", {"0/2//leer"}},
        LookupCase{"non_ascii_case", {"T|GERMAN%Öl|oil||%"}, "öL", {"0/1/öL/oil"}},
        LookupCase{"bar_in_word_matches_across_fields", {"T|X%a|b|c|d%"}, "a|b", {"0/1/a|b/b"}},
        LookupCase{"headword_in_title_area", {"%Title|ENGLISH%book|Buch||%"}, "title", {"0/1/title/ENGLISH"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A converted dictionary holds "%" and "|" of a headword in full-width form
// (a UTF-16 glossary, as the converter writes it): a typed word that holds
// them finds the entry in that form, after the word as given found nothing.
TEST(Lookup, FindsHeadwordsInTheFormConvertedDictionariesStoreThem) {
    // Built as UTF-16 glossaries, which hold the full-width forms. The retry trims blanks and runs
    // only when the word as given found nothing. It then searches every glossary.
    const std::vector<LookupCase> cases = {
        LookupCase{"percent_as_stored", {kConverted}, "%", {"0/1/\xEF\xBC\x85/modulo"}},
        LookupCase{"bar_as_stored", {kConverted}, "|", {"0/1/\xEF\xBD\x9C/pipe"}},
        LookupCase{"bars_inside_a_word", {kConverted}, "c|n>k", {"0/1/c\xEF\xBD\x9Cn>k/Cynic"}},
        LookupCase{"blanks_around_a_symbol", {kConverted}, " % ", {"0/1/\xEF\xBC\x85/modulo"}},
        LookupCase{"as_given_first", {"A|X%a|b|c|d%", "B|X%a\xEF\xBD\x9C" "b|other||%"}, "a|b", {"0/1/a|b/b"}},
        LookupCase{"stored_form_in_every_glossary", {kConverted, "B|X%\xEF\xBC\x85|Prozent||%"}, "%",
                   {"0/1/\xEF\xBC\x85/modulo", "1/1/\xEF\xBC\x85/Prozent"}},
    };
    for (const LookupCase& c : cases) {
        EXPECT_EQ(hitsOf(makeSet(c.glossaries, true), c.word), c.hits) << c.name;
    }
}

TEST(Lookup, ReportsWhetherAnythingWasFound) {
    auto set = makeSet({kEnDe});
    EXPECT_TRUE(Lookup(set, u"cities", [](const Hit&) {}));
    EXPECT_FALSE(Lookup(set, u"zebras", [](const Hit&) {}));
}

TEST(Lookup, HitCarriesTheStoredHeadwordAndAllFields) {
    // Field 0 is the stored headword with its own case, and fields run to the closing %, so a
    // fifth field is kept too.
    auto set = makeSet({"T|ENGLISH%Book|Buch, Band|noun|ein Buch lesen|extra%"});
    std::vector<std::u16string> fields;
    Lookup(set, u"book", [&](const Hit& h) { fields = h.fields; });
    EXPECT_EQ(fields, (std::vector<std::u16string>{u"Book", u"Buch, Band", u"noun", u"ein Buch lesen", u"extra"}));
}

TEST(Lookup, PercentInWordMatchesAnUnclosedLookingEntry) {
    // "%x%y|" matches at the first "%"; the entry then ends at the next "%",
    // leaving only the headword field.
    auto set = makeSet({"T|X%x%y|f1|f2|f3%"});
    std::vector<std::u16string> fields;
    // The upper-case Y still matches, so case is ignored past the % as well.
    Lookup(set, u"x%Y", [&](const Hit& h) { fields = h.fields; });
    EXPECT_EQ(fields, std::vector<std::u16string>{u"x"});
}

TEST(Lookup, EmptySetIsSubscriptOutOfRange) {
    // This is the no-glossary shape, with one title and no texts; Lookup raises before any
    // callback.
    GlossarySet set;
    set.titles = {u""};
    int calls = 0;
    try {
        Lookup(set, u"book", [&](const Hit&) { ++calls; });
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), err::SubscriptOutOfRange);
        EXPECT_EQ(e.description(), u"Subscript out of range");
    }
    EXPECT_EQ(calls, 0);
}

TEST(Lookup, UnclosedEntryFailsAtItsGlossaryAfterEarlierHits) {
    // Glossary 0's hit is delivered before glossary 1 raises, and glossary 2 is never searched.
    auto set = makeSet({kEnDe, "T|ENGLISH%book|offen||", kEnFr});
    std::vector<int> seen;
    try {
        Lookup(set, u"book", [&](const Hit& h) { seen.push_back(h.glossaryIndex); });
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), err::InvalidCall);
    }
    EXPECT_EQ(seen, std::vector<int>{0});
}

TEST(Lookup, MissingFieldIsSubscriptOutOfRangeForTheReader) {
    auto set = makeSet({"T|ENGLISH%book|Buch%"});
    // book|Buch% has fields 0 and 1 only, so asking for field 2 throws from inside the callback.
    Lookup(set, u"book", [](const Hit& h) {
        EXPECT_EQ(h.field(1), u"Buch");
        try {
            h.field(2);
            ADD_FAILURE() << "field 2 exists";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), err::SubscriptOutOfRange);
        }
    });
}

TEST(Lookup, Utf16GlossariesBehaveLikeCodePageOnes) {
    // Covers a fallback, ß with its upper-case spelling STRASSE, and a miss; only equality of the
    // two results is checked, not their content.
    for (const char* word : {"books", "Straße", "STRASSE", "cities", "x"}) {
        std::vector<std::string> texts = {"T|ENGLISH%book|Buch||%straße|street||%city|Stadt||%"};
        auto narrow = makeSet(texts, false);
        auto wide = makeSet(texts, true);
        std::vector<std::string> a, b;
        Lookup(narrow, fromUtf8(word), [&](const Hit& h) { a.push_back(toUtf8(h.field(1))); });
        Lookup(wide, fromUtf8(word), [&](const Hit& h) { b.push_back(toUtf8(h.field(1))); });
        EXPECT_EQ(a, b) << word;
    }
}

}  // namespace
}  // namespace qv
