// The plain decision on what a page may show as a picture: data: addresses
// decoded within their bound, files only when their real place lies inside
// the folder and they are regular and small enough.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "common/page_picture_source.h"
#include "temp_dir.h"

namespace qv {
namespace {

struct DataCase {
    const char* address;
    std::size_t limit;
    std::optional<std::string> bytes;
};

TEST(DataAddressBytes, DecodesWithinTheLimitAndRefusesTheRest) {
    const DataCase cases[] = {
        {"data:image/png;base64,SGF1cw==", 64, "Haus"},
        {"DATA:image/png;BASE64,SGF1cw", 64, "Haus"},         // no padding, any case
        {"data:image/png;base64,SGF1%63w==", 64, "Haus"},     // escapes decoded first
        {"data:,a%20b%zz%", 64, "a b%zz%"},                   // not base64; bad escapes kept
        {"data:text/plain,hello", 64, "hello"},
        {"data:image/png;base64,SGF1cw==", 29, std::nullopt},  // one character over the limit
        {"data:image/png;base64,SGF1cw==", 30, "Haus"},
        {"data:image/png;base64,SG*1cw==", 64, std::nullopt},  // not in the alphabet
        {"data:image/png;base64,SGF1cw==QQ", 64, std::nullopt},  // data after the padding
        {"data:image/png;base64", 64, std::nullopt},          // no comma
        {"file:///dev/zero", 64, std::nullopt},
        {"", 64, std::nullopt},
    };
    for (const DataCase& c : cases) EXPECT_EQ(dataAddressBytes(c.address, c.limit), c.bytes) << c.address;
}

class PictureFileBytes : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        folder = dir.path() + "Quorvane";
        fs::create_directories(folder + "/data/folder");
        dir.write("Quorvane/data/pic.png", "INSIDE");
        dir.write("Quorvane/data/big.png", std::string(100, 'x'));
        dir.write("outside.png", "OUTSIDE");
        fs::create_symlink(dir.path() + "outside.png", folder + "/data/link-out.png");
        fs::create_symlink("/dev/zero", folder + "/data/zero.png");
        fs::create_symlink("pic.png", folder + "/data/link-in.png");
        ASSERT_EQ(::mkfifo((folder + "/data/pipe.png").c_str(), 0600), 0);
    }

    test::TempDir dir;
    std::string folder;
};

TEST_F(PictureFileBytes, OnlyRegularFilesInsideTheFolderAreRead) {
    struct Case {
        std::string path;
        std::optional<std::string> bytes;
    };
    const Case cases[] = {
        {"data/pic.png", "INSIDE"},
        {folder + "/data/pic.png", "INSIDE"},
        {"data/../data/./pic.png", "INSIDE"},
        {"data/link-in.png", "INSIDE"},
        {"data/big.png", std::nullopt},  // over the size bound
        {"../outside.png", std::nullopt},
        {dir.path() + "outside.png", std::nullopt},
        {"data/link-out.png", std::nullopt},
        {"data/zero.png", std::nullopt},
        {"/dev/zero", std::nullopt},
        {"data/pipe.png", std::nullopt},  // returns at once: opened without blocking
        {"data/folder", std::nullopt},
        {".", std::nullopt},
        {"data/none.png", std::nullopt},
        {"", std::nullopt},
        {std::string("data/pic.png\0../outside.png", sizeof("data/pic.png\0../outside.png") - 1), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(pictureFileBytes(c.path, folder, 64), c.bytes) << c.path;
    // A folder whose own path runs through a link still holds its files.
    std::filesystem::create_symlink(folder, dir.path() + "via-link");
    EXPECT_EQ(pictureFileBytes("data/pic.png", dir.path() + "via-link", 64), "INSIDE");
    // A sibling whose name starts like the folder's is outside it.
    std::filesystem::create_directories(folder + "2/data");
    dir.write("Quorvane2/data/pic.png", "SIBLING");
    EXPECT_EQ(pictureFileBytes(folder + "2/data/pic.png", folder, 64), std::nullopt);
}

}  // namespace
}  // namespace qv
