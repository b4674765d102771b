/*
 * Checks wordAtPoint and wordsBetween against fixed word boxes, so no recognition runs. Each
 * OcrWord gives its text, a box of left, top, width and height, and a line number. The
 * parametrised cases trace points and sweeps over the two lines of twoLines. The plain tests cover
 * empty input, punctuation-only words and words listed out of reading order.
 */
#include "main/platform/x11/capture/ocr_words.h"

#include <gtest/gtest.h>

namespace qv::capture {
namespace {

// One line "amber  velvet, (cobalt)" at y 100..120, and a second line below.
std::vector<OcrWord> twoLines() {
    // Box extents: amber covers x 10..59, velvet 70..129 and (cobalt) 140..209 on the first line.
    // Quartz covers 10..64 and pillow 75..124 on y 130..149. The gap cases below are measured from
    // these edges.
    return {
        {u"amber", {10, 100, 50, 20}, 0},   {u"velvet,", {70, 100, 60, 20}, 0},
        {u"(cobalt)", {140, 100, 70, 20}, 0}, {u"quartz", {10, 130, 55, 20}, 1},
        {u"pillow", {75, 130, 50, 20}, 1},
    };
}

// maxGap is how far, in pixels, a point may lie beside a box and still pick its word.
struct PointCase {
    const char* what;
    Point point;
    int maxGap;
    std::u16string word;
};

class WordAtPointTest : public ::testing::TestWithParam<PointCase> {};

TEST_P(WordAtPointTest, PicksTheWordUnderThePoint) {
    const PointCase& c = GetParam();
    EXPECT_EQ(wordAtPoint(twoLines(), c.point, c.maxGap), c.word) << c.what;
}

// At x 62 amber's last pixel is 3 away and velvet's first is 8, so amber wins; at 67 it is the
// reverse. At x 300 cobalt's edge at 209 is 91 away: past a maxGap of 4, within one of 100. Point
// (100, 122) is nearer the first line than the second, and x 100 lies in velvet.
INSTANTIATE_TEST_SUITE_P(
    Cases, WordAtPointTest,
    ::testing::Values(PointCase{"inside the first word", {30, 110}, 4, u"amber"},
                      PointCase{"left edge of a box", {70, 110}, 4, u"velvet"},
                      PointCase{"last pixel of a box", {59, 110}, 4, u"amber"},
                      PointCase{"punctuation stripped", {170, 110}, 4, u"cobalt"},
                      PointCase{"in a gap, nearer the left word", {62, 110}, 4, u"amber"},
                      PointCase{"in a gap, nearer the right word", {67, 110}, 4, u"velvet"},
                      PointCase{"far right of the line", {300, 110}, 4, u""},
                      PointCase{"far right, large tolerance", {300, 110}, 100, u"cobalt"},
                      PointCase{"second line, by vertical position", {100, 140}, 4, u"pillow"},
                      PointCase{"second line, right of its last word", {140, 140}, 4, u""},
                      PointCase{"between lines goes to the nearer", {100, 122}, 4, u"velvet"}));

TEST(WordAtPoint, NothingRecognised) { EXPECT_EQ(wordAtPoint({}, {5, 5}, 10), u""); }

// A point inside a box whose text is only punctuation gives an empty word once the edges are
// stripped.
TEST(WordAtPoint, OnlyPunctuationThere) {
    std::vector<OcrWord> words{{u"--", {10, 10, 20, 10}, 0}, {u"word", {40, 10, 40, 10}, 0}};
    EXPECT_EQ(wordAtPoint(words, {15, 15}, 3), u"");
}

struct SweptCase {
    const char* what;
    Point from, to;
    std::u16string text;
};

class WordsBetweenTest : public ::testing::TestWithParam<SweptCase> {};

TEST_P(WordsBetweenTest, TakesTheWordsInReadingOrder) {
    const SweptCase& c = GetParam();
    EXPECT_EQ(wordsBetween(twoLines(), c.from, c.to), c.text) << c.what;
}

// From (100, 110) in velvet to (170, 110) in (cobalt), punctuation is stripped only at the two
// ends of the joined text, so the comma and the inner bracket stay. Across lines the sweep takes
// (cobalt) to the end of its line, then the next line from its start to quartz. Swapping the ends
// gives the same text.
INSTANTIATE_TEST_SUITE_P(
    Cases, WordsBetweenTest,
    ::testing::Values(SweptCase{"two words, left to right", {30, 110}, {100, 110}, u"amber velvet"},
                      SweptCase{"right to left gives the same", {100, 110}, {30, 110}, u"amber velvet"},
                      SweptCase{"ends stripped, inner punctuation kept", {100, 110}, {170, 110}, u"velvet, (cobalt"},
                      SweptCase{"across lines", {150, 110}, {20, 140}, u"cobalt) quartz"},
                      SweptCase{"across lines, backwards", {20, 140}, {150, 110}, u"cobalt) quartz"},
                      SweptCase{"both ends in one word", {20, 110}, {40, 110}, u"amber"},
                      SweptCase{"ends beyond the words snap to the nearest", {0, 110}, {400, 110},
                                u"amber velvet, (cobalt"}));

TEST(WordsBetween, NothingRecognised) { EXPECT_EQ(wordsBetween({}, {0, 0}, {10, 0}), u""); }

// The boxes are listed c, a, b; the joined text follows their x positions 0, 30 and 60.
TEST(WordsBetween, OrderedByPositionNotByRecognitionOrder) {
    std::vector<OcrWord> shuffled{{u"c", {60, 0, 10, 10}, 0}, {u"a", {0, 0, 10, 10}, 0}, {u"b", {30, 0, 10, 10}, 0}};
    EXPECT_EQ(wordsBetween(shuffled, {0, 5}, {65, 5}), u"a b c");
}

}  // namespace
}  // namespace qv::capture
