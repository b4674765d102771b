/*
 * Tests how language pack files are listed from a folder, how names are matched against a
 * wildcard, and where the languages folder is looked for. The fixture gives the pack hooks that
 * record critical messages and count pending-event runs instead of showing or running anything, so
 * each test checks both the returned list and these side effects.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/text.h"
#include "main/language/language_pack.h"
#include "main/language/languages_folder.h"
#include "main/language/wildcard_match.h"
#include "temp_folder.h"

namespace qv {
namespace {

struct EnumFixture : ::testing::Test {
    EnumFixture() {
        LanguagePackHooks hooks;
        hooks.showCriticalMessage = [this](const std::u16string& text) { messages.push_back(toUtf8(text)); };
        hooks.processPendingEvents = [this] { ++eventRuns; };
        pack.setHooks(std::move(hooks));
    }

    std::u16string folderPath() const { return fromUtf8(temp.bare()); }

    testing::TempFolder temp;
    LanguagePack pack;
    std::vector<std::string> messages;
    int eventRuns = 0;
};

TEST_F(EnumFixture, ListsMatchingNormalFilesInNameOrderIgnoringCase) {
    // Of these six names only three regular .lpk files qualify; .hidden.lpk is dropped even though
    // ".lpk" matches "*.lpk" in the wildcard test, and Folder.lpk is dropped because it is a
    // folder.
    for (const char* name : {"Turkish.lpk", "english.lpk", "GERMAN.LPK", "readme.txt", "French.lpk.bak", ".hidden.lpk"}) {
        temp.write(name, "[frmMain]\n");
    }
    std::filesystem::create_directory(temp.file("Folder.lpk"));

    std::u16string folder = folderPath();
    EXPECT_EQ(pack.EnumLanguagePacks(folder, u"*.lpk"), u"english.lpk|GERMAN.LPK|Turkish.lpk");
    EXPECT_EQ(folder, folderPath() + u"/");  // the caller's folder gains the separator
    EXPECT_EQ(eventRuns, 2);                 // events run between names
    EXPECT_TRUE(messages.empty());

    // The second entry point lists the same way; ? stands for exactly one character.
    EXPECT_EQ(pack.EnumeraPacotesdeLinguagem(folder, u"?urkish.*"), u"Turkish.lpk");
    EXPECT_EQ(folder, folderPath() + u"/");  // a folder that ends with "/" keeps it
}

TEST_F(EnumFixture, OneMatchHasNoSeparatorAndNoMatchIsEmpty) {
    temp.write("English.lpk", "");
    temp.write("notes.txt", "");
    std::u16string folder = folderPath() + u"/";
    EXPECT_EQ(pack.EnumLanguagePacks(folder, u"*.lpk"), u"English.lpk");
    EXPECT_EQ(pack.EnumLanguagePacks(folder, u"*.ini"), u"");
    // With a single name there is no gap between names, so events never run.
    EXPECT_EQ(eventRuns, 0);
}

TEST_F(EnumFixture, MissingFolderShowsAMessageAndGivesEmpty) {
    std::u16string folder = folderPath() + u"/Languages";
    EXPECT_EQ(pack.EnumLanguagePacks(folder, u"*.lpk"), u"");
    // The message is the folder as passed followed by " doesn't exist.", and a missing folder
    // gains no separator.
    EXPECT_EQ(messages, std::vector<std::string>{toUtf8(folderPath()) + "/Languages doesn't exist."});
    EXPECT_EQ(folder, folderPath() + u"/Languages");  // unchanged

    temp.write("file", "");
    std::u16string notAFolder = fromUtf8(temp.file("file"));
    EXPECT_EQ(pack.EnumLanguagePacks(notAFolder, u"*"), u"");
    EXPECT_EQ(messages.size(), 2u);
}

struct WildcardCase {
    std::u16string name, pattern;
    bool matches;
};

TEST(Wildcard, MatchesLikeFileSearches) {
    // Matching covers the whole name and ignores letter case, also for non-ASCII letters; * may
    // match nothing, so ".lpk" matches "*.lpk" while "lpk" lacks the dot and does not.
    const WildcardCase cases[] = {
        {u"English.lpk", u"*.lpk", true},   {u"ENGLISH.LPK", u"*.lpk", true},  {u"English.lpkx", u"*.lpk", false},
        {u"English.lpk", u"*", true},       {u"a.b.lpk", u"*.lpk", true},      {u".lpk", u"*.lpk", true},
        {u"Türkçe.lpk", u"TÜRKÇE.*", true}, {u"ab", u"a?", true},              {u"a", u"a?", false},
        {u"abc", u"a*c*", true},            {u"abcd", u"a*c", false},          {u"", u"*", true},
        {u"lpk", u"*.lpk", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(matchesWildcard(c.name, c.pattern), c.matches) << toUtf8(c.name) << " vs " << toUtf8(c.pattern);
    }
}

TEST(LanguagesFolderTest, BesideTheProgramElseTheInstalledShareFolder) {
    testing::TempFolder temp;
    const std::u16string root = fromUtf8(temp.bare());
    std::filesystem::create_directories(temp.file("bin"));

    // Order of choice: <dir>/Languages/ if it exists, else the share folder reached through
    // <dir>/.., else <dir>/Languages/ even when missing; a trailing "/" on the input is not
    // doubled.
    EXPECT_EQ(LanguagesFolder(root + u"/bin"), root + u"/bin/Languages/");  // neither exists

    std::filesystem::create_directories(temp.file("share/quorvane/Languages"));
    EXPECT_EQ(LanguagesFolder(root + u"/bin/"), root + u"/bin/../share/quorvane/Languages/");

    std::filesystem::create_directories(temp.file("bin/Languages"));
    EXPECT_EQ(LanguagesFolder(root + u"/bin"), root + u"/bin/Languages/");

    EXPECT_EQ(LanguagePackFile(u"/opt/q/Languages/", u"Turkish"), u"/opt/q/Languages/Turkish.lpk");
}

}  // namespace
}  // namespace qv
