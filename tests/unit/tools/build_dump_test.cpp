// build and dump through the real tool: exact plain-text bytes under the
// built-in key, UTF-8 dumps, and failures that leave no output behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "cipher/service.h"
#include "common/codepage.h"
#include "common/text.h"
#include "tool_runner.h"

namespace qv {
namespace {

using testing::ToolResult;
using testing::ToolSandbox;

// Writes the FF FE mark, then each UTF-16 unit low byte first: u"A" gives FF FE 41 00. Characters
// beyond the BMP stay two surrogate units.
std::string utf16LeWithMark(std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

// Deciphers a copy of the bytes in place with DecryptByte and returns it; the round trip expects
// this to reproduce the tool's plain text.
std::string decipherWithBuiltInKey(std::string bytes) {
    kestrune::Service service;
    service.DecryptByte(bytes, u"any password");
    return bytes;
}

bool isOneErrorLine(const std::string& err) {
    // The error must start with the tool prefix and hold exactly one newline, at its end. For
    // empty output, rfind fails first, so back() is never reached.
    return err.rfind("quorvane-glossary: ", 0) == 0 && std::count(err.begin(), err.end(), '\n') == 1 &&
           err.back() == '\n';
}

struct RoundTrip {
    const char* name;
    bool utf16;
    const char* source;  // UTF-8
    // plainText is the composed form: title|language% followed by headword|field1|field2|field3%
    // for each entry.
    const char16_t* plainText;
};

// Lets gtest print a case by its name.
void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }

class BuildDumpRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(BuildDumpRoundTrip, EnciphersThePlainTextAndDumpsItBack) {
    const RoundTrip& c = GetParam();
    ToolSandbox box;
    const std::string source = box.write("words.txt", c.source);
    const std::string output = box.path("out.glossary");

    std::vector<std::string> args{"build"};
    if (c.utf16) args.push_back("--utf16");
    // The --utf16 option must come before the two paths.
    args.insert(args.end(), {source, output});
    ToolResult built = box.run(args);
    ASSERT_EQ(built.exitCode, 0) << built.err;
    EXPECT_EQ(built.err, "");

    // Without --utf16 the plain text is narrowed to Windows-1252; with it, the text is UTF-16LE
    // with a mark.
    const std::string expectedPlain =
        c.utf16 ? utf16LeWithMark(c.plainText) : CodePage::windows1252().narrow(c.plainText);
    const std::string fileBytes = ToolSandbox::read(output);
    // Enciphering keeps the length, yet the bytes must differ from the plain text and decipher
    // back to it exactly.
    ASSERT_EQ(fileBytes.size(), expectedPlain.size());
    EXPECT_NE(fileBytes, expectedPlain);  // really enciphered
    EXPECT_EQ(decipherWithBuiltInKey(fileBytes), expectedPlain);

