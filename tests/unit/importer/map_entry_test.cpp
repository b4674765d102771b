#include "import/map_entry.h"

#include <gtest/gtest.h>

#include "common/error.h"

namespace qv::importer {
namespace {

struct Case {
    const char16_t* map;
    const char16_t* expected;  // nullptr: unchanged (already listed)
};

class MapTextTest : public ::testing::TestWithParam<Case> {};

TEST_P(MapTextTest, AddsTheEntryWhereTheListEnds) {
    const auto text = mapTextWithEntry(GetParam().map, mapEntryFor(u"new.glossary"));
    if (GetParam().expected == nullptr) {
        EXPECT_FALSE(text.has_value());
    } else {
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, GetParam().expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MapTextTest,
    ::testing::Values(
        Case{u"", u"data\\new.glossary|"},
        Case{u"data\\a.glossary|", u"data\\a.glossary|data\\new.glossary|"},
        Case{u"data\\a.glossary|data\\b.glossary|", u"data\\a.glossary|data\\b.glossary|data\\new.glossary|"},
        // Already listed anywhere, exactly: unchanged.
        Case{u"data\\new.glossary|", nullptr}, Case{u"data\\a.glossary|data\\new.glossary|", nullptr},
        // Case matters: a listed "New.glossary" is another file.
        Case{u"data\\New.glossary|", u"data\\New.glossary|data\\new.glossary|"},
        // A trailing line break stays last, where it is never read as an entry.
        Case{u"data\\a.glossary|\r\n", u"data\\a.glossary|data\\new.glossary|\r\n"},
        // Blanks and line breaks alone list nothing.
        Case{u"\n", u"data\\new.glossary|\n"}, Case{u"  ", u"data\\new.glossary|  "},
        // Text after the last "|" is never opened; it stays after the new entry.
        Case{u"data\\a.glossary|data\\half", u"data\\a.glossary|data\\new.glossary|data\\half"},
        // A blank element ends the list: the entry goes before it to be read.
        Case{u"data\\a.glossary| |data\\c.glossary|", u"data\\a.glossary|data\\new.glossary| |data\\c.glossary|"}));

TEST(MapEntry, IsDataFolderNameAndBar) { EXPECT_EQ(mapEntryFor(u"x y.glossary"), u"data\\x y.glossary|"); }

TEST(MappableName, RefusesNamesTheMapCannotHold) {
    for (const char16_t* name : {u"", u"a|b.glossary", u"a\\b.glossary", u"a\nb", u" lead.glossary", u"trail.glossary "}) {
        try {
            requireMappableName(name);
            ADD_FAILURE() << "accepted a bad name";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), 52);
        }
    }
    EXPECT_NO_THROW(requireMappableName(u"Englisch – Deutsch (groß).glossary"));
}

}  // namespace
}  // namespace qv::importer
