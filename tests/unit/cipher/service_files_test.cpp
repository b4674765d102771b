// The file and path operations of the cipher service.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "cipher/error_texts.h"
#include "cipher/service.h"
#include "common/error.h"
#include "common/text.h"

namespace qv::kestrune {
namespace {

namespace fs = std::filesystem;
// The built-in key widened from its ASCII text, so it can be passed as a password or to Key.
const std::u16string kBuiltIn = fromAscii(kBuiltInKeyText);

// Each test gets its own mkdtemp folder, removed in TearDown. The helpers map a bare name into
// that folder: as a native path for the stream helpers, or as UTF-16 for the Service calls.
class KestruneFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/qv-kestrune-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string native(const std::string& name) const { return folder_ + "/" + name; }
    std::u16string path(const std::string& name) const { return fromUtf8(native(name)); }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(native(name), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string read(const std::string& name) const {
        std::ifstream file(native(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }

    std::string folder_;
};

// Requires operation to throw qv's Error with exactly this number and description. Descriptions
// are compared as UTF-8 so a mismatch prints readably. Any other exception escapes, and gtest
// fails the test.
void expectError(const std::function<void()>& operation, std::int32_t number, const std::u16string& description) {
    try {
        operation();
        ADD_FAILURE() << "no error raised";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), number);
        EXPECT_EQ(toUtf8(e.description()), toUtf8(description));
    }
}

TEST_F(KestruneFiles, EncipheredFileDeciphersWithAnyKeyUnderTheBuiltInKey) {
    std::string plain;
    // i % 256 covers every byte value, 0 included, four times over (1000 = 3 × 256 + 232). The
    // file operations must therefore copy raw bytes.
    for (int i = 0; i < 1000; ++i) plain += static_cast<char>(i % 256);
    write("plain.txt", plain);
    Service service;
    service.EncryptFile(path("plain.txt"), path("cipher.bin"), kBuiltIn);
    const std::string cipher = read("cipher.bin");
    EXPECT_EQ(cipher.size(), plain.size());
    EXPECT_NE(cipher, plain);
    std::string expected = plain;
    Service().EncryptByte(expected, kBuiltIn);
    // The file cipher equals EncryptByte under the same key. DecryptFile with any password then
    // restores it, because a non-empty password on deciphering selects the built-in key.
    EXPECT_EQ(cipher, expected);

    Service().DecryptFile(path("cipher.bin"), path("back.txt"), u"whatever");
    EXPECT_EQ(read("back.txt"), plain);
}

TEST_F(KestruneFiles, FileUnderAnotherKeyDeciphersWithThatKeyGivenByKey) {
    write("plain.txt", "glossary text");
    Service().EncryptFile(path("plain.txt"), path("cipher.bin"), u"Zephyr");
    Service service;
    service.Key(u"Zephyr");
    // With no password, DecryptFile uses the key text set earlier by Key.
    service.DecryptFile(path("cipher.bin"), path("back.txt"));
    EXPECT_EQ(read("back.txt"), "glossary text");
}

TEST_F(KestruneFiles, LongerDestinationIsReplacedEntirely) {
    write("plain.txt", "short");
    for (bool encipher : {true, false}) {
        write("dest.bin", std::string(5000, 'x'));
        Service service;
        if (encipher) service.EncryptFile(path("plain.txt"), path("dest.bin"), u"k");
        else service.DecryptFile(path("plain.txt"), path("dest.bin"), u"k");
        // A 5000-byte destination ending at 5 bytes shows that both operations truncate the
        // destination rather than overwrite only its start. Deciphering plain text is valid input
        // here, since the operation only XORs.
        EXPECT_EQ(read("dest.bin").size(), 5u) << (encipher ? "EncryptFile" : "DecryptFile");
    }
}

TEST_F(KestruneFiles, FailuresRaiseTheirErrorAndLeaveTheDestinationUntouched) {
    write("empty.txt", "");
    write(".hidden.txt", "hidden source");
    const struct {
        const char* source;
        std::int32_t number;
        std::u16string description;
    } cases[] = {
        {"missing.txt", err::ObjectDefined, errtext::kSourceMissing},
        {".hidden.txt", err::ObjectDefined, errtext::kSourceMissing},
        {"", err::ObjectDefined, errtext::kSourceMissing},
        {"empty.txt", err::SubscriptOutOfRange, u"Subscript out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        write("dest.bin", "old contents");
        Service service;
        // Both operations must raise the same error. Afterwards the old destination keeps its
        // contents and a new one is never created, so the source has to pass before the
        // destination is opened.
        expectError([&] { service.EncryptFile(path(c.source), path("dest.bin"), u"k"); }, c.number, c.description);
        expectError([&] { service.DecryptFile(path(c.source), path("dest.bin"), u"k"); }, c.number, c.description);
        EXPECT_EQ(read("dest.bin"), "old contents");
        expectError([&] { service.EncryptFile(path(c.source), path("new.bin"), u"k"); }, c.number, c.description);
        EXPECT_FALSE(fs::exists(native("new.bin")));
    }
}

TEST_F(KestruneFiles, SourceMissingTextIsExact) {
    // Both texts are fixed strings compared byte for byte; the second holds a CRLF between its
    // sentences.
    EXPECT_EQ(toUtf8(errtext::kSourceMissing), "Error in Skipjack EncryptFile procedure (Source file does not exist).");
    EXPECT_EQ(toUtf8(errtext::kAcquireContext),
              "Error during CryptAcquireContext for a new key container.\r\n"
              "A container with this name probably already exists.");
}

TEST_F(KestruneFiles, SourceIsFoundWithBackslashesAndInAnyCase) {
    fs::create_directory(native("Data"));
    write("Data/Plain.TXT", "found");
    // The source is given with backslashes and in another case ("plain.txt" for "Plain.TXT") and
    // is still found. The destination's backslashes are also treated as separators, so back.txt
    // lands inside Data.
    std::u16string source = fromUtf8(folder_) + u"\\Data\\plain.txt";
    Service service;
    service.EncryptFile(source, path("out.bin"), kBuiltIn);
    service.DecryptFile(path("out.bin"), fromUtf8(folder_) + u"\\Data\\back.txt", u"p");
    EXPECT_EQ(read("Data/back.txt"), "found");
}

// '\' and '/' both count as separators, and TrimPath returns what follows the last one. A trailing
// separator therefore gives "", and a path without one comes back whole.
TEST(KestrunePaths, TrimPathReturnsTheLastComponent) {
    const struct {
        std::u16string path, last;
    } cases[] = {
        {u"", u""},
        {u"glossary.dat", u"glossary.dat"},
        {u"C:\\Program Files\\Quorvane\\data\\en-de.dat", u"en-de.dat"},
        {u"data\\", u""},
        {u"\\", u""},
        {u"/home/user/.local/share/Quorvane/data/en-de.dat", u"en-de.dat"},
        {u"mixed/forms\\of\\separators/last", u"last"},
        {u"a\\b/", u""},
    };
    Service service;
    for (const auto& c : cases) EXPECT_EQ(toUtf8(service.TrimPath(c.path)), toUtf8(c.last)) << toUtf8(c.path);
}

// The name matches in any case and with either separator. Dot-named files, directories (with or
// without a trailing slash), partial names, wildcard patterns, names under a missing folder and
// the empty path all report false.
TEST_F(KestruneFiles, FileExistFindsVisibleRegularFilesWithoutRegardToCase) {
    write("Glossary.DAT", "g");
    write(".hidden", "h");
    fs::create_directory(native("sub"));
    write("sub/inner.txt", "i");
    const std::u16string base = fromUtf8(folder_);
    const struct {
        std::u16string path;
        bool exists;
    } cases[] = {
        {base + u"/Glossary.DAT", true},
        {base + u"/glossary.dat", true},
        {base + u"/GLOSSARY.DAT", true},
        {base + u"\\Glossary.DAT", true},
        {base + u"/sub\\INNER.txt", true},
        {base + u"/.hidden", false},
        {base + u"/sub", false},
        {base + u"/sub/", false},
        {base + u"/missing.dat", false},
        {base + u"/Glossary.DA", false},
        {base + u"/*.DAT", false},
        {base + u"/nofolder/Glossary.DAT", false},
        {u"", false},
    };
    Service service;
    for (const auto& c : cases) EXPECT_EQ(service.FileExist(c.path), c.exists) << toUtf8(c.path);
}

}  // namespace
}  // namespace qv::kestrune
