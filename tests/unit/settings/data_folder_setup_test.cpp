// The first-start setup: a new data folder appears whole or not at all, a
// half-made or empty one is completed, nothing that exists is changed, and
// left-overs of interrupted writes and setups are removed.
#include "main/settings/data_folder_setup.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "common/error.h"
#include "common/files.h"
#include "main/settings/first_start_settings.h"
#include "temp_folder.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

class DataFolderSetUp : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder ends in "/" because every path below is built by appending to this string.
        folder = temp.folder() + "share/Quorvane/";
        sample = temp.file("sample.glossary");
        testing::writeBytes(sample, std::string(64 * 1024, 'g'));
    }

    // The folder holds everything a first start puts there.
    void expectComplete(int voiceIndex = 1) const {
        // A complete folder has a first-start Config.ini for voiceIndex, and a map naming the
        // sample under "data\" with a trailing "|". The glossary is a byte-for-byte copy of the
        // sample.
        EXPECT_EQ(readAllBytes(folder + "Config.ini"), firstStartConfigText(voiceIndex));
        EXPECT_EQ(readAllBytes(folder + "dbMap.mp"), "data\\english-german.glossary|");
        EXPECT_EQ(readAllBytes(folder + "data/english-german.glossary"), readAllBytes(sample));
    }

    testing::TempFolder temp;
    std::string folder;
    std::string sample;
};

TEST_F(DataFolderSetUp, MakesANewFolderWholeWithNothingBesideIt) {
    const DataFolderSetup result = setUpDataFolder(folder, sample, 1);
    EXPECT_TRUE(result.created);
    expectComplete();
    std::vector<std::string> beside;
    // A new folder must not leave a staging folder or anything else in share.
    for (const auto& e : fs::directory_iterator(temp.folder() + "share")) beside.push_back(e.path().filename());
    EXPECT_EQ(beside, std::vector<std::string>{"Quorvane"});
}

TEST_F(DataFolderSetUp, WithoutASampleTheMapIsEmpty) {
    // A missing sample still gives the data folder, with an empty map.
    setUpDataFolder(folder, temp.file("no-sample"), 0);
    EXPECT_EQ(readAllBytes(folder + "dbMap.mp"), "");
    EXPECT_TRUE(fs::is_directory(folder + "data"));
}

TEST_F(DataFolderSetUp, AnEmptyOrHalfMadeFolderIsCompletedAndWhatExistsStays) {
    struct Case {
        const char* what;
        std::vector<std::string> present;  // files made before the setup ("data/" a folder)
        std::vector<std::string> completed;
    };
    // completed lists what the setup added, in the order it adds them: data folder, glossary, map,
    // Config.ini.
    for (const Case& c :
         {Case{"empty", {}, {"data/", "data/english-german.glossary", "dbMap.mp", "Config.ini"}},
          Case{"data only", {"data/"}, {"data/english-german.glossary", "dbMap.mp", "Config.ini"}},
          Case{"no Config.ini", {"data/", "data/english-german.glossary", "dbMap.mp"}, {"Config.ini"}},
          Case{"no map", {"data/", "Config.ini"}, {"data/english-german.glossary", "dbMap.mp"}},
          Case{"complete", {"data/", "data/english-german.glossary", "dbMap.mp", "Config.ini"}, {}}}) {
        // Each case starts from an existing empty folder, so created stays false in every case.
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const auto& name : c.present) {
            // A trailing "/" in a name means a folder; any other name becomes a file with known
            // content.
            if (name.back() == '/') fs::create_directory(folder + name);
            else testing::writeBytes(folder + name, "user's own");
        }
        const DataFolderSetup result = setUpDataFolder(folder, sample, 1);
        EXPECT_FALSE(result.created) << c.what;
        EXPECT_EQ(result.completed, c.completed) << c.what;
        for (const auto& name : c.present) {
            if (name.back() != '/') {
                // A file that already existed keeps its content, even when it is not what a setup
                // would write.
                EXPECT_EQ(readAllBytes(folder + name), "user's own") << c.what << " " << name;
            }
        }
        EXPECT_TRUE(fileExists(folder + "Config.ini") && fileExists(folder + "dbMap.mp")) << c.what;
    }
}

