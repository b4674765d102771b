// Reads that refuse what is not a regular file or is too large, writes that
// follow the umask and say why they failed, and the clean-up of temporaries.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>

#include "common/error.h"
#include "common/files.h"
#include "common/text.h"
#include "small_mount.h"
#include "temp_dir.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// What a call ended with: the Error's number and its description in UTF-8, or zero and an empty
// text when it raised nothing.
struct Outcome {
    int number = 0;
    std::string description;
};

// Only Error is caught, so any other exception escapes and fails the test on its own.
Outcome outcomeOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return {e.number(), toUtf8(e.description())};
    }
    return {};
}

// What stands at the path a read is given.
enum class Thing { Fifo, Device, LinkToDevice, Socket, Folder, TooLarge, AtLimit };

// One kind of target for readAllBytes under a 1024-byte limit, with the Error number expected and
// a piece of its description; the empty piece of a succeeding case is found at position 0 in any
// description.
struct ReadCase {
    const char* what;
    Thing thing;
    int number;                // 0: read succeeds
    const char* descriptionHas;  // part of the description
};

class ReadLimits : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadLimits, RefusesAtOnceWhatIsNotARegularFileOfFittingSize) {
    const ReadCase& c = GetParam();
    test::TempDir dir;
    const std::string path = dir.path() + "target";
    // Stays -1 unless the socket case opens one, so only that case closes a descriptor at the end.
    int socketFd = -1;
    switch (c.thing) {
        case Thing::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
        case Thing::Device: break;
        // The link is refused like the device itself, so the check looks at what the link points
        // to, not at the link.
        case Thing::LinkToDevice: fs::create_symlink("/dev/zero", path); break;
        case Thing::Socket: {
            socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // sun_path must hold the path and its terminating zero, which the zero-initialised
            // address already supplies after the copy.
            ASSERT_LT(path.size(), sizeof address.sun_path);
            path.copy(address.sun_path, path.size());
            ASSERT_EQ(::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            break;
        }
        case Thing::Folder: fs::create_directory(path); break;
        // 1025 bytes is one over the 1024 passed to the read below; 1024 is exactly at it and must
        // come back whole.
        case Thing::TooLarge: dir.write("target", std::string(1025, 'x')); break;
        case Thing::AtLimit: dir.write("target", std::string(1024, 'x')); break;
    }
    // The device case reads /dev/zero directly; every other case reads what was just made at path.
    const std::string target = c.thing == Thing::Device ? "/dev/zero" : path;
    // A fifo with no writer would block an open, and /dev/zero never ends, so staying under two
    // seconds shows the refusal came before any such open or read.
    const auto start = std::chrono::steady_clock::now();
    std::string bytes;
    const Outcome o = outcomeOf([&] { bytes = readAllBytes(target, 1024); });
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.what << " blocked the read";
    EXPECT_EQ(o.number, c.number) << c.what;
    EXPECT_NE(o.description.find(c.descriptionHas), std::string::npos) << c.what << ": " << o.description;
    if (c.number == 0) {
        EXPECT_EQ(bytes.size(), 1024u);
    }
    if (socketFd >= 0) ::close(socketFd);
}

// A folder is reported as FileNotFound rather than refused as not regular; the cases are named
// case0 to case6 in the order of the values.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadLimits,
    ::testing::Values(ReadCase{"fifo with no writer", Thing::Fifo, err::PathFileAccess, "not a regular file"},
                      ReadCase{"/dev/zero", Thing::Device, err::PathFileAccess, "not a regular file"},
                      ReadCase{"link to /dev/zero", Thing::LinkToDevice, err::PathFileAccess, "not a regular file"},
                      ReadCase{"socket", Thing::Socket, err::PathFileAccess, "not a regular file"},
                      ReadCase{"folder", Thing::Folder, err::FileNotFound, "File not found"},
                      ReadCase{"one byte over the limit", Thing::TooLarge, err::PathFileAccess, "larger than 1 MB"},
                      ReadCase{"exactly the limit", Thing::AtLimit, 0, ""}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The reported size is 0, so the limit must be counted while reading: 16 bytes are exceeded and
// refused, while limits::kMapFile lets the read return the contents.
TEST(ReadLimits, AFileWithoutAKnownSizeIsStillCutAtTheLimit) {
    // /proc files report size 0 and hold more.
    const Outcome o = outcomeOf([] { readAllBytes("/proc/self/maps", 16); });
    EXPECT_EQ(o.number, err::PathFileAccess);
    EXPECT_EQ(readAllBytes("/proc/self/maps", limits::kMapFile).empty(), false);
}

struct InsideCase {
    const char* path;
    bool inside;
};

class InsideFolder : public ::testing::TestWithParam<InsideCase> {};

TEST_P(InsideFolder, OnlyPathsThatStayBelowTheFolderPass) {
    const InsideCase& c = GetParam();
    EXPECT_EQ(staysInsideFolder(c.path), c.inside) << c.path;
}

// A backslash counts as a separator like a slash; data/.. is refused even though it only returns
// to the folder itself, as is the empty path, while a..b and ..c are ordinary names.
INSTANTIATE_TEST_SUITE_P(Cases, InsideFolder,
                         ::testing::Values(InsideCase{"data/a.glossary", true}, InsideCase{"data\\a.glossary", true},
                                           InsideCase{"a..b/..c", true}, InsideCase{"English", true},
                                           InsideCase{"", false}, InsideCase{"/dev/zero", false},
                                           InsideCase{"\\etc\\passwd", false}, InsideCase{"..", false},
                                           InsideCase{"data/../../x", false}, InsideCase{"data\\..\\..\\x", false},
                                           InsideCase{"../English", false}, InsideCase{"data/..", false}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// The length is given so the string_view keeps the NUL and the text after it, which building it
// from a C string would cut off.
TEST(InsideFolder, ANulByteIsRefused) { EXPECT_FALSE(staysInsideFolder(std::string_view("data/a\0/../../x", 15))); }

// The umask is changed before each new file: 077 must give 0600 and 022 give 0644, while the
// replaced 0640 file keeps 0640 whatever the mask; the old mask is restored right after the writes
// so later tests see the usual one.
TEST(StagedFile, NewFilesFollowTheUmaskAndReplacedFilesKeepTheirMode) {
    test::TempDir dir;
    const mode_t old = ::umask(077);
    writeFileAtomic(dir.path() + "private", "x");
    ::umask(022);
    writeFileAtomic(dir.path() + "shared", "x");
    const std::string kept = dir.write("kept", "old");
    ::chmod(kept.c_str(), 0640);
    writeFileAtomic(kept, "new");
    ::umask(old);
    EXPECT_EQ(fs::status(dir.path() + "private").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(dir.path() + "shared").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(fs::status(kept).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(readAllBytes(kept), "new");
}

TEST(StagedFile, UncommittedWriteLeavesTheOldFileAndNoTemporary) {
    test::TempDir dir;
    const std::string path = dir.write("dbMap.mp", "old|");
    {
        // While the StagedFile lives, the target still reads the old bytes; leaving the scope
        // without a commit must drop the staged bytes and their temporary, leaving one entry in
        // the folder.
        StagedFile staged(path, "new|");
        EXPECT_EQ(readAllBytes(path), "old|");
    }
    EXPECT_EQ(readAllBytes(path), "old|");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// A 1 MiB write into a 64 KiB tmpfs must run out of space, and the folder must be empty
// afterwards, with neither a partial target nor a temporary.
TEST(StagedFile, AFullFolderSaysThereIsNotEnoughSpace) {
    test::TempDir dir;
    fs::create_directory(dir.path() + "small");
    test::SmallMount mount(dir.path() + "small", 64 * 1024);
    if (!mount.available()) GTEST_SKIP() << "mounting a small tmpfs needs root";
    const std::string path = dir.path() + "small/big.glossary";
    const Outcome o = outcomeOf([&] { writeFileAtomic(path, std::string(1 << 20, 'x')); });
    EXPECT_EQ(o.number, kDiskFull);
    EXPECT_NE(o.description.find("not enough space"), std::string::npos) << o.description;
    EXPECT_TRUE(fs::is_empty(dir.path() + "small"));
}

// A read-only mount refuses writes even to root, so the PermissionDenied expected here comes from
// the mount and not from file modes.
TEST(StagedFile, AReadOnlyFolderSaysItIsNotWritable) {
    test::TempDir dir;
    fs::create_directory(dir.path() + "ro");
    test::SmallMount mount(dir.path() + "ro", 64 * 1024);
    if (!mount.available() || !mount.makeReadOnly()) GTEST_SKIP() << "mounting a read-only tmpfs needs root";
    const Outcome o = outcomeOf([&] { writeFileAtomic(dir.path() + "ro/Config.ini", "x"); });
    EXPECT_EQ(o.number, err::PermissionDenied);
    EXPECT_NE(o.description.find("is not writable"), std::string::npos) << o.description;
}

// As the cases show, a leftover is a regular file with a .qvtmp- tag and six characters, or one
// named after a file present in the folder plus a dot and six characters; folders, other suffix
// lengths and unrelated names stay.
TEST(InterruptedWrites, LeftoversAreRemovedAndEverythingElseStays) {
    test::TempDir dir;
    const std::string folder = dir.path();
    for (const char* name : {"Config.ini", "dbMap.mp", "a.glossary", "notes.backup1", "data.tar"}) dir.write(name, "keep");
    const std::vector<std::string> leftovers = {"Config.ini.qvtmp-Ab12Cd", "new.glossary.qvtmp-zzzzzz",
                                                "a.glossary.x7Yq2P", "dbMap.mp.Q1w2E3", "Config.ini.AAAAAA"};
    for (const auto& name : leftovers) dir.write(name, "half");
    // Look-alikes that are not leftovers: no file "other" beside it, a folder,
    // a suffix of another length.
    dir.write("other.abcdef", "keep");
    fs::create_directory(folder + "x.qvtmp-abcdef");
    dir.write("a.glossary.qvtmp-abc", "keep");

    // The order of the returned names is not relied on, so both lists are sorted before they are
    // compared.
    std::vector<std::string> removed = removeInterruptedWrites(folder, {"Config.ini", "dbMap.mp"});
    std::sort(removed.begin(), removed.end());
    std::vector<std::string> expected = leftovers;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(removed, expected);
    for (const char* name : {"Config.ini", "dbMap.mp", "a.glossary", "notes.backup1", "data.tar", "other.abcdef",
                             "x.qvtmp-abcdef", "a.glossary.qvtmp-abc"})
        EXPECT_TRUE(fs::exists(folder + name)) << name;
    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(removeInterruptedWrites(folder + "missing").empty());
}

TEST(InterruptedWrites, AStagedFileKilledBeforeItsRenameIsFoundByName) {
    test::TempDir dir;
    const std::string path = dir.path() + "Config.ini";
    // A child that dies between the write and the rename.
    const pid_t child = ::fork();
    if (child == 0) {
        // _exit runs no destructors, so the StagedFile's temporary stays exactly as an interrupted
        // write would leave it.
        StagedFile staged(path, "half");
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    std::string temporaryName;
    // The folder was empty before the child ran, so the one entry found is the child's temporary.
    for (const auto& e : fs::directory_iterator(dir.path())) temporaryName = e.path().filename().string();
    EXPECT_TRUE(isTemporaryFileName(temporaryName)) << temporaryName;
    EXPECT_EQ(removeInterruptedWrites(dir.path()), std::vector<std::string>{temporaryName});
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
}  // namespace qv
