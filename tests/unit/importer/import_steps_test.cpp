// The importer's start sequence on a temporary data folder, with a recording
// desktop in place of X11, message boxes and the program start.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "common/error.h"
#include "common/files.h"
#include "glossary_bytes.h"
#include "import/glossary_check.h"
#include "importer/run_importer.h"
#include "common/text.h"
#include "small_mount.h"
#include "temp_dir.h"

namespace qv::importer {
namespace {

namespace fs = std::filesystem;

// Records every call of the import sequence as a short string and can be set to throw from close
// or start, so the tests can follow the order of steps and the path taken after a failure.
class RecordingDesktop final : public ImporterDesktop {
public:
    void closeRunningProgram(std::uint32_t windowId) override {
        // The id is recorded with the call, so a test sees whether it came from Config.ini
        // (4194310 in the fixture) or is 0 because no Config.ini was there.
        calls.push_back("close " + std::to_string(windowId));
        // Throws only after recording, so the call still shows in calls when closing fails.
        if (failClose) raise(err::InvalidCall, u"cannot close");
    }
    void showMessage(MessageIcon icon, const std::u16string& title, const std::u16string& text) override {
        calls.push_back(std::string(icon == MessageIcon::Critical ? "critical " : "information ") + "box");
        titles.push_back(title);
        texts.push_back(text);
    }
    void startMainProgram() override {
        calls.push_back("start");
        // Throws after recording, in the same way as the close.
        if (failStart) raise(err::FileNotFound, u"File not found: /usr/bin/quorvane");
    }

    std::vector<std::string> calls;
    std::vector<std::u16string> titles;
    std::vector<std::u16string> texts;
    bool failClose = false;
    bool failStart = false;
};

// Each test gets a fresh data folder holding a map with one entry, a Config.ini recording window
// 4194310, and a valid glossary under downloads/ to import.
class ImportSteps : public ::testing::Test {
protected:
    void SetUp() override {
        data = temp.path() + "Quorvane/";
        fs::create_directories(data + "data");
        temp.write("Quorvane/dbMap.mp", "data\\old.glossary|");
        temp.write("Quorvane/Config.ini", "[Advanced]\nLastHwnd=4194310\n");
        source = temp.write("downloads/new.glossary", test::sampleGlossaryBytes());
    }

    // Calls runImporter without a code page argument, unlike the dictionary tests, which pass
    // Windows-1252.
    ImporterOutcome run(const std::string& commandLine) { return runImporter(commandLine, data, desktop); }
    std::string map() const { return readAllBytes(data + "dbMap.mp"); }
    // Quoting gives the "\"path\"" form that the command-line parser strips before the import.
    static std::string quoted(const std::string& path) { return "\"" + path + "\""; }

