/*
 * Checks Config.ini in the data folder. Before each test the fixture points the global data folder
 * at a fresh temporary folder. The tests cover which keys share a name, the layout of sections,
 * the 254-character limit on reads, and failing writes. When a write fails, the old file stays
 * byte for byte and no temporary file is left. To get a full disk, one test writes in a forked
 * child whose file-size limit is tiny.
 */
#include "main/settings/config_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "main/settings/config_keys.h"
#include "main/settings/data_folder.h"
#include "temp_folder.h"

namespace qv {
namespace {

using namespace config;
using qv::testing::readBytes;
using qv::testing::TempFolder;
using qv::testing::writeBytes;

class ConfigFile : public ::testing::Test {
protected:
    // The data folder is global state that every later config call reads, so it must be set before
    // each test.
    void SetUp() override { setDataFolder(dir.folder()); }
    std::string path() const { return dir.file("Config.ini"); }

    // Names of everything in the data folder.
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.folder())) names.push_back(e.path().filename());
        return names;
    }

    TempFolder dir;
};

// kSpeedWritten and kSpeed both resolve to the key "speed", as the file content below shows.
TEST_F(ConfigFile, SpeedWrittenByTheDialogIsTheSpeedReadByTheProgram) {
    ASSERT_TRUE(WriteConfigValue(kVoiceSettings, kSpeedWritten, u"-4"));
    EXPECT_EQ(ReadConfigValue(kVoiceSettings, kSpeed), u"-4");
    ASSERT_TRUE(WriteConfigValue(kVoiceSettings, kSpeed, u"7"));  // same key, not a second one
    EXPECT_EQ(readBytes(path()), "[VoiceSettings]\nspeed=7\n");
}

TEST_F(ConfigFile, MissingFileReadsEmptyAndIsNotCreatedByReading) {
    // Missing files read as empty strings.
    EXPECT_EQ(ReadConfigValue(kGeneral, kWindowLocation), u"");
    EXPECT_FALSE(std::filesystem::exists(path()));
}

// Sections appear in the order they were first written, keys follow in write order, and a blank
// line separates the sections. Lines end in LF.
TEST_F(ConfigFile, WritesInTheOrderOfTheSaveAndReadsBack) {
    // The Options dialog's save: each key a separate write of the file.
    const std::pair<const char16_t*, const char16_t*> keys[] = {
        {kGeneral, kWindowLocation}, {kGeneral, kWindowLocationX}, {kGeneral, kWindowLocationY},
        {kGeneral, kAutoStart},      {kGeneral, kTitleBarMode},    {kGeneral, kAutoCloseWindow},
        {kGeneral, kLanguage},       {kCaptureSettings, kMouseSelection}, {kCaptureSettings, kHookKey},
        {kCaptureSettings, kHookMouse}, {kVoiceSettings, kSpeedWritten},  {kVoiceSettings, kEngine}};
    // values[i] belongs to keys[i], so both arrays must keep the same length and order.
    const char16_t* values[] = {u"Manuel", u"300", u"200", u"0", u"0", u"1", u"English", u"1", u"Ctrl", u"Left", u"0", u"-1"};
    for (std::size_t i = 0; i < std::size(keys); ++i) ASSERT_TRUE(WriteConfigValue(keys[i].first, keys[i].second, values[i]));
    EXPECT_EQ(readBytes(path()),
              "[General]\nWindowLocation=Manuel\nWindowLocationX=300\nWindowLocationY=200\nAutoStart=0\n"
              "TitleBarMode=0\nAutoCloseWindow=1\nLanguage=English\n\n"
              "[CaptureSettings]\nMouseSelection=1\nHookKey=Ctrl\nHookMouse=Left\n\n"
              "[VoiceSettings]\nspeed=0\nEngine=-1\n");
    // The overload with a path reads that file instead of the data folder's.
    EXPECT_EQ(ReadConfigValue(kGeneral, kLanguage, path()), u"English");
}

TEST_F(ConfigFile, LongValueIsStoredWholeAndReadAs254Characters) {
    std::u16string value(300, u'L');
    ASSERT_TRUE(WriteConfigValue(kGeneral, kLanguage, value));
    EXPECT_EQ(readBytes(path()), "[General]\nLanguage=" + std::string(300, 'L') + "\n");
    // The file keeps all 300 characters, but a read returns only the first 254.
    EXPECT_EQ(ReadConfigValue(kGeneral, kLanguage), std::u16string(254, u'L'));
}

TEST_F(ConfigFile, WriteWithoutTheDataFolderFailsAndCreatesNothing) {
    // This subfolder does not exist. The write must fail without creating it or any temporary
    // file.
    setDataFolder(dir.file("Quorvane"));
    EXPECT_FALSE(WriteConfigValue(kGeneral, kAutoStart, u"1"));
    EXPECT_TRUE(folderEntries().empty());
}

// Uses CRLF line ends, which a later test shows are still read: speed reads back as "3".
const std::string kOldConfig =
    "[General]\r\nLanguage=English\r\nWindowLocation=Manuel\r\n\r\n[VoiceSettings]\r\nspeed=3\r\nEngine=0\r\n";

TEST_F(ConfigFile, ReadOnlyFileIsLeftIntact) {
    writeBytes(path(), kOldConfig);
    // owner_read | group_read makes the file read-only (0440) for its owner.
    std::filesystem::permissions(path(), std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    EXPECT_FALSE(WriteConfigValue(kGeneral, kLanguage, u"Deutsch"));
    EXPECT_EQ(readBytes(path()), kOldConfig);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"Config.ini"});
}

// Writes one value in a child process whose file-size limit is bytes (a full
// disk in miniature; the limit binds root too). Returns WriteConfigValue's result.
bool writeUnderFileSizeLimit(rlim_t bytes, std::u16string_view value) {
    // Forking keeps the lowered limit out of the test process.
    pid_t child = ::fork();
    if (child == 0) {
        // By default SIGXFSZ ends the process; when it is ignored, the write fails with EFBIG
        // instead.
        std::signal(SIGXFSZ, SIG_IGN);  // fail the write with EFBIG instead of killing the process
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // rlim_cur may not exceed rlim_max, so the limit is capped there.
        limit.rlim_cur = bytes < limit.rlim_max ? bytes : limit.rlim_max;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(WriteConfigValue(kGeneral, kLanguage, value) ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that died from a signal counts as a failed write.
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

TEST_F(ConfigFile, FailedWriteLeavesTheOldFileIntact) {
    writeBytes(path(), kOldConfig);
    std::u16string longValue(500, u'D');

    // The new file is longer than the old one, so a limit equal to the old size makes the write
    // fail.
    EXPECT_FALSE(writeUnderFileSizeLimit(kOldConfig.size(), longValue));
    EXPECT_EQ(readBytes(path()), kOldConfig);                             // byte for byte
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"Config.ini"});  // no temporary file left

    // The same write succeeds without the limit.
    EXPECT_TRUE(writeUnderFileSizeLimit(RLIM_INFINITY, longValue));
    // The 500 characters are read back as 254. The VoiceSettings section from the old file
    // survives the rewrite.
    EXPECT_EQ(ReadConfigValue(kGeneral, kLanguage), std::u16string(254, u'D'));
    EXPECT_EQ(ReadConfigValue(kVoiceSettings, kSpeed), u"3");
}

}  // namespace
}  // namespace qv
