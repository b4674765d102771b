/*
 * parseGlossarySource turns UTF-8 text into a title, a language and entries, each with a headword,
 * field1 to field3 and its source line. composePlainText joins these into the grammar where bars
 * separate fields and a percent sign ends each record. requireCodePage then checks separately that
 * every character fits a code page. Faults are thrown as SourceError, carrying line() and a "line
 * N: " message.
 */
#include "tools/glossary_source.h"

#include <gtest/gtest.h>

#include "common/codepage.h"

namespace qv::tools {
namespace {

TEST(GlossarySource, ParsesTitleLanguageAndEntriesWithMissingTrailingFields) {
    // CRLF and LF endings are both accepted, and missing trailing columns become empty fields.
    GlossarySource s = parseGlossarySource(
        "English-German\r\nENGLISH\r\n"
        "book\tdas Buch\tnoun\ta good book\r\n"
        "\r\n"
        "walk\tgehen\n"
        "oil\n"
        "box\t\t\tbox of matches\n");
    EXPECT_EQ(s.title, u"English-German");
    EXPECT_EQ(s.language, u"ENGLISH");
    ASSERT_EQ(s.entries.size(), 4u);
    EXPECT_EQ(s.entries[0].headword, u"book");
    EXPECT_EQ(s.entries[0].field3, u"a good book");
    // Blank lines make no entry but still advance the line count.
    EXPECT_EQ(s.entries[1].line, 5u);  // the blank line 4 is skipped but counted
    EXPECT_EQ(s.entries[1].field1, u"gehen");
    EXPECT_EQ(s.entries[1].field2, u"");
    EXPECT_EQ(s.entries[2].headword, u"oil");
    EXPECT_EQ(s.entries[2].field1, u"");
    EXPECT_EQ(s.entries[3].field1, u"");
    EXPECT_EQ(s.entries[3].field3, u"box of matches");
}

TEST(GlossarySource, ComposesThePlainTextGrammar) {
    GlossarySource s = parseGlossarySource("T\nENGLISH\nbook\tBuch\tnoun\nStraße\tstreet\n");
    // Every entry composes with all four fields, so "Straße\tstreet" gives Straße|street||%. A
    // source with no entries yields only the title record.
    EXPECT_EQ(composePlainText(s), u"T|ENGLISH%book|Buch|noun|%Straße|street||%");
    EXPECT_EQ(composePlainText(parseGlossarySource("Empty\nGERMAN\n")), u"Empty|GERMAN%");
}

TEST(GlossarySource, DecodesUtf8AndSkipsAByteOrderMark) {
    // The leading byte order mark is dropped before the title is read.
    GlossarySource s = parseGlossarySource("\xEF\xBB\xBFT\nENGLISH\n\xC3\x96l\tdas \xC3\x96l\n");
    EXPECT_EQ(s.title, u"T");
    ASSERT_EQ(s.entries.size(), 1u);
    EXPECT_EQ(s.entries[0].headword, u"Öl");
    EXPECT_EQ(s.entries[0].field1, u"das Öl");
}

// line is the line the error must name; messagePart is text the message must contain.
struct BadSource {
    const char* name;
    const char* text;
    std::size_t line;
    const char* messagePart;
};

void PrintTo(const BadSource& c, std::ostream* os) { *os << c.name; }

class GlossarySourceErrors : public ::testing::TestWithParam<BadSource> {};

TEST_P(GlossarySourceErrors, ReportTheLineAndTheFault) {
    const BadSource& c = GetParam();
    try {
        parseGlossarySource(c.text);
        FAIL() << "accepted: " << c.text;
    } catch (const SourceError& e) {
        EXPECT_EQ(e.line(), c.line);
        // The line must appear both in line() and in the text of what().
        EXPECT_NE(std::string(e.what()).find("line " + std::to_string(c.line) + ": "), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GlossarySourceErrors,
    ::testing::Values(BadSource{"empty", "", 1, "title"},
                      BadSource{"no_language", "Title only\n", 2, "language"},
                      BadSource{"empty_language", "T\n\nbook\tBuch\n", 2, "language"},
                      BadSource{"five_columns", "T\nENGLISH\nbook\tBuch\nwalk\ta\tb\tc\td\n", 4, "5 tab-separated columns"},
                      BadSource{"bar_in_field", "T\nENGLISH\nbook\tBuch|Heft\n", 3, "\"|\" in field 1"},
                      BadSource{"percent_in_field3", "T\nENGLISH\nbook\ta\tb\t50%\n", 3, "\"%\" in field 3"},
                      BadSource{"percent_in_headword", "T\nENGLISH\n%book\tBuch\n", 3, "headword"},
                      BadSource{"bar_in_title", "A|B\nENGLISH\n", 1, "title"},
                      BadSource{"bar_in_language", "T\nENG|LISH\n", 2, "language"},
                      BadSource{"empty_headword", "T\nENGLISH\n\tBuch\n", 3, "empty headword"},
                      BadSource{"invalid_utf8", "T\nENGLISH\nbook\tBuch\nx\xC3(\ty\n", 4, "UTF-8"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GlossarySource, RequireCodePageNamesTheLineOfAMissingCharacter) {
    GlossarySource s = parseGlossarySource("T\nENGLISH\nStraße\tÖl\tœ €\nsnow\t\xE9\x9B\xAA\n");
    try {
        requireCodePage(s, CodePage::windows1252());
        FAIL() << "U+96EA is not in Windows-1252";
    } catch (const SourceError& e) {
        EXPECT_EQ(e.line(), 4u);
        EXPECT_NE(std::string(e.what()).find("U+96EA"), std::string::npos) << e.what();
    }
    // Once the last entry is removed, the remaining characters all fit Windows-1252.
    s.entries.pop_back();
    EXPECT_NO_THROW(requireCodePage(s, CodePage::windows1252()));  // ß, Ö, œ and € are all in it
}

}  // namespace
}  // namespace qv::tools