    test::TempDir temp;
    std::string data;
    std::string source;
    RecordingDesktop desktop;
};

using Calls = std::vector<std::string>;

TEST_F(ImportSteps, NewFileIsCopiedListedAndReported) {
    EXPECT_EQ(run(quoted(source)), ImporterOutcome::Imported);
    // The source is copied byte for byte into data/ under its own name.
    EXPECT_EQ(readAllBytes(data + "data/new.glossary"), test::sampleGlossaryBytes());
    // The new entry uses the same backslash and "data" prefix as the old one and ends with "|".
    EXPECT_EQ(map(), "data\\old.glossary|data\\new.glossary|");
    // The close comes first with the recorded id, then the message, then the restart.
    EXPECT_EQ(desktop.calls, (Calls{"close 4194310", "information box", "start"}));
    EXPECT_EQ(desktop.titles[0], u"Import");
    // The leading blank is part of the expected text.
    EXPECT_EQ(desktop.texts[0], u" Glossary imported successfully!");
}

// Importing the same name again replaces the copied bytes but adds no second map entry.
TEST_F(ImportSteps, SameFileTwiceLeavesOneEntryAndTheNewerBytes) {
    ASSERT_EQ(run(quoted(source)), ImporterOutcome::Imported);
    const std::string newer = test::glossaryBytes(u"English-German|ENGLISH%cat|die Katze|||%");
    temp.write("downloads/new.glossary", newer);
    EXPECT_EQ(run(quoted(source)), ImporterOutcome::Imported);
    EXPECT_EQ(map(), "data\\old.glossary|data\\new.glossary|");
    EXPECT_EQ(readAllBytes(data + "data/new.glossary"), newer);
}

// Map entries and file names are compared with case, so new.glossary and New.glossary become two
// entries and two files.
TEST_F(ImportSteps, NameDifferingOnlyInCaseIsAnotherEntry) {
    ASSERT_EQ(run(quoted(source)), ImporterOutcome::Imported);
    const std::string upper = temp.write("downloads/New.glossary", test::sampleGlossaryBytes());
    EXPECT_EQ(run(quoted(upper)), ImporterOutcome::Imported);
    EXPECT_EQ(map(), "data\\old.glossary|data\\new.glossary|data\\New.glossary|");
    EXPECT_TRUE(fileExists(data + "data/New.glossary"));
    EXPECT_TRUE(fileExists(data + "data/new.glossary"));
}

TEST_F(ImportSteps, UnquotedExistingPathIsTakenAsItIs) {
    const std::string spaced = temp.write("my downloads/two words.glossary", test::sampleGlossaryBytes());
    // The path has blanks and no quotes; it exists, so it is taken whole.
    EXPECT_EQ(run(spaced), ImporterOutcome::Imported);
    EXPECT_EQ(map(), "data\\old.glossary|data\\two words.glossary|");
}

TEST_F(ImportSteps, MissingSourceShowsTheDescriptionAndRestarts) {
    // A missing source is found before closing, so only the error box and the restart are
    // recorded, and the box shows the error's description alone.
    EXPECT_EQ(run(quoted(temp.path() + "downloads/gone.glossary")), ImporterOutcome::ImportFailed);
    EXPECT_EQ(desktop.calls, (Calls{"critical box", "start"}));
    EXPECT_EQ(desktop.titles[0], u"Error");
    EXPECT_EQ(desktop.texts[0], u"File not found");
    EXPECT_EQ(map(), "data\\old.glossary|");
}

TEST_F(ImportSteps, EmptyMapFileGetsTheEntry) {
    temp.write("Quorvane/dbMap.mp", "");
    EXPECT_EQ(run(quoted(source)), ImporterOutcome::Imported);
    // An empty map gets the entry with no separator in front of it.
    EXPECT_EQ(map(), "data\\new.glossary|");
    EXPECT_EQ(desktop.texts[0], u" Glossary imported successfully!");
}

TEST_F(ImportSteps, MissingMapAndGlossaryFolderAreCreated) {
    fs::remove(data + "dbMap.mp");
    fs::remove(data + "data");
    // Both the missing map and the missing data/ folder are created on demand.
    EXPECT_EQ(run(quoted(source)), ImporterOutcome::Imported);
    EXPECT_EQ(map(), "data\\new.glossary|");
    EXPECT_TRUE(fileExists(data + "data/new.glossary"));
}

TEST_F(ImportSteps, MapInTheCodePageKeepsItsEntries) {
    temp.write("Quorvane/dbMap.mp", "data\\M\xFC" "ller.glossary|");  // Windows-1252, not UTF-8
    EXPECT_EQ(run(quoted(source)), ImporterOutcome::Imported);
    // The byte \xFC is read through the code page and written back as its UTF-8 form \xC3\xBC, so
    // the rewritten map is UTF-8 throughout.
    EXPECT_EQ(map(), "data\\M\xC3\xBCller.glossary|data\\new.glossary|");
}

TEST_F(ImportSteps, NonGlossaryIsRefusedBeforeAnythingChanges) {
    const std::string text = temp.write("downloads/notes.glossary", "English-German|ENGLISH%house|Haus|||%");
    // Captures stderr to check the logged line, which keeps the error number that the shown text
    // leaves out.
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(quoted(text)), ImporterOutcome::ImportFailed);
    const std::string logged = testing::internal::GetCapturedStderr();
    // The number is logged, not glued to the front of the shown text.
    EXPECT_NE(logged.find(": error 321: Invalid file format: \"notes.glossary\""), std::string::npos) << logged;
    EXPECT_FALSE(fileExists(data + "data/notes.glossary"));
    EXPECT_EQ(map(), "data\\old.glossary|");
    // Refused before the running program was closed; it is started (or kept) as before.
    EXPECT_EQ(desktop.calls, (Calls{"critical box", "start"}));
    // The text must start with this prefix and may go on after it.
    EXPECT_EQ(desktop.texts[0].rfind(u"Invalid file format: \"notes.glossary\" is not a Quorvane glossary", 0), 0u)
        << std::string(desktop.texts[0].begin(), desktop.texts[0].end());
}

TEST_F(ImportSteps, MissingDataFolderIsReportedAfterClosing) {
    fs::remove_all(data);
    EXPECT_EQ(run(quoted(source)), ImporterOutcome::ImportFailed);
    // The missing folder is only noticed after closing; Config.ini went with it, so the recorded
    // id is 0.
    EXPECT_EQ(desktop.calls, (Calls{"close 0", "critical box", "start"}));
    EXPECT_EQ(desktop.texts[0].rfind(u"Path not found: " + std::u16string(data.begin(), data.end()), 0), 0u);
    // The data folder itself is not recreated, unlike data/ inside an existing one.
    EXPECT_FALSE(fs::exists(data));
}

TEST_F(ImportSteps, NothingHappensWithoutAPath) {
    // Both an empty line and the unexpanded placeholder mean no path was given, so not even the
    // restart is called.
    for (const char* line : {"", "%1"}) {
        EXPECT_EQ(run(line), ImporterOutcome::NothingToDo);
        EXPECT_TRUE(desktop.calls.empty());
    }
}

TEST_F(ImportSteps, RecordedWindowIdFollowsTheLeadingNumberRule) {
    struct Case {
        const char* value;
        std::uint32_t id;
    };
    // Leading blanks and trailing letters are dropped (" 77abc" gives 77) and 4294967295 is kept,
    // while 4294967296, a minus sign, a fraction and an exponent all give 0.
    for (const Case& c : {Case{"4194310", 4194310u}, Case{" 77abc", 77u}, Case{"", 0u}, Case{"none", 0u},
                          Case{"-5", 0u}, Case{"12.5", 0u}, Case{"4294967295", 4294967295u},
                          Case{"4294967296", 0u}, Case{"1E400", 0u}}) {
        temp.write("Quorvane/Config.ini", std::string("[Advanced]\nLastHwnd=") + c.value + "\n");
        EXPECT_EQ(recordedWindowId(data + "Config.ini"), c.id) << c.value;
    }
    fs::remove(data + "Config.ini");
    // A missing Config.ini also gives 0.
    EXPECT_EQ(recordedWindowId(data + "Config.ini"), 0u);
}

TEST_F(ImportSteps, FailedStartIsReportedWithItsDescriptionAndEnds) {
    desktop.failStart = true;
    EXPECT_EQ(run(quoted(source)), ImporterOutcome::StartFailed);
    // The start fails after a successful import, so the success box comes first, the failure box
    // follows it, and StartFailed is returned.
    EXPECT_EQ(desktop.calls, (Calls{"close 4194310", "information box", "start", "critical box"}));
    // texts[1] is the second box, the one shown for the failed start.
    EXPECT_EQ(desktop.texts[1], u"File not found: /usr/bin/quorvane");
}

TEST_F(ImportSteps, FailedCloseEndsBeforeInstalling) {
    desktop.failClose = true;
    EXPECT_EQ(run(quoted(source)), ImporterOutcome::StartFailed);
    // A failed close stops the run: nothing is installed, no restart is tried, and only an error
    // box shows the thrown description.
    EXPECT_EQ(desktop.calls, (Calls{"close 4194310", "critical box"}));
    EXPECT_EQ(desktop.texts[0], u"cannot close");
    EXPECT_FALSE(fileExists(data + "data/new.glossary"));
}

TEST_F(ImportSteps, NonRegularSourcesAreRefusedAtOnce) {
    const std::string fifo = temp.path() + "downloads/pipe.glossary";
    // A FIFO with no writer blocks an open for reading, and /dev/zero never reaches end of file,
    // so both must be refused before any read.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/zero")}) {
        // A fresh recorder for each path, so calls and texts hold only that run.
        desktop = RecordingDesktop();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(run(quoted(path)), ImporterOutcome::ImportFailed) << path;
        // The two-second limit catches a read that blocks or never ends.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << path;
        EXPECT_EQ(desktop.calls, (Calls{"critical box", "start"})) << path;
        EXPECT_EQ(desktop.texts[0], u"Path/File access error: " + std::u16string(path.begin(), path.end()) +
                                        u" is not a regular file (a device, pipe or socket), so it is not read.");
    }
    EXPECT_EQ(map(), "data\\old.glossary|");
}

