/*
 * Tests GlossaryText, which holds a glossary body either as one byte per character in a code page
 * or as UTF-16. The tests cover its size, its conversion back to UTF-16, substrings, character
 * search from a position, and findEntry, which finds the first case-insensitive "%key|" headword.
 * Each FindEntry case runs on both storage forms, so the two forms must give the same positions.
 */
#include "main/glossary/glossary_text.h"

#include <gtest/gtest.h>

#include "common/text.h"

namespace qv {
namespace {

// Goes UTF-8 to UTF-16, then to Windows-1252 bytes, and wraps those bytes with the same code page,
// which gives the one-byte form of the text.
GlossaryText ansiText(const std::string& utf8) {
    return GlossaryText::fromBytes(CodePage::windows1252().narrow(fromUtf8(utf8)), CodePage::windows1252());
}

TEST(GlossaryText, CodePageTextKeepsOneBytePerCharacter) {
    const std::string plain = "Deutsch-Englisch|GERMAN%Öl|oil||%Straße|street||%";
    GlossaryText text = ansiText(plain);
    EXPECT_FALSE(text.isUtf16());
    EXPECT_EQ(text.size(), fromUtf8(plain).size());
    EXPECT_EQ(text.toString(), fromUtf8(plain));
    // Positions count characters, not UTF-8 bytes: "Deutsch-Englisch|GERMAN%" is 24 characters, so
    // Ö is at index 24.
    EXPECT_EQ(text.substr(24, 2), u"Öl");
    // Allows about one byte per character plus 1024 bytes of slack, which is below the two bytes
    // per character that UTF-16 storage would need.
    EXPECT_LT(text.memoryBytes(), text.size() * 2 + 1024);
}

TEST(GlossaryText, FindsCharactersFromAPosition) {
    GlossaryText text = ansiText("a|b€%c");
    EXPECT_EQ(text.find(u'|'), 1u);
    // € is a single Windows-1252 byte, so it takes one index, 3, like the ASCII characters around
    // it.
    EXPECT_EQ(text.find(u'€'), 3u);
    // The only '%' is at index 4, so a search that starts at 5 misses it.
    EXPECT_EQ(text.find(u'%', 5), GlossaryText::npos);
    EXPECT_EQ(text.find(u'\u4E00'), GlossaryText::npos);  // not in the code page
}

// One findEntry case: a test name, a UTF-8 glossary text, the key, and the expected index of the
// '%' that opens the match, or npos.
struct EntryCase {
    const char* name;
    std::string text;
    std::u16string key;
    std::size_t position;
};

class FindEntry : public testing::TestWithParam<EntryCase> {};

TEST_P(FindEntry, FindsTheFirstPercentKeyBarPattern) {
    EXPECT_EQ(ansiText(GetParam().text).findEntry(GetParam().key), GetParam().position);
    EXPECT_EQ(GlossaryText::fromUtf16(fromUtf8(GetParam().text)).findEntry(GetParam().key), GetParam().position);
}

constexpr std::size_t npos = GlossaryText::npos;

// In "simple", the characters "T|E%cat|Katze||" take indexes 0 to 14, so the '%' before dog is at
// 15. A match may run across a field bar ("a|b") or contain a '%' ("x%y"), but "%x%" is no match
// for x. An empty key matches the first "%|", and a title that starts with '%' can match at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindEntry,
    testing::Values(EntryCase{"simple", "T|E%cat|Katze||%dog|Hund||%", u"dog", 15},
                    EntryCase{"case", "T|E%cat|Katze||%DOG|Hund||%", u"dOg", 15},
                    EntryCase{"first_of_two", "T|E%dog|1||%Dog|2||%", u"DOG", 3},
                    EntryCase{"prefix_is_no_match", "T|E%doggy|x||%", u"dog", npos},
                    EntryCase{"suffix_is_no_match", "T|E%hotdog|x||%", u"dog", npos},
                    EntryCase{"empty_key", "T|E%a|x||%|y||%", u"", 9},
                    EntryCase{"key_with_bar", "T|E%a|b|c|d%", u"a|b", 3},
                    EntryCase{"key_with_percent", "T|E%x%y|1|2|3%", u"x%y", 3},
                    EntryCase{"headword_cut_by_percent", "T|E%x%y|1|2|3%", u"x", npos},
                    EntryCase{"in_title", "%T|E%a|b||%", u"t", 0},
                    EntryCase{"no_closing_bar", "T|E%dog", u"dog", npos},
                    EntryCase{"no_entries", "T|E", u"dog", npos},
                    EntryCase{"umlaut_case", "T|E%ÄRGER|x||%", u"ärger", 3}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv
