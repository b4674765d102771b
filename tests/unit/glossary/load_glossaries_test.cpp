/*
 * Tests LoadGlossaries, which reads the map file in a data folder and opens the glossaries it
 * lists in map order. It passes each text through a Decipherer made by the given factory and fills
 * the parallel lists of map entries, titles, language tags and texts in a GlossarySet. DataFolder
 * writes the map and glossary files, and plainCipher supplies a decipherer that can count how many
 * are made. The cases cover map parsing, code-page and UTF-16 glossaries, how a failing glossary
 * stops the pass, the limit on entry count, and that a reload replaces the earlier set.
 */
#include "main/glossary/load_glossaries.h"

#include <gtest/gtest.h>

#include "common/error.h"
#include "glossary_fixture.h"

namespace qv {
namespace {

using test::ansi;
using test::DataFolder;
using test::plainCipher;
using test::utf16WithBom;

const std::string kEnglishGerman = "English-German|ENGLISH%book|Buch|noun|%house|Haus||%";
const std::string kGermanEnglish = "German-English|GERMAN%Buch|book|||%";

std::vector<std::string> utf8(const std::vector<std::u16string>& list) {
    std::vector<std::string> out;
    for (const auto& s : list) out.push_back(toUtf8(s));
    return out;
}

// Returns 0 when f raises no Error, so 0 stands for success in the expectations.
int errorNumberOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.number();
    }
    return 0;
}

struct MapCase {
    const char* name;
    std::string map;
    std::vector<std::string> titles;
};

class MapParsing : public testing::TestWithParam<MapCase> {};

TEST_P(MapParsing, LoadsTheListedGlossariesInMapOrder) {
    DataFolder folder;
    folder.glossary("en.glossary", kEnglishGerman);
    folder.glossary("de.glossary", kGermanEnglish);
    folder.map(GetParam().map);
    GlossarySet set;
    LoadGlossaries(set, folder.path(), plainCipher());
    EXPECT_EQ(utf8(set.titles), GetParam().titles);
    EXPECT_EQ(set.texts.size(), set.languageTags.size());
}

