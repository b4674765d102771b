/*
 * Checks that GlossaryFileReader::readWidened widens every byte of a file through the code page
 * into a single buffer made by the caller's factory. Missing, folder, empty, non-regular and
 * oversized files must be refused with the expected error number and description. The factory
 * stringText counts its calls in a shared global, so each test can prove the buffer was made
 * exactly once, or not at all on a refusal.
 */
#include "main/glossary/glossary_file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/text.h"
#include "temp_dir.h"

namespace qv {
namespace {

// This counter is shared by every test in the file and reset just before each read.
int sizeCalls = 0;

// The factory gets the buffer length from the reader and returns that many NUL characters for the
// reader to fill.
std::unique_ptr<CipherText> stringText(std::size_t size) {
    ++sizeCalls;
    return std::make_unique<StringText>(std::u16string(size, u'\0'));
}

std::u16string readWidened(const std::string& path) {
    GlossaryFileReader reader(path);
    // The reader and its buffer are local, so the view is copied into an owned string before they
    // are destroyed.
    return std::u16string(reader.readWidened(CodePage::windows1252(), stringText)->view());
}

TEST(GlossaryFileReader, WidensEveryByteIntoOneBufferOfTheFilesSize) {
    test::TempDir dir;
    // The sizes are one byte, 300000, which is not a power of two, and 2^18 = 262144.
    for (std::size_t size : {std::size_t(1), std::size_t(300000), std::size_t(1) << 18}) {
        std::string bytes;
        // The char cast of i*31 + i/7 reaches every byte value, including those above 0x7F that
        // the code page widens beyond ASCII.
        for (std::size_t i = 0; i < size; ++i) bytes += static_cast<char>(i * 31 + i / 7);
        sizeCalls = 0;
        EXPECT_EQ(readWidened(dir.write("g", bytes)), CodePage::windows1252().widen(bytes)) << size;
        // A single call shows the reader sizes the buffer from the file before reading, rather
        // than growing it.
        EXPECT_EQ(sizeCalls, 1);
    }
}

struct RefusalCase {
    const char* name;
    std::function<std::string(const test::TempDir&)> make;  // returns the path
    int number;
    // An empty string means the description must equal classicDescription(number) exactly.
    const char* descriptionPart;  // "" for the standard description
};

class RefusedFile : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedFile, RaisesBeforeAnyBufferIsMade) {
    test::TempDir dir;
    const std::string path = GetParam().make(dir);
    sizeCalls = 0;
    try {
        readWidened(path);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), GetParam().number);
        if (*GetParam().descriptionPart) EXPECT_NE(toUtf8(e.description()).find(GetParam().descriptionPart), std::string::npos);
        else EXPECT_EQ(e.description(), classicDescription(GetParam().number));
    }
    // This is checked after the catch, so it proves the refusal came before the buffer factory was
    // ever called.
    EXPECT_EQ(sizeCalls, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedFile,
    testing::Values(
        RefusalCase{"missing", [](const test::TempDir& d) { return d.path() + "none"; }, err::FileNotFound, ""},
        RefusalCase{"folder", [](const test::TempDir& d) { return d.path(); }, err::FileNotFound, ""},
        RefusalCase{"empty", [](const test::TempDir& d) { return d.write("e", ""); }, err::InputPastEnd, ""},
        // A FIFO is refused at once instead of waiting for a writer.
        RefusalCase{"fifo",
                    [](const test::TempDir& d) {
                        const std::string p = d.path() + "fifo";
                        ::mkfifo(p.c_str(), 0600);
                        return p;
                    },
                    err::PathFileAccess, "is not a regular file"},
        RefusalCase{"over_1_GiB",
                    [](const test::TempDir& d) {
                        const std::string p = d.write("big", "x");
                        // 2^30 + 1 is one byte over 1 GiB, the smallest size the reader must
                        // refuse.
                        EXPECT_EQ(::truncate(p.c_str(), (off_t(1) << 30) + 1), 0);  // sparse: no disk used
                        return p;
                    },
                    err::PathFileAccess, "larger than 1 GiB"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv
