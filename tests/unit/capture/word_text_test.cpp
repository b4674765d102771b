/*
 * Checks the text helpers of word capture: stripWordEdges trims a single word, and tidySweptText
 * cleans a swept selection. wordOfRunAtOffset and wordCoreOfRun find the word under an offset in a
 * run of text. Offsets count characters, so a surrogate pair is one step.
 */
#include "main/platform/x11/capture/word_text.h"

#include <gtest/gtest.h>

namespace qv::capture {
namespace {

struct StripCase {
    std::u16string in, out;
};

class StripWordEdgesTest : public ::testing::TestWithParam<StripCase> {};

TEST_P(StripWordEdgesTest, KeepsOnlyTheWord) { EXPECT_EQ(stripWordEdges(GetParam().in), GetParam().out); }

// Edge punctuation and spaces go in any script, including typographic quotes, no-break and
// ideographic spaces, and full-width brackets; an inner apostrophe or hyphen stays. C++ loses both
// plus signs at its edge, text of only punctuation becomes empty, and a leading surrogate pair is
// kept whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, StripWordEdgesTest,
    ::testing::Values(StripCase{u"walnut", u"walnut"}, StripCase{u"walnut. ", u"walnut"},
                      StripCase{u"(pillow),", u"pillow"}, StripCase{u"\u201Cquoted\u201D", u"quoted"},
                      StripCase{u"\u00BFqu\u00E9?", u"qu\u00E9"}, StripCase{u"don't", u"don't"},
                      StripCase{u"well-known", u"well-known"}, StripCase{u"\u00A0word\u3000", u"word"},
                      StripCase{u"\u00ABmot\u00BB", u"mot"}, StripCase{u"\u2014dash\u2026", u"dash"},
                      StripCase{u"C++", u"C"}, StripCase{u"...", u""}, StripCase{u"", u""},
                      StripCase{u" \t\n", u""}, StripCase{u"\u00E9t\u00E9", u"\u00E9t\u00E9"},
                      StripCase{u"\uFF08\u6F22\u5B57\uFF09\u3002", u"\u6F22\u5B57"},
                      StripCase{u"\U0001D400x", u"\U0001D400x"}));

// Runs of spaces, tabs and line breaks become one space, and the ends lose spaces and punctuation
// such as quotes, while inner punctuation stays.
TEST(TidySweptText, JoinsLinesAndTrimsEnds) {
    EXPECT_EQ(tidySweptText(u"  velvet   cobalt\n"), u"velvet cobalt");
    EXPECT_EQ(tidySweptText(u"walnut.\n\ncopper, fabric"), u"walnut. copper, fabric");
    EXPECT_EQ(tidySweptText(u"\"one\ttwo\""), u"one two");
    EXPECT_EQ(tidySweptText(u" , "), u"");
}

// runStart is the offset of the run's first character, and offset is counted from the same origin,
// not from the run.
struct RunCase {
    std::u16string run;
    int runStart;
    int offset;
    std::u16string word;  // "" = the offset is not on the word
};

class WordOfRunTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(WordOfRunTest, WordOnlyWhenTheOffsetIsOnIt) {
    const RunCase& c = GetParam();
    EXPECT_EQ(wordOfRunAtOffset(c.run, c.runStart, c.offset), c.word);
}

// cobalt at 14 covers offsets 14..19, so 20 falls on the line break. In (pillow) at 10, offset 10
// is the opening bracket and 17 the closing one. In the run led by a surrogate pair, offsets 0, 1
// and 2 are its three letters and 3 is the blank.
INSTANTIATE_TEST_SUITE_P(
    Cases, WordOfRunTest,
    ::testing::Values(RunCase{u"cobalt\n", 14, 14, u"cobalt"},      // first letter
                      RunCase{u"cobalt\n", 14, 19, u"cobalt"},      // last letter
                      RunCase{u"cobalt\n", 14, 20, u""},            // the line break after it
                      RunCase{u"velvet ", 7, 13, u""},              // the blank after it
                      RunCase{u"(pillow) ", 10, 10, u""},           // the opening parenthesis
                      RunCase{u"(pillow) ", 10, 11, u"pillow"},     // first letter after it
                      RunCase{u"(pillow) ", 10, 17, u""},           // the closing parenthesis
                      RunCase{u"\U0001D400bc ", 0, 1, u"\U0001D400bc"},  // a surrogate pair is one character
                      RunCase{u"\U0001D400bc ", 0, 2, u"\U0001D400bc"},
                      RunCase{u"\U0001D400bc ", 0, 3, u""},
                      RunCase{u"   ", 0, 1, u""}, RunCase{u"", 0, 0, u""}));

// The quote sits at 5 and the two letters at 6 and 7, so the span is 6 up to 8 in characters;
// counted in UTF-16 units it would end at 10. A run with no letters gives no span.
TEST(WordCoreOfRun, CountsCharactersNotUnits) {
    auto span = wordCoreOfRun(u"\"\U0001D400\U0001D401\" ", 5);
    ASSERT_TRUE(span);
    EXPECT_EQ(span->start, 6);
    EXPECT_EQ(span->end, 8);
    EXPECT_FALSE(wordCoreOfRun(u" ;", 0));
}

}  // namespace
}  // namespace qv::capture
