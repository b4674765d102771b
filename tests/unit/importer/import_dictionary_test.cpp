// The importer given a dictd or StarDict dictionary: converted, then
// installed like a glossary; one that cannot be converted is refused before
// the running program is closed.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "common/files.h"
#include "dictionary_fixtures.h"
#include "importer/run_importer.h"
#include "temp_dir.h"

namespace qv::importer {
namespace {

// Records each desktop call by name, in order, so one EXPECT_EQ can compare the whole sequence;
// message texts are kept apart for checks on wording.
class Desktop final : public ImporterDesktop {
public:
    // The window id is not recorded here, only that a close happened and where it fell in the
    // sequence.
    void closeRunningProgram(std::uint32_t) override { calls.push_back("close"); }
    void showMessage(MessageIcon icon, const std::u16string&, const std::u16string& text) override {
        calls.push_back(icon == MessageIcon::Critical ? "critical box" : "information box");
        texts.push_back(text);
    }
    void startMainProgram() override { calls.push_back("start"); }
    std::vector<std::string> calls;
    std::vector<std::u16string> texts;
};

using Calls = std::vector<std::string>;

// Both translations carry a <neut> tag, which the converted glossaries are expected to show as
// "(n)".
const std::vector<test::FixtureArticle> kArticles = {{"book", "book /b/\nBuch <neut>\n"},
                                                     {"house", "house /h/\nHaus <neut>\n"}};

class ImportDictionary : public ::testing::Test {
protected:
    void SetUp() override {
        data = temp.path() + "Quorvane/";
        std::filesystem::create_directories(data + "data");
        // The map starts with one entry, so a test can see imports appended after it and a refused
        // import leave it unchanged.
        temp.write("Quorvane/dbMap.mp", "data\\old.glossary|");
        std::filesystem::create_directories(temp.path() + "dic");
    }
    std::string map() const { return readAllBytes(data + "dbMap.mp"); }

    test::TempDir temp;
    std::string data;
    Desktop desktop;
};

TEST_F(ImportDictionary, DictdAndStarDictAreConvertedAndInstalled) {
    const std::string index = test::writeDictd(temp.path() + "dic/", "freedict-eng-deu", kArticles, "", true);
    const std::string ifo = test::writeStarDict(temp.path() + "dic/", "mydict", kArticles, "English-German", {});

    // The dictd index path is passed in quotes and the StarDict .ifo path without them, so both
    // command-line forms reach the conversion.
    EXPECT_EQ(runImporter("\"" + index + "\"", data, desktop, CodePage::windows1252()), ImporterOutcome::Imported);
    EXPECT_EQ(runImporter(ifo, data, desktop, CodePage::windows1252()), ImporterOutcome::Imported);
    // Each successful import closes, reports and restarts in that order, once per run.
    EXPECT_EQ(desktop.calls, (Calls{"close", "information box", "start", "close", "information box", "start"}));
    // Entries are appended in import order, each named after the dictionary file's base name with
    // a .glossary extension.
    EXPECT_EQ(map(), "data\\old.glossary|data\\freedict-eng-deu.glossary|data\\mydict.glossary|");
    for (const char* name : {"freedict-eng-deu.glossary", "mydict.glossary"}) {
        const auto g = test::readGlossary(readAllBytes(data + "data/" + name));
        // Both conversions must give the same title and the same rendering of the tagged
        // translation.
        EXPECT_EQ(g.title, "English-German") << name;
        EXPECT_EQ(g.fields.at("house")[0], "Haus (n)") << name;
    }
}

TEST_F(ImportDictionary, UnconvertibleDictionaryIsRefusedBeforeClosing) {
    // An index with no article file beside it cannot be converted.
    const std::string index = temp.write("dic/broken.index", "book\tA\tB\n");  // no broken.dict beside it
    EXPECT_EQ(runImporter(index, data, desktop, CodePage::windows1252()), ImporterOutcome::ImportFailed);
    // No "close" appears, because the conversion fails before the running program is touched; the
    // main program is still started.
    EXPECT_EQ(desktop.calls, (Calls{"critical box", "start"}));
    const std::u16string expected = u"The dictionary cannot be converted: ";
    // An rfind at position 0 returns 0 only when the text starts with the prefix; the conversion's
    // own reason follows it.
    EXPECT_EQ(desktop.texts[0].rfind(expected, 0), 0u);
    EXPECT_NE(desktop.texts[0].find(u"broken.index: no article file"), std::u16string::npos);
    // A refused dictionary adds no map entry and leaves no glossary file behind.
    EXPECT_EQ(map(), "data\\old.glossary|");
    EXPECT_FALSE(fileExists(data + "data/broken.glossary"));
}

}  // namespace
}  // namespace qv::importer