// Each entry ends at a '|': the text after the last bar is never opened, and the first blank entry
// ends the list. Surrounding spaces and a trailing line break are ignored. An empty map or an
// empty first line still leaves one empty title.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapParsing,
    testing::Values(
        MapCase{"two_entries", "data\\en.glossary|data\\de.glossary|", {"English-German", "German-English"}},
        MapCase{"order_follows_map", "data\\de.glossary|data\\en.glossary|", {"German-English", "English-German"}},
        MapCase{"element_after_last_bar_never_opened", "data\\en.glossary|data\\de.glossary", {"English-German"}},
        MapCase{"spaces_around_entry_ignored", "  data\\en.glossary |", {"English-German"}},
        MapCase{"forward_slash_entry", "data/de.glossary|", {"German-English"}},
        MapCase{"blank_entry_ends_list", "data\\en.glossary|   |data\\de.glossary|", {"English-German"}},
        MapCase{"leading_bar_loads_nothing", "|data\\en.glossary|", {}},
        MapCase{"trailing_line_break_ignored", "data\\en.glossary|\r\n", {"English-German"}},
        MapCase{"empty_map", "", {""}},
        MapCase{"first_line_empty", "\r\ndata\\en.glossary|", {""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadGlossaries, KeepsTheFourListsParallel) {
    DataFolder folder;
    folder.glossary("en.glossary", kEnglishGerman);
    folder.glossary("de.glossary", kGermanEnglish);
    folder.map("data\\en.glossary|data\\de.glossary|");
    GlossarySet set;
    LoadGlossaries(set, folder.path(), plainCipher());
    // The piece after the last bar is stored as a map entry even though it is never opened, so two
    // glossaries give three map entries.
    EXPECT_EQ(utf8(set.mapEntries), (std::vector<std::string>{"data\\en.glossary", "data\\de.glossary", ""}));
    // A tag is the seven characters after the title's bar: "GERMAN" has only six, so its tag takes
    // the following '%' too.
    EXPECT_EQ(utf8(set.languageTags), (std::vector<std::string>{"ENGLISH", "GERMAN%"}));
    ASSERT_EQ(set.texts.size(), 2u);
    EXPECT_EQ(toUtf8(set.texts[0].toString()), kEnglishGerman);
}

TEST(LoadGlossaries, ShortLanguageNameRunsIntoTheFirstHeadword) {
    DataFolder folder;
    folder.glossary("x.glossary", "A-B|EN%cat|Katze|||%");
    folder.map("data\\x.glossary|");
    GlossarySet set;
    LoadGlossaries(set, folder.path(), plainCipher());
    // With a two-letter name, the seven-character tag runs on into "%cat|".
    EXPECT_EQ(set.languageTags, std::vector<std::u16string>{u"EN%cat|"});
}

TEST(LoadGlossaries, Utf16GlossaryGivesTheSameTitleTagAndEntriesAsAnsi) {
    const std::string plain = "Français-Deutsch|FRENCH%élève|Schüler|||%";
    DataFolder folder;
    folder.glossary("ansi.glossary", ansi(plain));
    folder.glossary("wide.glossary", utf16WithBom(plain));
    folder.map("data\\ansi.glossary|data\\wide.glossary|");
    GlossarySet set;
    LoadGlossaries(set, folder.path(), plainCipher());
    ASSERT_EQ(set.titles.size(), 2u);
    EXPECT_EQ(set.titles[0], u"Français-Deutsch");
    EXPECT_EQ(set.titles[1], set.titles[0]);
    EXPECT_EQ(set.languageTags[1], set.languageTags[0]);
    EXPECT_TRUE(set.texts[1].isUtf16());
    // The UTF-16 text keeps its byte order mark as a leading U+FEFF, yet the title and tag come
    // out the same as in the code-page copy.
    EXPECT_EQ(set.texts[1].toString(), u"\uFEFF" + set.texts[0].toString());
}

TEST(LoadGlossaries, CodePageTextStartingWithBarLoadsWithAnEmptyTitle) {
    DataFolder folder;
    folder.glossary("untitled.glossary", "|ENGLISH%book|Buch%");
    folder.map("data\\untitled.glossary|");
    GlossarySet set;
    LoadGlossaries(set, folder.path(), plainCipher());
    EXPECT_EQ(utf8(set.titles), std::vector<std::string>{""});
    EXPECT_EQ(utf8(set.languageTags), std::vector<std::string>{"ENGLISH"});
    ASSERT_EQ(set.texts.size(), 1u);
    // "|ENGLISH%book" puts the '%' before book at index 8, since the title is empty.
    EXPECT_EQ(set.texts[0].findEntry(u"book"), 8u);
}

TEST(LoadGlossaries, EveryByteValueSurvivesLoading) {
    std::string body;
    // All byte values except the two separators and 0xFF go into one entry, and the whole text
    // must narrow back to the same bytes.
    for (int b = 0; b < 256; ++b)
        if (b != '%' && b != '|' && b != 0xFF) body += static_cast<char>(b);
    const std::string plain = "T|ENGLISH%w|" + body + "||%";
    DataFolder folder;
    folder.glossary("bytes.glossary", plain);
    folder.map("data\\bytes.glossary|");
    GlossarySet set;
    LoadGlossaries(set, folder.path(), plainCipher());
    EXPECT_EQ(CodePage::windows1252().narrow(set.texts[0].toString()), plain);
}

// A pass makes exactly one decipherer for all its glossaries; a map that lists none makes none, so
// created stays at 1.
TEST(LoadGlossaries, CreatesOneCipherPerPassAndNoneWithoutGlossaries) {
    DataFolder folder;
    folder.glossary("en.glossary", kEnglishGerman);
    folder.glossary("de.glossary", kGermanEnglish);
    int created = 0;
    GlossarySet set;
    folder.map("data\\en.glossary|data\\de.glossary|");
    LoadGlossaries(set, folder.path(), plainCipher(&created));
    EXPECT_EQ(created, 1);
    folder.map("");
    LoadGlossaries(set, folder.path(), plainCipher(&created));
    EXPECT_EQ(created, 1);
}

// The recorder captures what LoadGlossaries hands the decipherer: a fixed password, and the file's
// bytes widened through Windows-1252, where 0x80 becomes U+20AC.
TEST(LoadGlossaries, PassesTheFixedPasswordAndTheWidenedBytes) {
    struct Recorder : Decipherer {
        std::u16string* text;
        std::u16string* password;
        std::u16string decryptString(const std::u16string& t, const std::u16string& p) override {
            *text = t;
            *password = p;
            return t;
        }
    };
    std::u16string text, password;
    DataFolder folder;
    folder.glossary("en.glossary", "T\x80|ENGLISH%");
    folder.map("data\\en.glossary|");
    GlossarySet set;
    LoadGlossaries(set, folder.path(), [&] {
        auto r = std::make_unique<Recorder>();
        r->text = &text;
        r->password = &password;
        return std::unique_ptr<Decipherer>(std::move(r));
    });
    EXPECT_EQ(password, u"Copper kettles hum at dusk");
    EXPECT_EQ(text, u"T\u20AC|ENGLISH%");
}

struct FailureCase {
    const char* name;
    std::string secondGlossary;  // bytes of the second listed file; "<missing>" for none
    int number;
};

class FailingGlossary : public testing::TestWithParam<FailureCase> {};

// A failing second glossary leaves an empty title, an empty tag and an empty text in its slot, and
// de.glossary after it is never loaded. In the first text, "English-German|ENGLISH" takes indexes
// 0 to 21, so the '%' before book is at 22.
TEST_P(FailingGlossary, StopsThePassAtThatGlossaryAndKeepsTheOnesBefore) {
    DataFolder folder;
    folder.glossary("en.glossary", kEnglishGerman);
    if (GetParam().secondGlossary != "<missing>") folder.glossary("bad.glossary", GetParam().secondGlossary);
    folder.glossary("de.glossary", kGermanEnglish);
    folder.map("data\\en.glossary|data\\bad.glossary|data\\de.glossary|");
    GlossarySet set;
    EXPECT_EQ(errorNumberOf([&] { LoadGlossaries(set, folder.path(), plainCipher()); }), GetParam().number);
    EXPECT_EQ(utf8(set.titles), (std::vector<std::string>{"English-German", ""}));
    EXPECT_EQ(utf8(set.languageTags), (std::vector<std::string>{"ENGLISH", ""}));
    ASSERT_EQ(set.texts.size(), 2u);
    EXPECT_TRUE(set.texts[1].empty());
    EXPECT_EQ(set.texts[0].findEntry(u"book"), 22u);
}

// A UTF-16 file whose bar comes right after the byte order mark fails with InvalidCall, whereas a
// code-page file that starts with a bar loads with an empty title.
INSTANTIATE_TEST_SUITE_P(Cases, FailingGlossary,
                         testing::Values(FailureCase{"missing_file", "<missing>", err::FileNotFound},
                                         FailureCase{"empty_file", "", err::InputPastEnd},
                                         FailureCase{"no_bar", "just a title", err::InvalidCall},
                                         FailureCase{"utf16_bar_right_after_bom", utf16WithBom("|ENGLISH%"),
                                                     err::InvalidCall}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoadGlossaries, MissingMapFileChangesNothing) {
    DataFolder folder;
    folder.glossary("en.glossary", kEnglishGerman);
    folder.map("data\\en.glossary|");
    GlossarySet set;
    LoadGlossaries(set, folder.path(), plainCipher());
    std::filesystem::remove(folder.path() + "dbMap.mp");
    // A map that cannot be read raises FileNotFound and leaves the earlier set as it was.
    EXPECT_EQ(errorNumberOf([&] { LoadGlossaries(set, folder.path(), plainCipher()); }), err::FileNotFound);
    EXPECT_EQ(utf8(set.titles), std::vector<std::string>{"English-German"});
    EXPECT_EQ(set.texts.size(), 1u);
}

TEST(LoadGlossaries, CipherFailureReachesTheCallerUnchanged) {
    struct Failing : Decipherer {
        std::u16string decryptString(const std::u16string&, const std::u16string&) override {
            raise(err::ObjectDefined, u"Error during CryptDecrypt.");
        }
    };
    DataFolder folder;
    folder.glossary("en.glossary", kEnglishGerman);
    folder.map("data\\en.glossary|");
    GlossarySet set;
    try {
        LoadGlossaries(set, folder.path(), [] { return std::unique_ptr<Decipherer>(new Failing); });
        FAIL() << "no error";
    } catch (const Error& e) {
        // The number and description that the decipherer raised reach the caller as they were.
        EXPECT_EQ(e.number(), static_cast<std::int32_t>(0x80040000u));
        EXPECT_EQ(e.description(), u"Error during CryptDecrypt.");
    }
}

TEST(LoadGlossaries, MoreThan32768MapEntriesOverflowBeforeAnyGlossaryIsRead) {
    DataFolder folder;
    int created = 0;
    GlossarySet set;
    std::string map;
    for (int i = 0; i < 32769; ++i) map += "data\\en.glossary|";  // 32769 entries
    folder.map(map);
    EXPECT_EQ(errorNumberOf([&] { LoadGlossaries(set, folder.path(), plainCipher(&created)); }), err::Overflow);
    // The overflow is raised while the map is split, before any decipherer is made or any map
    // entry is stored.
    EXPECT_EQ(created, 0);
    EXPECT_TRUE(set.mapEntries.empty());

    // Exactly 32768 entries fit (indexes 0 to 32767); the first, blank, ends the list.
    folder.map(std::string(32768, '|'));
    EXPECT_EQ(errorNumberOf([&] { LoadGlossaries(set, folder.path(), plainCipher(&created)); }), 0);
    // 32768 bars give 32769 map entries, because the piece after the last bar is stored too.
    EXPECT_EQ(set.mapEntries.size(), 32769u);
    folder.map(std::string(32769, '|'));
    EXPECT_EQ(errorNumberOf([&] { LoadGlossaries(set, folder.path(), plainCipher(&created)); }), err::Overflow);
}

// A load that finds no glossary replaces the earlier set, so glossaries the
// user removed are no longer searched.
TEST(LoadGlossaries, ReloadReplacesTheSetWhollyEvenWhenItLoadsNothing) {
    DataFolder folder;
    folder.glossary("en.glossary", kEnglishGerman);
    folder.glossary("de.glossary", kGermanEnglish);
    GlossarySet set;
    folder.map("data\\en.glossary|data\\de.glossary|");
    LoadGlossaries(set, folder.path(), plainCipher());
    folder.map("data\\de.glossary|");
    LoadGlossaries(set, folder.path(), plainCipher());
    EXPECT_EQ(utf8(set.titles), std::vector<std::string>{"German-English"});
    EXPECT_EQ(set.texts.size(), 1u);

    // Each round first loads de.glossary, using the map left from before, and then loads a map
    // that opens nothing. Both an empty map and a leading bar must leave the texts and tags empty.
    for (const char* nothing : {"", "|data\\de.glossary|"}) {
        LoadGlossaries(set, folder.path(), plainCipher());
        folder.map(nothing);
        LoadGlossaries(set, folder.path(), plainCipher());
        EXPECT_TRUE(set.texts.empty()) << nothing;
        EXPECT_TRUE(set.languageTags.empty()) << nothing;
        folder.map("data\\de.glossary|");
    }
}

TEST(LoadGlossaries, MapFileInTheCodePageIsReadWhenNotUtf8) {
    DataFolder folder;
    folder.glossary("caf\xC3\xA9.glossary", kGermanEnglish);  // the file name on disk is UTF-8
    folder.map("data\\caf\xE9.glossary|");                   // the map in Windows-1252
    GlossarySet set;
    // The map's é is a single Windows-1252 byte, not valid UTF-8, yet it must resolve to the file
    // whose name is stored on disk as UTF-8.
    LoadGlossaries(set, folder.path(), plainCipher());
    EXPECT_EQ(utf8(set.titles), std::vector<std::string>{"German-English"});
}

}  // namespace
}  // namespace qv
