/*
 * Checks how the application's data folder is chosen. applicationDataFolderFrom is fed pairs of
 * XDG_DATA_HOME and HOME values, applicationDataFolder is run against the real environment, and
 * setDataFolder overrides the folder for the run. The expected results show that an absolute
 * XDG_DATA_HOME wins, that otherwise HOME plus .local/share is used, and that repeated trailing
 * slashes become a single one. Tests that change the environment put back the values they found.
 */
#include "main/settings/data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace qv {
namespace {

TEST(ApplicationDataFolder, FollowsTheXdgRules) {
    struct Case {
        const char* xdgDataHome;
        const char* home;
        std::string expected;
    };
    const Case cases[] = {
        {"/data/home", "/home/ann", "/data/home/"},
        {"/data/home//", "/home/ann", "/data/home/"},
        {nullptr, "/home/ann", "/home/ann/.local/share/"},
        {"", "/home/ann/", "/home/ann/.local/share/"},
        {"relative/dir", "/home/ann", "/home/ann/.local/share/"},  // relative XDG paths are ignored
        {"/", "/home/ann", "/"},
        {nullptr, nullptr, ""},  // unknown: paths resolve against the current folder
        {nullptr, "relative", ""},
    };
    for (const Case& c : cases) {
        // A null char* cannot be appended to std::string, so an unset variable is labelled
        // "(unset)" in the trace.
        SCOPED_TRACE(std::string(c.xdgDataHome ? c.xdgDataHome : "(unset)") + " | " + (c.home ? c.home : "(unset)"));
        EXPECT_EQ(applicationDataFolderFrom(c.xdgDataHome, c.home), c.expected);
    }
}

TEST(ApplicationDataFolder, ReadsTheEnvironment) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // setenv may invalidate the pointer getenv returned, so the old value is copied first; oldXdg
    // is still tested later only to tell an unset variable from an empty one.
    std::string saved = oldXdg ? oldXdg : "";
    ::setenv("XDG_DATA_HOME", "/srv/xdg-data", 1);
    EXPECT_EQ(applicationDataFolder(), "/srv/xdg-data/");
    if (oldXdg) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
}

TEST(ApplicationDataFolder, ARelativeOrMissingHomeGivesTheAccountsHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
    ::unsetenv("XDG_DATA_HOME");
    // Relative, empty and unset HOME are all tried. The result must be empty or absolute and must
    // not contain the relative text, so a relative HOME is never used as given.
    for (const char* home : {"relative/home", "", static_cast<const char*>(nullptr)}) {
        if (home) ::setenv("HOME", home, 1);
        else ::unsetenv("HOME");
        const std::string folder = applicationDataFolder();
        EXPECT_TRUE(folder.empty() || folder.front() == '/') << (home ? home : "(unset)") << " gave " << folder;
        EXPECT_EQ(folder.find("relative"), std::string::npos);
    }
    if (oldXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
    else ::unsetenv("HOME");
}

TEST(DataFolder, CanBeSetForTheRun) {
    setDataFolder("/tmp/some/folder");
    // setDataFolder adds the missing trailing slash, and configFilePath appends Config.ini to
    // whichever folder was set last, as the second call shows.
    EXPECT_EQ(DataFolder(), "/tmp/some/folder/");
    EXPECT_EQ(configFilePath(), "/tmp/some/folder/Config.ini");
    setDataFolder("/tmp/other/");
    EXPECT_EQ(configFilePath(), "/tmp/other/Config.ini");
}

}  // namespace
}  // namespace qv
