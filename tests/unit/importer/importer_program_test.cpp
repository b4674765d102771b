// The quorvane-import program itself on a private X desktop: a temporary
// $XDG_DATA_HOME, messages on stderr, and a stand-in for Quorvane that only
// records that it was started.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "common/files.h"
#include "glossary_bytes.h"
#include "temp_dir.h"
#include "window_owner.h"

// The environment of this process, copied into the child's with the importer's own variables
// replaced.
extern char** environ;

namespace qv::importer {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Each test gets an empty map under a temporary share/Quorvane/, a glossary to import under in/,
// and a script at bin/quorvane that only touches bin/quorvane.started when run.
class ImporterProgram : public ::testing::Test {
protected:
    void SetUp() override {
        data = temp.path() + "share/Quorvane/";
        fs::create_directories(data + "data");
        temp.write("share/Quorvane/dbMap.mp", "");
        source = temp.write("in/new.glossary", test::sampleGlossaryBytes());
        stand_in = temp.write("bin/quorvane", "#!/bin/sh\ntouch \"$0.started\"\n");
        // owner_all sets the execute bit; without it the script cannot be started.
        fs::permissions(stand_in, fs::perms::owner_all);
    }

    // Writes the window id that the importer reads to find the window to close.
    void recordWindow(std::uint32_t id) {
        temp.write("share/Quorvane/Config.ini", "[Advanced]\nLastHwnd=" + std::to_string(id) + "\n");
    }

    // Runs the importer with args; returns its exit status, stderr in errors.
    int run(std::vector<std::string> args) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            // Inherited values of these variables are dropped so only the ones set below reach the
            // child; everything else, such as DISPLAY, passes through.
            if (!entry.starts_with("XDG_DATA_HOME=") && !entry.starts_with("XDG_RUNTIME_DIR=") &&
                !entry.starts_with("QUORVANE_"))
                env.push_back(entry);
        }
        env.push_back("XDG_DATA_HOME=" + temp.path() + "share");
        // A lock folder of its own: a Quorvane running elsewhere on the machine is no concern here.
        env.push_back("XDG_RUNTIME_DIR=" + temp.path());
        env.push_back("QUORVANE_MAIN_PROGRAM=" + stand_in);
        // Messages go to stderr instead of boxes, and run() collects them into errors.
        env.push_back("QUORVANE_IMPORT_MESSAGES=stderr");
        // argv[0] is the importer's path, supplied at build time through QV_IMPORTER_PROGRAM.
        args.insert(args.begin(), QV_IMPORTER_PROGRAM);
        std::vector<char*> argv, envp;
        // These pointers point into args and env, which must stay alive until posix_spawn has
        // returned.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string errorFile = temp.path() + "stderr.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's descriptor 2 is opened on errorFile and truncated, so errors holds only this
        // run's output.
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        // -1 for a failed spawn or an abnormal end cannot be confused with the exit codes 0, 1 and
        // 2 the tests expect.
        if (spawned != 0) return -1;
        int status = 0;
        ::waitpid(pid, &status, 0);
        errors = readAllBytes(errorFile);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    bool standInStarted() const {
        // Polls up to 200 times at 10 ms, about two seconds, because the script runs as its own
        // process and need not have finished when run() returns.
        for (int i = 0; i < 200; ++i) {
            if (fs::exists(stand_in + ".started")) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    test::TempDir temp;
    std::string data, source, stand_in, errors;
};

TEST_F(ImporterProgram, ClosesQuorvaneInstallsReportsAndRestarts) {
    test::WindowOwner tray("quorvane", "Quorvane", true);
    recordWindow(tray.window());
    // Exit status 0 means the import and the start both succeeded.
    EXPECT_EQ(run({"\"" + source + "\""}), 0) << errors;
    EXPECT_TRUE(tray.receivedDelete(1000));
    EXPECT_FALSE(test::windowExists(tray.window()));
    EXPECT_EQ(readAllBytes(data + "dbMap.mp"), "data\\new.glossary|");
    EXPECT_EQ(readAllBytes(data + "data/new.glossary"), test::sampleGlossaryBytes());
    // Each message line is the title, a colon and a blank, then the text; the text's own leading
    // blank gives the double space.
    EXPECT_EQ(errors, "Import:  Glossary imported successfully!\n");
    EXPECT_TRUE(standInStarted());
}

TEST_F(ImporterProgram, StaleWindowIdOfAnotherProgramIsLeftAlone) {
    test::WindowOwner other("gedit", "Gedit", true);
    recordWindow(other.window());
    // The path is passed without quotes here.
    EXPECT_EQ(run({source}), 0) << errors;
    EXPECT_FALSE(other.receivedDelete(300));
    EXPECT_TRUE(test::windowExists(other.window()));
    EXPECT_EQ(readAllBytes(data + "dbMap.mp"), "data\\new.glossary|");
}

TEST_F(ImporterProgram, MissingFileIsAnErrorAndQuorvaneStillStarts) {
    // Exit status 1 means the import failed while the start still went ahead.
    EXPECT_EQ(run({"\"" + temp.path() + "in/gone.glossary\""}), 1);
    // The box (here its stderr line) shows the description alone, as every
    // other error of the importer; the log line before it keeps the number.
    const std::string gone = temp.path() + "in/gone.glossary";
    EXPECT_EQ(errors, "quorvane: importing \"" + gone + "\": error 53: File not found\nError: File not found\n");
    EXPECT_TRUE(standInStarted());
}

TEST_F(ImporterProgram, PlaceholderDoesNothing) {
    EXPECT_EQ(run({"%1"}), 0);
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(errors, "");
    // Gives a started script time to leave its marker before the check.
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(fs::exists(stand_in + ".started"));
}

TEST_F(ImporterProgram, MissingMainProgramIsReportedWithItsDescription) {
    fs::remove(stand_in);
    // Exit status 2 marks a failed start of the main program.
    EXPECT_EQ(run({source}), 2);
    EXPECT_NE(errors.find("Error: File not found: " + stand_in), std::string::npos) << errors;
}

}  // namespace
}  // namespace qv::importer
