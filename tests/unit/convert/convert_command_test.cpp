// quorvane-glossary convert: options, the glossary it writes, and one-line
// errors with a non-zero exit and no output file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "dictionary_fixtures.h"
#include "tool_runner.h"

namespace qv {
namespace {

using testing::ToolSandbox;

// Writes a two-article dictd dictionary named as FreeDict English-Turkish. The "get" article holds
// a character that the --codepage case expects to be named in its error.
std::string writeSample(const ToolSandbox& box) {
    const std::vector<test::FixtureArticle> articles = {{"book", "book /b/\nBuch <neut>\n"},
                                                        {"get", "get /g/\nta\xC5\x9F\xC4\xB1mak\n"}};
    return test::writeDictd(box.dir().string() + "/", "freedict-eng-tur", articles, "", true);
}

// An rfind at position 0 is a starts-with test. Exactly one newline means the tool wrote a single
// line.
bool isOneErrorLine(const std::string& err) {
    return err.rfind("quorvane-glossary: ", 0) == 0 && std::count(err.begin(), err.end(), '\n') == 1;
}

// With stderr not a terminal, a good run is silent on both streams. Without --title, the base name
// "freedict-eng-tur" gives the title.
TEST(ConvertCommand, WritesTheGlossaryWithTitleAndLanguage) {
    ToolSandbox box;
    const std::string source = writeSample(box);
    const auto r = box.run({"convert", "--title", "Mine", "--language", "TEST", source, box.path("out.glossary")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");  // no bar and no summary when stderr is not a terminal
    const auto g = test::readGlossary(ToolSandbox::read(box.path("out.glossary")));
    EXPECT_EQ(g.title, "Mine");
    EXPECT_EQ(g.language, "TEST");
    EXPECT_TRUE(g.utf16);
    EXPECT_EQ(g.fields.at("book")[0], "Buch (n)");

    const auto plain = box.run({"convert", "--utf16", source, box.path("default.glossary")});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(test::readGlossary(ToolSandbox::read(box.path("default.glossary"))).title, "English-Turkish");
}

// Usage mistakes exit with 2, and read, write and code page failures exit with 3. Every case also
// checks that out.glossary does not exist afterwards, so no failure leaves a file behind.
TEST(ConvertCommand, CodePageErrorAndBadInputFailWithoutOutput) {
    ToolSandbox box;
    const std::string source = writeSample(box);
    const struct {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"convert", "--codepage", source, box.path("out.glossary")}, 3, "character U+015F"},
        {{"convert", box.path("missing.index"), box.path("out.glossary")}, 3, "missing.index: cannot be read"},
        {{"convert", source}, 2, "convert needs SOURCE and OUTPUT"},
        {{"convert", "--utf16", "--codepage", source, box.path("out.glossary")}, 2, "one of --utf16 and --codepage"},
        {{"convert", "--fast", source, box.path("out.glossary")}, 2, "does not know --fast"},
        {{"convert", source, box.path("no/such/folder/out.glossary")}, 3, "cannot be written"},
    };
    // The cases share one sandbox, so the existence check also shows that no earlier case left the
    // output file behind.
    for (const auto& c : cases) {
        const auto r = box.run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.message;
        EXPECT_TRUE(isOneErrorLine(r.err)) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(box.path("out.glossary"))) << c.message;
    }
}

}  // namespace
}  // namespace qv
