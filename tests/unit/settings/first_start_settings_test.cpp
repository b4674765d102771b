// A Config.ini that cannot be used is reported, naming the file and what is
// wrong, and the settings of a first start are used.
#include "main/settings/first_start_settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/text.h"
#include "main/settings/read_settings.h"
#include "temp_folder.h"

namespace qv {
namespace {

struct ConfigCase {
    const char* what;
    std::string bytes;       // the file's contents; "<folder>" makes a folder, "<missing>" nothing
    const char* problemHas;  // "" when the file is usable
};

class BrokenConfig : public ::testing::TestWithParam<ConfigCase> {};

// Gets the first-start state by running firstStartConfigText through ReadSettings, the same path a
// file's text takes, so comparisons use the reader's own results rather than hand-set fields.
SettingsState firstStartState(int voiceIndex) {
    SettingsState s;
    ReadSettings(s, configTextReader(fromUtf8(firstStartConfigText(voiceIndex))));
    return s;
}

TEST_P(BrokenConfig, IsReportedByNameAndTheFirstStartSettingsAreUsed) {
    const ConfigCase& c = GetParam();
    testing::TempFolder temp;
    const std::string path = temp.file("Config.ini");
    // The two marker strings are checked before writing, so one row can stand for a folder or for
    // an absent file instead of for file contents.
    if (c.bytes == "<folder>") std::filesystem::create_directory(path);
    else if (c.bytes != "<missing>") testing::writeBytes(path, c.bytes);

    SettingsState state;
    const std::string problem = toUtf8(readSettingsOrFirstStart(state, path, 3));
    // An empty problemHas marks the usable file. Its HookKey of Shift differs from the first
    // start's Ctrl, so a silent fallback to first-start settings would be caught.
    if (*c.problemHas == 0) {
        EXPECT_TRUE(problem.empty()) << c.what << ": " << problem;
        EXPECT_EQ(state.hookKey, kHookKeyShift) << c.what;  // the file's own value
        return;
    }
    // rfind with start position 0 can only match at the front, so this checks that the report
    // begins with the full path followed by a blank.
    EXPECT_EQ(problem.rfind("The settings file " + path + " ", 0), 0u) << problem;
    EXPECT_NE(problem.find(c.problemHas), std::string::npos) << c.what << ": " << problem;
    EXPECT_NE(problem.find("settings of a first start"), std::string::npos) << problem;
    // Voice index 3 was passed to readSettingsOrFirstStart, so the fallback state must carry that
    // index.
    EXPECT_EQ(state, firstStartState(3)) << c.what;
}

// Cases are named by index because gtest parameter names allow only letters, digits and
// underscores, and the what texts hold blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenConfig,
    ::testing::Values(
        ConfigCase{"usable", "[CaptureSettings]\nHookKey=Shift\n[VoiceSettings]\nSpeed=2\nEngine=0\n", ""},
        ConfigCase{"missing", "<missing>", "does not exist"},
        ConfigCase{"a folder", "<folder>", "does not exist or is a folder"},
        ConfigCase{"empty", "", "is empty"},
        ConfigCase{"blank lines", " \n\r\n\t", "is empty"},
        ConfigCase{"NUL bytes", std::string("[General]\0\0\0Language=English\n", 29), "holds NUL bytes"},
        ConfigCase{"garbage", "\x8f\x01\xff garbage {{{ no sections here", "has none of the sections"},
        ConfigCase{"keys without a section", "HookKey=Ctrl\nSpeed=0\nEngine=0\n", "has none of the sections"},
        ConfigCase{"speed not a number", "[VoiceSettings]\nSpeed=fast\nEngine=0\n",
                   "cannot be read at [VoiceSettings] Speed: Type mismatch (error 13)"},
        ConfigCase{"engine missing", "[VoiceSettings]\nSpeed=0\n",
                   "cannot be read at [VoiceSettings] Engine: Type mismatch (error 13)"},
        ConfigCase{"speed out of range", "[VoiceSettings]\nSpeed=99999\nEngine=0\n",
                   "cannot be read at [VoiceSettings] Speed: Overflow (error 6)"},
        ConfigCase{"too large", "[General]\n" + std::string(5 << 20, ';'), "larger than 4 MB"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Opening a FIFO for reading blocks until a writer appears, so the test only finishes if the file
// type is checked before any read.
TEST(BrokenConfig, AFifoIsReportedAtOnce) {
    testing::TempFolder temp;
    const std::string path = temp.file("Config.ini");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    SettingsState state;
    const std::string problem = toUtf8(readSettingsOrFirstStart(state, path, 0));
    EXPECT_NE(problem.find("is not a regular file"), std::string::npos) << problem;
    EXPECT_EQ(state, firstStartState(0));
}

TEST(FirstStartSettings, AreTheTriggerCtrlRightWithAutoCloseAndEnglish) {
    const SettingsState s = firstStartState(2);
    EXPECT_EQ(s.hookKey, kHookKeyCtrl);
    EXPECT_EQ(s.hookMouse, kHookMouseRight);
    EXPECT_TRUE(s.autoClose);
    EXPECT_FALSE(s.titleBarMode);
    EXPECT_EQ(s.language, u"English");
    EXPECT_EQ(s.voiceIndex, 2);
    EXPECT_EQ(s.anchorX, 270);
    EXPECT_FALSE(s.fixedLocation);
}

}  // namespace
}  // namespace qv
