// Finding installed dictionaries: the folders searched and what each listing shows.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/text.h"
#include "convert/find_dictionaries.h"
#include "dictionary_fixtures.h"
#include "temp_dir.h"

namespace qv::convert {
namespace {

// The two calls show the order of the folders: the two system folders first, then
// HOME/.stardict/dic, then XDG_DATA_HOME/stardict/dic, with HOME/.local/share/stardict/dic used
// when XDG_DATA_HOME is unset.
TEST(DictionaryFolders, SystemFoldersThenTheUsersOwn) {
    // Builds a getenv-like function in which an empty string means the variable is unset
    // (nullptr); home and xdg are captured by value, so the c_str pointers it returns stay valid
    // while the lambda lives.
    auto env = [](std::string home, std::string xdg) {
        return [home, xdg](const char* name) -> const char* {
            if (std::string(name) == "HOME") return home.empty() ? nullptr : home.c_str();
            if (std::string(name) == "XDG_DATA_HOME") return xdg.empty() ? nullptr : xdg.c_str();
            return nullptr;
        };
    };
    EXPECT_EQ(dictionaryFolders(env("/home/u", "/data")),
              (std::vector<std::string>{"/usr/share/dictd", "/usr/share/stardict/dic", "/home/u/.stardict/dic",
                                        "/data/stardict/dic"}));
    EXPECT_EQ(dictionaryFolders(env("/home/u", "")),
              (std::vector<std::string>{"/usr/share/dictd", "/usr/share/stardict/dic", "/home/u/.stardict/dic",
                                        "/home/u/.local/share/stardict/dic"}));
}

TEST(FindDictionaries, ListsDictdAndNestedStarDictWithCountsSizesAndErrors) {
    test::TempDir dictd, stardict;
    const std::vector<test::FixtureArticle> articles = {{"book", "book /b/\nBuch\n"}, {"house", "house /h/\nHaus\n"}};
    const std::string index = test::writeDictd(dictd.path(), "freedict-eng-deu", articles, "English - German", true);
    // The StarDict dictionary sits one folder down, in dict-sv, so listing must look into
    // subfolders to find it.
    std::filesystem::create_directories(stardict.path() + "dict-sv");
    const std::string ifo =
        test::writeStarDict(stardict.path() + "dict-sv/", "sv", articles, "Svenska ord", test::StarDictOptions{});
    // An index line without tabs: the dictionary is still listed, with an error instead of counts.
    dictd.write("broken.index", "no tabs here\n");
    dictd.write("broken.dict", "x");

    // The third folder does not exist, yet exactly three listings come back, so a missing folder
    // adds nothing and raises nothing.
    const auto found = findDictionaries({dictd.path(), stardict.path(), dictd.path() + "missing"});
    ASSERT_EQ(found.size(), 3u);
    // Sorted by name: "English-German", "Svenska ord", "broken".
    EXPECT_EQ(toUtf8(found[0].name), "English-German");
    EXPECT_EQ(found[0].path, index);
    EXPECT_EQ(found[0].format, DictionaryFormat::Dictd);
    EXPECT_EQ(found[0].entries, 2u);
    EXPECT_EQ(found[0].description, "English - German");
    EXPECT_EQ(found[0].glossaryFileName, "freedict-eng-deu.glossary");
    // The size is the index plus the compressed text, as stored on disk.
    EXPECT_EQ(found[0].bytes, std::filesystem::file_size(index) + std::filesystem::file_size(dictd.path() + "freedict-eng-deu.dict.dz"));
    EXPECT_TRUE(found[0].error.empty());

    EXPECT_EQ(toUtf8(found[1].name), "Svenska ord");
    EXPECT_EQ(found[1].path, ifo);
    EXPECT_EQ(found[1].format, DictionaryFormat::StarDict);
    EXPECT_EQ(found[1].entries, 2u);

    EXPECT_EQ(toUtf8(found[2].name), "broken");
    // The error names the index line that could not be read.
    EXPECT_NE(found[2].error.find("line 1"), std::string::npos) << found[2].error;
}

}  // namespace
}  // namespace qv::convert

namespace qv::convert {
namespace {

TEST(AnyDictionaryIn, SeesTheFilesFindDictionariesWouldList) {
    test::TempDir empty, dictd, nested, other;
    other.write("notes.txt", "x");
    other.write("deeper/still/sv.ifo", "x");  // two levels down: never listed
    // One byte of junk is enough, because an unreadable dictionary file still shows up as a
    // listing with an error.
    dictd.write("freedict-eng-deu.index", "x");
    nested.write("dict-sv/sv.ifo", "x");
    struct Case {
        std::vector<std::string> folders;
        bool any;
    };
    const Case cases[] = {
        {{}, false},
        {{empty.path(), empty.path() + "missing"}, false},
        {{other.path()}, false},
        {{empty.path(), dictd.path()}, true},
        {{nested.path()}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(anyDictionaryIn(c.folders), c.any) << (c.folders.empty() ? "" : c.folders.back());
        // Whatever the answer, it must match whether findDictionaries returns any listing for the
        // same folders.
        EXPECT_EQ(anyDictionaryIn(c.folders), !findDictionaries(c.folders).empty());
    }
}

}  // namespace
}  // namespace qv::convert
