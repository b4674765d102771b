/*
 * Tests turning autostart on and off through a desktop entry file under XDG_CONFIG_HOME/autostart.
 * The fixture points XDG_CONFIG_HOME at a fresh temporary folder before each test and puts the old
 * value back afterwards, so tests never touch the real autostart folder. The helpers read a
 * written entry back and pull single key values out of it. The tests cover how the folder is
 * chosen, writing and rewriting the entry, deleting it, how errors are reported, which
 * registry-style values become entries, and how Exec is quoted.
 */
#include "main/settings/autostart.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/error.h"
#include "common/text.h"
#include "temp_dir.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// A missing file leaves the stream failed, so the result is an empty string rather than an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The value of a key of the desktop entry text ("" when absent).
std::string entryValue(const std::string& text, const std::string& key) {
    // The leading newline makes the key match only at the start of a line, so "XExec=" does not
    // count as "Exec=".
    const std::string prefix = "\n" + key + "=";
    const auto at = ("\n" + text).find(prefix);
    if (at == std::string::npos) return {};
    // For "Exec=/a\n" and "Exec", the prefix has 6 characters and is found at 0, so start is 0 + 6
    // - 1 = 5 and the value is "/a". Without a trailing newline, the value runs to the end of the
    // text.
    const auto start = at + prefix.size() - 1;
    return text.substr(start, text.find('\n', start) - start);
}

// A private XDG_CONFIG_HOME for each test, restored afterwards.
class AutoStartTest : public testing::Test {
protected:
    TempDir home;
    std::string savedConfigHome;
    // Kept apart from savedConfigHome so that an unset variable is unset again, not set to an
    // empty string.
    bool hadConfigHome = false;

    void SetUp() override {
        if (const char* v = std::getenv("XDG_CONFIG_HOME")) {
            hadConfigHome = true;
            savedConfigHome = v;
        }
        // home.path() ends in a separator, so "config" is appended directly. entry() builds its
        // path the same way.
        setConfigHome(home.path() + "config");
    }
    void TearDown() override {
        if (hadConfigHome) ::setenv("XDG_CONFIG_HOME", savedConfigHome.c_str(), 1);
        else ::unsetenv("XDG_CONFIG_HOME");
    }
    void setConfigHome(const std::string& path) { ::setenv("XDG_CONFIG_HOME", path.c_str(), 1); }
    std::string entry() const { return home.path() + "config/autostart/Quorvane.desktop"; }
};

TEST(AutoStartFolder, FollowsXdgConfigHomeThenHome) {
    // A trailing slash is not doubled. A relative XDG_CONFIG_HOME is ignored in favour of
    // HOME/.config. With neither usable, the result is "".
    EXPECT_EQ(autoStartFolderFrom("/x/cfg", "/home/u"), "/x/cfg/autostart/");
    EXPECT_EQ(autoStartFolderFrom("/x/cfg/", "/home/u"), "/x/cfg/autostart/");
    EXPECT_EQ(autoStartFolderFrom("relative", "/home/u"), "/home/u/.config/autostart/");
    EXPECT_EQ(autoStartFolderFrom(nullptr, "/home/u/"), "/home/u/.config/autostart/");
    EXPECT_EQ(autoStartFolderFrom("", nullptr), "");
}

TEST_F(AutoStartTest, EnableWritesAnEntryStartingThisProgramInTheBackground) {
    EnableAutoStart();
    ASSERT_TRUE(fs::is_regular_file(entry()));
    const std::string text = readFile(entry());
    // The entry must start the running binary with symlinks resolved, so the expected path goes
    // through canonical.
    const std::string program = fs::canonical("/proc/self/exe").string();
    EXPECT_EQ(entryValue(text, "Exec"), program + " /background");
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
    EXPECT_EQ(entryValue(text, "Type"), "Application");
    EXPECT_EQ(entryValue(text, "Name"), "Quorvane");
}

TEST_F(AutoStartTest, EnablingTwiceRewritesTheOneEntry) {
    fs::create_directories(home.path() + "config/autostart");
    // A stale entry with a different Exec and Hidden=true must be replaced whole, not merged.
    std::ofstream(entry()) << "[Desktop Entry]\nType=Application\nExec=/old/quorvane /background\nHidden=true\n";
    EnableAutoStart();
    EnableAutoStart();
    const std::string text = readFile(entry());
    std::size_t execLines = 0;
    for (std::size_t at = text.find("Exec="); at != std::string::npos; at = text.find("Exec=", at + 1)) ++execLines;
    EXPECT_EQ(execLines, 1u);
    EXPECT_EQ(text.find("/old/quorvane"), std::string::npos);
    EXPECT_EQ(text.find("Hidden=true"), std::string::npos);
    // Exactly one file remains, so rewriting leaves no second entry or leftover file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(home.path() + "config/autostart"), fs::directory_iterator{}), 1);
}