// A data folder on a small file system of its own, set up like the usual one.
class ImportOnSmallFolder : public ImportSteps {
protected:
    // Moves data to Small/ and mounts a small file system there, then recreates the map and an
    // existing glossary on it, so the failing writes hit the limits of that mount.
    void SetUp() override {
        ImportSteps::SetUp();
        data = temp.path() + "Small/";
        fs::create_directory(data);
        // The size is 64 * 1024 bytes; the mount is undone when the unique_ptr is reset in
        // TearDown.
        mount = std::make_unique<test::SmallMount>(data, 64 * 1024);
        if (!mount->available()) GTEST_SKIP() << "mounting a small tmpfs needs root";
        fs::create_directories(data + "data");
        temp.write("Small/dbMap.mp", "data\\old.glossary|");
        // A glossary that is already there shows that a failed import removes or changes nothing.
        temp.write("Small/data/old.glossary", test::sampleGlossaryBytes());
    }
    void TearDown() override { mount.reset(); }

    // Sorted file names of everything under the mount, so the folder can be compared before and
    // after a failed import.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(data)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::unique_ptr<test::SmallMount> mount;
};

TEST_F(ImportOnSmallFolder, AFullFolderSaysSoAndKeepsFolderAndMap) {
    // Fill the file system to its last byte.
    {
        std::ofstream filler(data + "filler", std::ios::binary);
        const std::string block(4096, 'f');
        // 64 blocks of 4096 bytes come to the whole 64 KiB, more than is left after the map and
        // old glossary, so the stream fails partway and the loop stops.
        for (int i = 0; i < 64 && filler; ++i) filler << block;
    }
    const auto before = files();
    EXPECT_EQ(run(quoted(source)), ImporterOutcome::ImportFailed);
    // Small/ holds no Config.ini, so the recorded id is 0.
    EXPECT_EQ(desktop.calls, (Calls{"close 0", "critical box", "start"}));
    const std::u16string expected = u"Disk full: not enough space to write " + fromUtf8(data) + u"data/new.glossary.";
    EXPECT_EQ(desktop.texts[0], expected) << toUtf8(desktop.texts[0]);
    // The failed write leaves no partial new.glossary behind.
    EXPECT_EQ(files(), before);
    EXPECT_EQ(map(), "data\\old.glossary|");
}

TEST_F(ImportOnSmallFolder, AReadOnlyFolderSaysSoAndKeepsFolderAndMap) {
    ASSERT_TRUE(mount->makeReadOnly());
    const auto before = files();
    EXPECT_EQ(run(quoted(source)), ImporterOutcome::ImportFailed);
    // The message names the data folder itself, not the file that would have been written.
    const std::u16string expected = u"Permission denied: the folder " + fromUtf8(data) + u"data is not writable.";
    EXPECT_EQ(desktop.texts[0], expected) << toUtf8(desktop.texts[0]);
    EXPECT_EQ(files(), before);
    EXPECT_EQ(map(), "data\\old.glossary|");
}

}  // namespace
}  // namespace qv::importer
