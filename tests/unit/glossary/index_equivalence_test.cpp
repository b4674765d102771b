// The headword index must give exactly the results of a straightforward scan
// of the text for "%" + key + "|" without regard to case. These tests compare
// the two over many generated glossaries and words, including keys holding
// "%" or "|", case variants, and headwords in the title area.
#include <gtest/gtest.h>

#include <random>

#include "common/casefold.h"
#include "common/error.h"
#include "common/glossary_headword.h"
#include "main/glossary/lookup.h"
#include "set_builder.h"

namespace qv {
namespace {

// Reference: the first position of "%" + key + "|" in text, case-insensitive.
std::size_t referenceFind(const std::u16string& text, const std::u16string& key) {
    // Both the pattern and the whole text are folded, so a plain substring search ignores case;
    // the result is the index of the '%' that opens the match.
    const std::u16string pattern = foldCase(u"%" + key + u"|");
    const std::u16string folded = foldCase(text);
    auto p = folded.find(pattern);
    return p == std::u16string::npos ? GlossaryText::npos : p;
}

// Reference lookup: the passes over whole texts, no index; pass 1 retried
// with the word in the form converted glossaries store headwords in.
std::vector<std::string> referenceLookup(const GlossarySet& set, const std::u16string& w) {
    std::vector<std::string> out;
    // An empty set is recorded as error 9 before any pass runs, and Lookup must raise the same
    // number.
    if (set.texts.empty()) return {"error 9"};
    bool hit = false;
    // Runs one numbered pass over every text, or only over texts tagged ENGLISH when english is
    // set. For each text it records "index/pass/key/entry", where entry runs from after the
    // matched '%' to the next '%'. A match with no closing '%' records error 5 and returns false,
    // which ends the whole lookup.
    auto pass = [&](int number, const std::u16string& key, bool english) {
        for (std::size_t i = 0; i < set.texts.size(); ++i) {
            if (english && set.languageTags[i] != u"ENGLISH") continue;
            std::u16string t = set.texts[i].toString();
            std::size_t p = referenceFind(t, key);
            if (p == GlossaryText::npos) continue;
            std::size_t q = t.find(u'%', p + 1);
            if (q == std::u16string::npos) {
                out.push_back("error 5");
                return false;
            }
            hit = true;
            out.push_back(std::to_string(i) + "/" + std::to_string(number) + "/" + toUtf8(key) + "/" +
                          toUtf8(t.substr(p + 1, q - p - 1)));
        }
        return true;
    };
    auto ends = [&](std::u16string_view e) { return std::u16string_view(w).ends_with(e); };
    auto cut = [&](std::size_t n) { return w.substr(0, w.size() - n); };
    if (!pass(1, w, false) || hit) return out;
    // The stored form is searched only when glossaryHeadword changes the word, so an unchanged
    // word is never run through pass 1 twice.
    if (const std::u16string stored = glossaryHeadword(w); stored != w && (!pass(1, stored, false) || hit)) return out;
    // Pass 2 strips the first suffix that applies, checked in the order s, ing, ed. For example,
    // "walked" becomes "walk". "boxes" ends in s, so pass 2 tries "boxe" rather than using the -es
    // rule.
    if (ends(u"s")) { if (!pass(2, cut(1), true)) return out; }
    else if (ends(u"ing")) { if (!pass(2, cut(3), true)) return out; }
    else if (ends(u"ed")) { if (!pass(2, cut(2), true)) return out; }
    if (hit) return out;
    // The later passes run only while there is still no hit. Examples: "baked" becomes "bake",
    // "making" becomes "make", "boxes" becomes "box", and "cities" becomes "city".
    if (ends(u"ed") && (!pass(3, cut(1), true) || hit)) return out;
    if (ends(u"ing") && (!pass(4, cut(3) + u"e", true) || hit)) return out;
    if (ends(u"es") && (!pass(5, cut(2), true) || hit)) return out;
    if (ends(u"ies")) pass(6, cut(3) + u"y", true);
    return out;
}

// Puts each Lookup hit in the reference's "index/pass/key/entry" form by joining its fields with
// '|', and turns a raised Error into "error N", so both lists can be compared directly.
std::vector<std::string> indexedLookup(const GlossarySet& set, const std::u16string& w) {
    std::vector<std::string> out;
    try {
        Lookup(set, w, [&](const Hit& h) {
            std::u16string entry;
            for (std::size_t i = 0; i < h.fields.size(); ++i) entry += (i ? u"|" : u"") + h.fields[i];
            out.push_back(std::to_string(h.glossaryIndex) + "/" + std::to_string(h.pass) + "/" + toUtf8(h.searchKey) +
                          "/" + toUtf8(entry));
        });
    } catch (const Error& e) {
        out.push_back("error " + std::to_string(e.number()));
    }
    return out;
}

class Generator {
public:
    explicit Generator(unsigned seed) : rng_(seed) {}