    ToolResult dumped = box.run({"dump", output});
    ASSERT_EQ(dumped.exitCode, 0) << dumped.err;
    EXPECT_EQ(dumped.out, toUtf8(c.plainText));
}

// Missing trailing fields compose as empty ones: "walk\tgehen" becomes walk|gehen||%. Characters
// outside Windows-1252 appear only in the UTF-16 cases.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildDumpRoundTrip,
    ::testing::Values(
        RoundTrip{"ansi", false, "English-German\nENGLISH\nbook\tdas Buch\tnoun\ta book\nwalk\tgehen\n",
                  u"English-German|ENGLISH%book|das Buch|noun|a book%walk|gehen||%"},
        RoundTrip{"ansi_non_ascii", false, "Deutsch\nGERMAN\nStraße\tstreet\nÖl\toil\t\t€ 5 – teuer\n",
                  u"Deutsch|GERMAN%Straße|street||%Öl|oil||€ 5 – teuer%"},
        RoundTrip{"utf16", true, "Wörter\nENGLISH\nStraße\tstreet\nÖl\toil\n",
                  u"Wörter|ENGLISH%Straße|street||%Öl|oil||%"},
        RoundTrip{"utf16_beyond_code_page", true, "Japanese\nJAPANESE\n雪\tsnow\t\t😀\n",
                  u"Japanese|JAPANESE%雪|snow||😀%"},
        RoundTrip{"no_entries", false, "Empty\nENGLISH\n", u"Empty|ENGLISH%"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadBuild {
    const char* name;
    const char* source;
    std::vector<std::string> options;
    const char* messagePart;
};

void PrintTo(const BadBuild& c, std::ostream* os) { *os << c.name; }

class BuildFailures : public ::testing::TestWithParam<BadBuild> {};

TEST_P(BuildFailures, ExitNonZeroWithOneLineAndWriteNothing) {
    const BadBuild& c = GetParam();
    ToolSandbox box;
    const std::string source = box.write("words.txt", c.source);
    std::vector<std::string> args{"build"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {source, box.path("out.glossary")});

    ToolResult r = box.run(args);
    // Exit code 3 marks a failed build, as opposed to 2 for usage errors.
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_TRUE(isOneErrorLine(r.err)) << r.err;
    EXPECT_NE(r.err.find(c.messagePart), std::string::npos) << r.err;
    // Any file whose name merely starts with out.glossary fails the test, so a leftover partial
    // file under that prefix is caught too.
    for (const auto& f : std::filesystem::directory_iterator(box.dir()))
        EXPECT_EQ(f.path().filename().string().rfind("out.glossary", 0), std::string::npos) << f.path();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BuildFailures,
    ::testing::Values(
        BadBuild{"bar_in_field", "T\nENGLISH\nbook\tBuch\nwalk\tgehen|laufen\n", {}, "words.txt: line 4: \"|\""},
        BadBuild{"too_many_columns", "T\nENGLISH\nbook\ta\tb\tc\td\n", {}, "line 3: 5 tab-separated columns"},
        BadBuild{"percent_in_headword", "T\nENGLISH\n100%\thundert\n", {}, "line 3: \"%\""},
        BadBuild{"outside_code_page", "T\nJAPANESE\n雪\tsnow\n", {}, "line 3: character U+96EA"},
        BadBuild{"bad_line_in_utf16", "T\nENGLISH\nbook\tBuch\t\t\textra\n", {"--utf16"}, "line 3"}),
    [](const auto& info) { return std::string(info.param.name); });

// The source is invalid because of the bar, so the existing output must keep its old bytes.
TEST(Build, AFailedBuildLeavesAnExistingOutputAsItWas) {
    ToolSandbox box;
    const std::string output = box.write("out.glossary", "the old glossary");
    const std::string source = box.write("words.txt", "T\nENGLISH\nbook\tBuch|Heft\n");
    ToolResult r = box.run({"build", source, output});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(ToolSandbox::read(output), "the old glossary");
}

TEST(Build, ReportsAMissingSourceOrOutputFolderWithTheErrorNumber) {
    ToolSandbox box;
    ToolResult missing = box.run({"build", box.path("nope.txt"), box.path("out.glossary")});
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_TRUE(isOneErrorLine(missing.err)) << missing.err;
    // Each message must carry its error number: 53 for the missing source and 76 for the missing
    // folder.
    EXPECT_NE(missing.err.find("nope.txt: File not found (Err No: 53)"), std::string::npos) << missing.err;

    const std::string source = box.write("words.txt", "T\nENGLISH\nbook\tBuch\n");
    ToolResult noFolder = box.run({"build", source, box.path("no/such/folder/out.glossary")});
    EXPECT_EQ(noFolder.exitCode, 3);
    EXPECT_NE(noFolder.err.find("Path not found (Err No: 76)"), std::string::npos) << noFolder.err;
}

TEST(Dump, ReportsAnUnreadableGlossary) {
    ToolSandbox box;
    ToolResult r = box.run({"dump", box.path("missing.glossary")});
    EXPECT_EQ(r.exitCode, 3);
    // A failed dump must write nothing to standard output.
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(isOneErrorLine(r.err)) << r.err;
    EXPECT_NE(r.err.find("File not found (Err No: 53)"), std::string::npos) << r.err;
}

class UsageErrors : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(UsageErrors, ExitWithTwoAndOneLine) {
    ToolSandbox box;
    ToolResult r = box.run(GetParam());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(isOneErrorLine(r.err)) << r.err;
    EXPECT_NE(r.err.find("usage: quorvane-glossary"), std::string::npos) << r.err;
}

// The cases cover no command, an unknown command, wrong argument counts, lookup without --data-dir
// or with a misspelt option, and an invalid UTF-8 word. They are named args0, args1 and so on by
// index, because a vector has no name.
INSTANTIATE_TEST_SUITE_P(Cases, UsageErrors,
                         ::testing::Values(std::vector<std::string>{}, std::vector<std::string>{"frobnicate"},
                                           std::vector<std::string>{"build", "only-source"},
                                           std::vector<std::string>{"build", "--utf16", "a", "b", "c"},
                                           std::vector<std::string>{"dump"},
                                           std::vector<std::string>{"dump", "a", "b"},
                                           std::vector<std::string>{"lookup", "book"},
                                           std::vector<std::string>{"lookup", "--data-dir", "dir"},
                                           std::vector<std::string>{"lookup", "--dir", "dir", "book"},
                                           std::vector<std::string>{"lookup", "--data-dir", "dir", "x\xC3("}),
                         [](const auto& info) { return "args" + std::to_string(info.index); });

}  // namespace
}  // namespace qv
