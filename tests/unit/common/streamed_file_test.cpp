// Files written piece by piece: nothing visible until commit (or, where the
// file system has no unnamed files, one locked temporary file), the old file
// whole until then, nothing left by a drop or a kill, and the removal of
// temporary files that dead writers left.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/error.h"
#include "common/files.h"
#include "common/text.h"
#include "small_mount.h"
#include "temp_dir.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using Staging = StreamedFile::Staging;

// The file names in folder, sorted so comparisons do not depend on directory order.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Each test runs once per staging kind; an Unnamed file may still fall back to a named temporary,
// which unnamed() reports.
class StreamedFileTest : public ::testing::TestWithParam<Staging> {};

TEST_P(StreamedFileTest, NothingChangesUntilCommitThenTheWholeFileAppearsAsWrittenAfterARewind) {
    test::TempDir dir;
    const std::string replaced = dir.write("old.glossary", "old bytes");
    ::chmod(replaced.c_str(), 0640);
    // Covers both a target that does not exist yet and one replacing an existing 0640 file.
    for (const std::string& path : {dir.path() + "new.glossary", replaced}) {
        StreamedFile file(path, GetParam());
        // The 50 pieces below total 51225 bytes, fewer than these 70000, so a rewind that only
        // moved back without dropping what was written would leave trailing question marks.
        file.write(std::string(70000, '?'));  // dropped by the rewind
        file.rewind();
        std::string expected;
        for (int piece = 0; piece < 50; ++piece) {
            // Piece n is 1000+n copies of one letter, cycling through the alphabet, so a lost,
            // doubled or reordered piece changes the result.
            const std::string bytes(1000 + piece, static_cast<char>('a' + piece % 26));
            file.write(bytes);
            expected += bytes;
        }
        // Before the commit: the old file whole, and at most the fallback's
        // one temporary file beside it.
        std::vector<std::string> names = namesIn(dir.path());
        EXPECT_EQ(readAllBytes(replaced), "old bytes");
        // For the new target the file must not exist yet; the second operand keeps the check from
        // firing for the replaced target, which exists throughout.
        EXPECT_FALSE(fs::exists(dir.path() + "new.glossary") && path != replaced);
        const auto temporaries = std::count_if(names.begin(), names.end(), [](const std::string& n) { return isTemporaryFileName(n); });
        EXPECT_EQ(temporaries, file.unnamed() ? 0 : 1) << path;
        file.commit();
        // Comparing with == inside EXPECT_TRUE keeps a failure from printing two strings of some
        // 51 KB.
        EXPECT_TRUE(readAllBytes(path) == expected) << path;
    }
    // After both commits only the two targets remain, so no temporary outlives a commit.
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"new.glossary", "old.glossary"}));
    // The replaced file keeps its 0640 mode through the commit.
    EXPECT_EQ(fs::status(replaced).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_P(StreamedFileTest, ADroppedOrKilledWriteLeavesTheFolderAsItWas) {
    test::TempDir dir;
    const std::string path = dir.write("out.glossary", "old");
    {
        // Destroyed without a commit, so the folder must end up exactly as before.
        StreamedFile dropped(path, GetParam());
        dropped.write("new bytes");
    }
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"out.glossary"});

    // A child killed in the middle of its write.
    int ready[2];
    // The pipe lets the parent wait until the child has written its 100000 bytes, so the kill
    // lands in the middle of the write and not before the file is open.
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        StreamedFile file(path, GetParam());
        file.write(std::string(100000, 'x'));
        (void)!::write(ready[1], "w", 1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::kill(child, SIGKILL);
    // SIGKILL runs no destructors or handlers, so only what goes away with the process itself is
    // cleaned up.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(readAllBytes(path), "old");
    // An unnamed temporary disappears with its last descriptor, so when only the target is left
    // there is nothing to remove; an Unnamed writer that fell back goes on to the named check.
    if (GetParam() == Staging::Unnamed && namesIn(dir.path()).size() == 1) return;  // nothing left at all
    // The named fallback leaves its file; the lock that went with the writer
    // tells that it is a dead writer's.
    EXPECT_EQ(removeStaleTemporaryFiles(dir.path(), 0).size(), 1u);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"out.glossary"});
}

INSTANTIATE_TEST_SUITE_P(Staging, StreamedFileTest, ::testing::Values(Staging::Unnamed, Staging::Named),
                         [](const auto& info) { return info.param == Staging::Unnamed ? "Unnamed" : "Named"; });