    // Short words from a tiny alphabet so that collisions, case variants and
    // inflected forms are frequent.
    std::string word() {
        // The small alphabet includes the suffixes that the inflection passes strip, along with
        // umlauts, ß and a space.
        static const std::vector<std::string> pieces = {"a", "A", "b", "B", "ä", "Ä", "s", "S", "e", "d",
                                                        "ing", "es", "ies", "ed", " ", "ß"};
        std::string w;
        // n can be 0, so empty words and empty keys are generated as well.
        int n = pick(0, 4);
        for (int i = 0; i < n; ++i) w += pieces[pick(0, static_cast<int>(pieces.size()) - 1)];
        return w;
    }

    std::string noisyWord() {
        std::string w = word();
        // About one word in ten gets a '|' or '%' at its start or end, which makes keys and
        // headwords that cross the separators.
        if (pick(0, 9) == 0) w.insert(pick(0, static_cast<int>(w.size())) == 0 ? 0 : w.size(), pick(0, 1) ? "|" : "%");
        return w;
    }

    std::string glossary() {
        std::string t = pick(0, 5) == 0 ? "%" + word() : word();  // sometimes a headword-like title
        t += "|";
        t += pick(0, 2) ? "ENGLISH" : "GERMAN";
        int entries = pick(0, 30);
        for (int i = 0; i < entries; ++i) {
            t += "%" + noisyWord();
            int fields = pick(0, 4);  // sometimes short entries
            for (int f = 0; f < fields; ++f) t += "|" + word();
        }
        if (pick(0, 9) != 0) t += "%";  // sometimes unclosed
        return t;
    }

    // Both bounds are inclusive: pick(0, 9) gives one of ten values.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

private:
    std::mt19937 rng_;
};

TEST(IndexEquivalence, FindEntryMatchesTheScanOnGeneratedTexts) {
    Generator gen(12345);
    int found = 0;
    for (int g = 0; g < 400; ++g) {
        std::string plain = gen.glossary();
        std::u16string wide = fromUtf8(plain);
        // The same text is built in both storage forms, and both must agree with the scan of the
        // wide string.
        GlossaryText narrow = GlossaryText::fromBytes(CodePage::windows1252().narrow(wide), CodePage::windows1252());
        GlossaryText utf16 = GlossaryText::fromUtf16(wide);
        for (int k = 0; k < 60; ++k) {
            std::u16string key = fromUtf8(gen.noisyWord());
            std::size_t expected = referenceFind(wide, key);
            ASSERT_EQ(narrow.findEntry(key), expected) << plain << " key " << toUtf8(key);
            ASSERT_EQ(utf16.findEntry(key), expected) << plain << " key " << toUtf8(key);
            found += expected != GlossaryText::npos;
        }
    }
    EXPECT_GT(found, 1000);  // the generator must produce plenty of matches to compare
}

TEST(IndexEquivalence, LookupMatchesTheReferencePassesOnGeneratedSets) {
    Generator gen(777);
    int withHits = 0, withErrors = 0;
    for (int s = 0; s < 300; ++s) {
        std::vector<std::string> texts;
        // The count can be 0, which produces empty sets and so exercises the error 9 path.
        int n = gen.pick(0, 4);
        for (int i = 0; i < n; ++i) texts.push_back(gen.glossary());
        // The second argument is chosen at random, so both of its settings are compared against
        // the reference.
        GlossarySet set = test::makeSet(texts, gen.pick(0, 1) == 1);
        for (int k = 0; k < 40; ++k) {
            // An "s" is appended half the time so that pass 2 and the later inflection passes come
            // into play.
            std::u16string word = fromUtf8(gen.noisyWord() + (gen.pick(0, 1) ? "s" : ""));
            auto expected = referenceLookup(set, word);
            ASSERT_EQ(indexedLookup(set, word), expected) << "word " << toUtf8(word);
            // A list that ends in a line containing '/' ended on a hit; "error 5" and "error 9"
            // contain no '/', so they are counted in withErrors instead.
            withHits += !expected.empty() && expected.back().find('/') != std::string::npos;
            withErrors += !expected.empty() && expected.back().starts_with("error");
        }
    }
    // These floors make sure that both the hit path and the error path were actually compared.
    EXPECT_GT(withHits, 500);
    EXPECT_GT(withErrors, 50);
}

}  // namespace
}  // namespace qv
