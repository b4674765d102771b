/*
 * Checks the basic file helpers: readAllBytes returns arbitrary bytes unchanged and raises
 * FileNotFound for a missing path or a folder, fileExists is false for a folder, and
 * writeFileAtomic replaces a file whole or, when it fails, leaves the old file and no temporary.
 */
#include "common/files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/error.h"
#include "temp_dir.h"

namespace qv {
namespace {

// Runs f and returns the number of the Error it raised, or 0 when it raised none; other exception
// types pass through.
int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.number();
    }
    return 0;
}

TEST(Files, ReadsAllBytesAndReportsMissingFiles) {
    test::TempDir dir;
    std::string bytes("a\0b\xFF", 4);
    dir.write("f.bin", bytes);
    EXPECT_EQ(readAllBytes(dir.path() + "f.bin"), bytes);
    EXPECT_EQ(errorOf([&] { readAllBytes(dir.path() + "missing"); }), err::FileNotFound);
    EXPECT_EQ(errorOf([&] { readAllBytes(dir.path()); }), err::FileNotFound);
    EXPECT_TRUE(fileExists(dir.path() + "f.bin"));
    EXPECT_FALSE(fileExists(dir.path()));
}

TEST(Files, AtomicWriteReplacesWholeFile) {
    test::TempDir dir;
    std::string path = dir.write("c.ini", std::string(1000, 'x'));
    writeFileAtomic(path, "short");
    EXPECT_EQ(readAllBytes(path), "short");
    writeFileAtomic(dir.path() + "new.ini", "new");
    EXPECT_EQ(readAllBytes(dir.path() + "new.ini"), "new");
}

TEST(Files, FailedAtomicWriteLeavesOldFileAndNoTemporary) {
    test::TempDir dir;
    std::string path = dir.write("c.ini", "old contents");
    // A folder where the rename must go makes the write fail even for root.
    std::filesystem::create_directory(dir.path() + "busy");
    dir.write("busy/inner", "x");
    // Only that some error is raised is checked, since a non-empty folder stands where the rename
    // has to land.
    EXPECT_NE(errorOf([&] { writeFileAtomic(dir.path() + "busy", "new"); }), 0);
    EXPECT_EQ(readAllBytes(path), "old contents");
    EXPECT_EQ(errorOf([&] { writeFileAtomic(dir.path() + "no/such/folder/c.ini", "new"); }), err::PathNotFound);
    // Counting the entries catches a temporary left behind by either of the two failed writes.
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) entries += e.exists();
    EXPECT_EQ(entries, 2);  // c.ini and busy/, no left-over temporary file
}

}  // namespace
}  // namespace qv