// The probe opens an O_TMPFILE in the bare folder; where that fails, the file system has no
// unnamed files and the test has nothing to check.
TEST(StreamedFile, TheUnnamedFileIsUsedWhereTheFileSystemHasIt) {
    test::TempDir dir;
    const int probe = ::open(dir.bare().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (probe < 0) GTEST_SKIP() << "the file system of " << dir.bare() << " has no unnamed files";
    ::close(probe);
    StreamedFile file(dir.path() + "a", Staging::Unnamed);
    EXPECT_TRUE(file.unnamed());
    // Nothing shows in the folder, since an unnamed file has no directory entry before its commit.
    EXPECT_TRUE(fs::is_empty(dir.bare()));
}

// 64 writes of 16 KiB come to 1 MiB against a 64 KiB tmpfs, so both staging kinds must run out of
// space and leave the folder empty.
TEST(StreamedFile, AFullFolderSaysThereIsNotEnoughSpaceAndLeavesNothing) {
    test::TempDir dir;
    fs::create_directory(dir.path() + "small");
    test::SmallMount mount(dir.path() + "small", 64 * 1024);
    if (!mount.available()) GTEST_SKIP() << "mounting a small tmpfs needs root";
    for (Staging staging : {Staging::Unnamed, Staging::Named}) {
        int number = 0;
        std::string description;
        try {
            StreamedFile file(dir.path() + "small/big.glossary", staging);
            for (int i = 0; i < 64; ++i) file.write(std::string(16 * 1024, 'x'));
            file.commit();
        } catch (const Error& e) {
            number = e.number();
            description = toUtf8(e.description());
        }
        EXPECT_EQ(number, kDiskFull);
        EXPECT_NE(description.find("not enough space"), std::string::npos) << description;
        EXPECT_TRUE(fs::is_empty(dir.path() + "small"));
    }
}

// Only the dead file is removed because it alone has the .qvtmp- name with six characters, is a
// regular file, holds no lock and has gone unchanged longer than the 60 seconds given.
TEST(StaleTemporaryFiles, OnlyUnlockedFilesUntouchedForAWhileAreRemoved) {
    test::TempDir dir;
    const std::string folder = dir.path();
    // Sets both the access and the modification time to the given number of seconds before now.
    auto age = [&](const std::string& name, long seconds) {
        const timeval then[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
        ::utimes((folder + name).c_str(), then);
    };
    dir.write("dead.glossary.qvtmp-Ab12Cd", "half");
    age("dead.glossary.qvtmp-Ab12Cd", 3600);
    dir.write("fresh.glossary.qvtmp-Ef34Gh", "being written");  // an unlocked writer still at work
    // The dot-plus-six-characters form that removeInterruptedWrites takes is not one this sweep
    // removes.
    dir.write("old.glossary.x7Yq2P", "not a name this removes");
    age("old.glossary.x7Yq2P", 3600);
    dir.write("notes.txt", "keep");
    age("notes.txt", 3600);
    fs::create_directory(folder + "dir.qvtmp-abcdef");
    // A live writer of the named fallback, an hour without a write.
    StreamedFile live(folder + "live.glossary", Staging::Named);
    live.write("part");
    std::string liveName;
    // The temporary's full name is not known beforehand, so it is found by the target's name at
    // its start.
    for (const auto& name : namesIn(folder))
        if (name.rfind("live.glossary", 0) == 0) liveName = name;
    ASSERT_FALSE(liveName.empty());
    age(liveName, 3600);

    EXPECT_EQ(removeStaleTemporaryFiles(folder, 60), std::vector<std::string>{"dead.glossary.qvtmp-Ab12Cd"});
    for (const std::string& kept : {std::string("fresh.glossary.qvtmp-Ef34Gh"), std::string("old.glossary.x7Yq2P"),
                                    std::string("notes.txt"), std::string("dir.qvtmp-abcdef"), liveName})
        EXPECT_TRUE(fs::exists(folder + kept)) << kept;
    // Committing after the sweep shows the live writer's temporary survived whole.
    live.commit();
    EXPECT_EQ(readAllBytes(folder + "live.glossary"), "part");
    EXPECT_TRUE(removeStaleTemporaryFiles(folder + "missing").empty());
}

}  // namespace
}  // namespace qv