TEST_F(AutoStartTest, DisableDeletesTheEntryAndIsSilentWithoutOne) {
    EnableAutoStart();
    ASSERT_TRUE(fs::exists(entry()));
    DisableAutoStart();
    EXPECT_FALSE(fs::exists(entry()));
    EXPECT_NO_THROW(DisableAutoStart());  // nothing to delete
    EXPECT_FALSE(fs::exists(entry()));
}

TEST_F(AutoStartTest, FailuresNameTheEntryAndTheReasonAndChangeNothing) {
    const std::string blocker = home.write("not-a-folder", "x");
    // XDG_CONFIG_HOME now names a plain file, so the autostart folder cannot be created and
    // enabling must fail.
    setConfigHome(blocker);  // autostart/ cannot be made below a file
    try {
        EnableAutoStart();
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), err::PathFileAccess);
        EXPECT_NE(toUtf8(e.description()).find(blocker + "/autostart"), std::string::npos) << toUtf8(e.description());
    }
    EXPECT_NO_THROW(DisableAutoStart());  // nothing there to remove
    // Writing the run value under LocalMachine returns false and leaves the blocking file's
    // contents unchanged.
    EXPECT_FALSE(SetRegistryValue(RegistryRoot::LocalMachine, kRunKey, kAutoStartValueName, u"/bin/true /background"));
    EXPECT_EQ(readFile(blocker), "x");
}

TEST_F(AutoStartTest, WithoutAnyAutostartFolderEnablingSaysSo) {
    // A relative config home is ignored, and with HOME unset there is no folder at all, which must
    // give PathNotFound.
    setConfigHome("relative");
    const char* savedHome = std::getenv("HOME");
    const std::string home = savedHome ? savedHome : "";
    ::unsetenv("HOME");
    try {
        EnableAutoStart();
        // ADD_FAILURE rather than FAIL, so the test still reaches the line that restores HOME,
        // which the fixture does not restore.
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), err::PathNotFound);
    }
    if (savedHome) ::setenv("HOME", home.c_str(), 1);
}

TEST_F(AutoStartTest, OnlyTheRunKeyAndPlainNamesMapToEntries) {
    // Each call in 129 to 131 is rejected and writes nothing, including a name that would lead out
    // of the folder.
    EXPECT_FALSE(SetRegistryValue(RegistryRoot::LocalMachine, u"Software\\Other", u"Quorvane", u"/bin/true"));
    EXPECT_FALSE(SetRegistryValue(RegistryRoot::LocalMachine, kRunKey, u"../escape", u"/bin/true"));
    EXPECT_FALSE(SetRegistryValue(RegistryRoot::LocalMachine, kRunKey, u"", u"/bin/true"));
    EXPECT_FALSE(fs::exists(home.path() + "config/autostart/Quorvane.desktop"));
    EXPECT_FALSE(fs::exists(home.path() + "config/escape.desktop"));
    // The value name becomes the entry's file name, and the value becomes Exec unchanged.
    EXPECT_TRUE(SetRegistryValue(RegistryRoot::CurrentUser, kRunKey, u"Quorvane", u"/bin/true /background"));
    EXPECT_EQ(entryValue(readFile(entry()), "Exec"), "/bin/true /background");
}

TEST_F(AutoStartTest, AProgramPathWithBlanksIsFoundAndQuotedInExec) {
    // The program file really exists, in a folder whose name contains a blank.
    const std::string program = home.write("My Programs/quorvane", "#!/bin/sh\n");
    const std::u16string command = autoStartCommand(program);
    EXPECT_EQ(command, fromUtf8(program + " /background"));  // the value itself is not quoted
    // Only the Exec line quotes the path, because it contains a blank.
    EXPECT_EQ(desktopEntryExec(command), "\"" + program + "\" /background");
}

TEST(DesktopEntryExec, QuotesAndEscapesByTheDesktopEntryRules) {
    // A percent sign is doubled. A dollar sign or backslash forces quoting and is escaped with two
    // backslashes in the file. A path with a blank that does not exist is left unquoted. Empty
    // input stays empty.
    const std::pair<std::u16string, std::string> cases[] = {
        {u"/usr/bin/quorvane /background", "/usr/bin/quorvane /background"},
        {u"/opt/100%/quorvane /background", "/opt/100%%/quorvane /background"},
        {u"/opt/a$b/quorvane /background", "\"/opt/a\\\\$b/quorvane\" /background"},
        {u"/opt/back\\slash/q /background", "\"/opt/back\\\\\\\\slash/q\" /background"},
        {u"/missing/dir with blank/q /background", "/missing/dir with blank/q /background"},
        {u"", ""},
    };
    for (const auto& [command, exec] : cases) EXPECT_EQ(desktopEntryExec(command), exec) << toUtf8(command);
}

}  // namespace
}  // namespace qv::test
