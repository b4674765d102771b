// page and title through the real tool: the exact document and title text,
// for data folders built with the tool.
#include <gtest/gtest.h>

#include <filesystem>

#include "expected_pages.h"
#include "tool_runner.h"

namespace qv {
namespace {

using testing::ToolResult;
using testing::ToolSandbox;
using test::block;
using test::kHead;
using test::kTail;

// Both glossaries are tagged ENGLISH, and the map lists en before fr. Every expected page
// therefore shows en's block first.
class PageAndTitle : public ::testing::Test {
protected:
    // The output folder is created once here, because build writes straight into data/data.
    void SetUp() override {
        std::filesystem::create_directories(box.dir() / "data" / "data");
        build("en.txt", "English-German\nENGLISH\nbook\tBuch, Band\tnoun\tein Buch\nhouse\tHaus\n", "en.glossary");
        build("fr.txt", "English-French\nENGLISH\nbook\t<i>livre</i>\n", "fr.glossary");
        box.write("data/dbMap.mp", "data\\en.glossary|data\\fr.glossary|");
    }

    void build(const std::string& sourceName, const std::string& source, const std::string& glossaryName) {
        ToolResult r = box.run({"build", box.write(sourceName, source), box.path("data/data/" + glossaryName)});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }

    // Options go between --data-dir and the word, and the word always comes last.
    ToolResult page(std::vector<std::string> options, const std::string& word) {
        std::vector<std::string> args{"page", "--data-dir", box.path("data")};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(word);
        return box.run(args);
    }

    ToolResult title(const std::string& word) { return box.run({"title", "--data-dir", box.path("data"), word}); }

    ToolSandbox box;
};

// "Book" gives both glossaries' blocks. --online with a language code adds the banner for that
// code just before the tail. "houses" is found only through en's fallback to "house", so the fr
// block is missing. That run gives no banner because no language code is passed.
TEST_F(PageAndTitle, PagePrintsTheFinalDocumentExactly) {
    const std::string blocks = block("English-German", "book", "Buch, Band", "noun", "ein Buch") +
                               block("English-French", "book", "<i>livre</i>");
    ToolResult offline = page({"--offline"}, "Book");
    ASSERT_EQ(offline.exitCode, 0) << offline.err;
    EXPECT_EQ(offline.out, kHead + blocks + kTail);

    ToolResult online = page({"--online", "--lang-code", "tr"}, "book");
    EXPECT_EQ(online.out, kHead + blocks + test::banner("tr") + kTail);

    ToolResult fallback = page({"--online"}, "houses");
    EXPECT_EQ(fallback.out, kHead + block("English-German", "house", "Haus") + kTail);
}

// --updates prints each document as it grows, one glossary at a time, with "\n----\n" after each.
// Two glossaries hold "book", so two documents are printed.
TEST_F(PageAndTitle, PageUpdatesListsEveryDocumentInOrder) {
    ToolResult r = page({"--updates"}, "book");
    const std::string first = kHead + block("English-German", "book", "Buch, Band", "noun", "ein Buch") + kTail;
    const std::string second = kHead + block("English-German", "book", "Buch, Band", "noun", "ein Buch") +
                               block("English-French", "book", "<i>livre</i>") + kTail;
    EXPECT_EQ(r.out, first + "\n----\n" + second + "\n----\n");
}

TEST_F(PageAndTitle, PageWithoutResultOrGlossary) {
    ToolResult none = page({"--no-result", "Nichts gefunden."}, "Xyz");
    // The --no-result text takes the place of the result. The word is shown lower-cased in bold,
    // so "Xyz" becomes "xyz".
    EXPECT_EQ(none.out, kHead + "<b>xyz<br></b>\r\nNichts gefunden.<br><br>\r\n" + kTail);
    box.write("data/dbMap.mp", "");
    // With an empty map, page prints the fixed no-glossary page whatever the word is.
    EXPECT_EQ(page({}, "book").out, test::kNoGlossaryPage);
}

// The title is a space, the word as typed, a colon, two spaces and then the text. A fallback hit
// puts the stem in brackets first, as in "[house] Haus". An empty map makes title fail with code 3
// and an error on stderr, while page still prints a page.
TEST_F(PageAndTitle, TitleTextAndErrors) {
    ToolResult r = title("Book");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, " Book:  livre\n");  // the field's text: the title bar shows no markup
    EXPECT_EQ(title("houses").out, " houses:  [house] Haus\n");
    EXPECT_EQ(title("Zebra").out, " Zebra:  No translation found.\n");

    box.write("data/dbMap.mp", "");
    ToolResult failed = title("book");
    EXPECT_EQ(failed.exitCode, 3);
    EXPECT_EQ(failed.err, "9 Subscript out of range\n");
    EXPECT_TRUE(failed.out.empty());
}

// Each of these exits with code 2: page without --data-dir, --data-dir with no value, title with
// no word, and an unknown option. args[1] names the failing case.
TEST_F(PageAndTitle, UsageErrors) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"page", "book"}, {"page", "--data-dir"}, {"title", "--data-dir", "x"}, {"page", "--bogus", "--data-dir", "x", "w"}}) {
        EXPECT_EQ(box.run(args).exitCode, 2) << args[1];
    }
}

}  // namespace
}  // namespace qv