TEST_F(DataFolderSetUp, LeftOversOfInterruptedWritesAndSetupsAreRemoved) {
    fs::create_directories(folder + "data");
    testing::writeBytes(folder + "Config.ini", "[General]\n");
    testing::writeBytes(folder + "Config.ini.qvtmp-abcDEF", "half");
    // Besides ".qvtmp-" names, a six-character suffix after the file name also counts as left
    // over.
    testing::writeBytes(folder + "dbMap.mp.x1Y2z3", "half");  // as older versions named them
    testing::writeBytes(folder + "data/new.glossary.qvtmp-123456", "half");
    // A hidden ".Quorvane.setup-" staging folder beside the data folder is also removed.
    fs::create_directories(temp.folder() + "share/.Quorvane.setup-Ab12Cd/data");
    const DataFolderSetup result = setUpDataFolder(folder, sample, 1);
    // Names are relative to the data folder. They are sorted because the order of removal is not
    // fixed.
    std::vector<std::string> removed = result.removedTemporaries;
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (std::vector<std::string>{"Config.ini.qvtmp-abcDEF", "data/new.glossary.qvtmp-123456",
                                                 "dbMap.mp.x1Y2z3"}));
    EXPECT_FALSE(fs::exists(temp.folder() + "share/.Quorvane.setup-Ab12Cd"));
    // The existing Config.ini is kept, even though it holds only a section header.
    EXPECT_EQ(readAllBytes(folder + "Config.ini"), "[General]\n");
}

TEST_F(DataFolderSetUp, SomethingThatIsNotAFolderOrNoFolderAtAllIsReported) {
    fs::create_directories(temp.folder() + "share");
    // A plain file where the folder should be is refused with PathFileAccess, and the message
    // names the folder.
    testing::writeBytes(temp.folder() + "share/Quorvane", "a file");
    try {
        setUpDataFolder(folder, sample, 1);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), err::PathFileAccess);
        EXPECT_EQ(e.description(), u"Cannot set up the data folder " + std::u16string(folder.begin(), folder.end()) +
                                       u": it is not a folder");
    }
    // An empty path and a relative path are refused as well.
    EXPECT_THROW(setUpDataFolder("", sample, 1), Error);
    EXPECT_THROW(setUpDataFolder("relative/Quorvane/", sample, 1), Error);
}

TEST_F(DataFolderSetUp, AFolderReachedThroughALinkIsUsed) {
    fs::create_directories(temp.folder() + "elsewhere");
    fs::create_directories(temp.folder() + "share");
    // A link to a folder counts as an existing folder: it is completed through the link, and
    // created is false.
    fs::create_directory_symlink(temp.folder() + "elsewhere", temp.folder() + "share/Quorvane");
    EXPECT_FALSE(setUpDataFolder(folder, sample, 1).created);
    expectComplete();
}

TEST_F(DataFolderSetUp, KilledAtAnyMomentItLeavesNothingHalfMade) {
    // A larger sample makes the setup last long enough to be cut at many points.
    testing::writeBytes(sample, std::string(4 << 20, 's'));
    int cut = 0;
    // Round n kills the child after n * 0.5 ms (0 up to 12 ms), so the kills land early, midway
    // and late in the setup.
    for (int round = 0; round < 25; ++round) {
        fs::remove_all(temp.folder() + "share");
        const pid_t child = ::fork();
        if (child == 0) {
            try {
                // The child swallows errors and ends with _exit so it never returns into the test
                // runner.
                setUpDataFolder(folder, sample, 1);
            } catch (...) {
            }
            ::_exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Counts the rounds that the kill actually cut short, rather than rounds where the child
        // had already finished.
        cut += WIFSIGNALED(status);
        // Either no data folder or a whole one.
        if (fs::exists(folder)) expectComplete();
        // A second setup must finish the job and clear any staging left in share.
        setUpDataFolder(folder, sample, 1);
        expectComplete();
        for (const auto& e : fs::directory_iterator(temp.folder() + "share"))
            EXPECT_EQ(e.path().filename(), "Quorvane") << "left beside the data folder";
    }
    // If no round was cut, the test has shown nothing about interruptions.
    EXPECT_GT(cut, 0) << "no round was cut short";
}

}  // namespace
}  // namespace qv
