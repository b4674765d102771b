/*
 * Checks how installedLanguages picks one tessdata folder and a Tesseract language list from the
 * wanted codes, and how tessdataFolders builds the folders it searches. The fixture's folders hold
 * one-byte files under model file names.
 */
#include "main/platform/x11/capture/tessdata_languages.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace qv::capture {
namespace {

class TessdataLanguagesTest : public ::testing::Test {
protected:
    // Two data folders with fake model files: Tesseract is not run here.
    void SetUp() override {
        // first holds eng, deu, fra and osd; second holds eng and spa. noEnglish has no eng, and
        // its ita file carries a .gz suffix.
        for (const char* code : {"eng", "deu", "fra", "osd"}) first.write(std::string(code) + ".traineddata", "x");
        for (const char* code : {"eng", "spa"}) second.write(std::string(code) + ".traineddata", "x");
        noEnglish.write("deu.traineddata", "x");
        noEnglish.write("ita.traineddata.gz", "x");
    }
    test::TempDir first, second, noEnglish;
};

TEST_F(TessdataLanguagesTest, InstalledLanguagesInOrderEnglishLast) {
    struct Case {
        std::vector<std::string> wanted;
        const char* languages;
    };
    // The order follows the wanted list and duplicates are dropped. eng is moved to the end, or
    // added when missing, so an empty list gives eng. With eng, deu, spa, ita, fra the first
    // folder is chosen; it lacks spa and ita, which leaves deu+fra+eng.
    for (const auto& c : {
             Case{{"eng"}, "eng"},
             Case{{}, "eng"},
             Case{{"eng", "deu"}, "deu+eng"},
             Case{{"fra", "deu", "eng"}, "fra+deu+eng"},
             Case{{"deu"}, "deu+eng"},  // English is always read
             Case{{"eng", "deu", "spa", "ita", "fra"}, "deu+fra+eng"},  // spa is in another folder
             Case{{"eng", "deu", "deu", "fra", "eng"}, "deu+fra+eng"},
             Case{{"eng", "", "../deu", "deu+fra", "osd"}, "osd+eng"},  // only whole file names of that folder
         }) {
        const TessdataLanguages found = installedLanguages(c.wanted, {first.bare(), second.bare()});
        EXPECT_EQ(found.folder, first.bare());
        EXPECT_EQ(found.languages, c.languages) << ::testing::PrintToString(c.wanted);
    }
}

// noEnglish is passed over although it has deu, and so is the missing folder. second comes next
// with eng, so only spa joins, and the deu of the later first folder is not used.
TEST_F(TessdataLanguagesTest, TheFirstFolderWithEnglishDataIsTaken) {
    const TessdataLanguages found =
        installedLanguages({"eng", "deu", "spa", "ita"}, {noEnglish.bare(), "/nonexistent/tessdata", second.bare(),
                                                          first.bare()});
    EXPECT_EQ(found.folder, second.bare());
    EXPECT_EQ(found.languages, "spa+eng");
}

TEST_F(TessdataLanguagesTest, NoFolderWithEnglishDataGivesNothing) {
    const TessdataLanguages found = installedLanguages({"eng", "deu"}, {noEnglish.bare(), "/nonexistent/tessdata"});
    EXPECT_EQ(found.folder, "");
    EXPECT_EQ(found.languages, "");
}

// A null or empty prefix gives the two default folders alone. A prefix is trimmed of its trailing
// slash and tried as given and with /tessdata, before the defaults.
TEST(TessdataFolders, PrefixFirstThenTheDebianFolders) {
    const std::vector<std::string> defaults{"/usr/share/tesseract-ocr/5/tessdata",
                                            "/usr/share/tesseract-ocr/4.00/tessdata"};
    EXPECT_EQ(tessdataFolders(nullptr), defaults);
    EXPECT_EQ(tessdataFolders(""), defaults);
    std::vector<std::string> withPrefix{"/opt/ocr", "/opt/ocr/tessdata"};
    withPrefix.insert(withPrefix.end(), defaults.begin(), defaults.end());
    EXPECT_EQ(tessdataFolders("/opt/ocr/"), withPrefix);
}

}  // namespace
}  // namespace qv::capture
