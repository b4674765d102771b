// The line cut on the screens that misled it in real applications: a row of
// grid dots between two lines, the descender of the line above in the
// padding, a cursor beside a descender, display-size text, and light text on
// a coloured button.
#include "main/platform/x11/capture/line_cut.h"

#include <gtest/gtest.h>

namespace qv::capture {
namespace {

struct Strip {
    GrayImage image;

    Strip(int width, int height, std::uint8_t background)
        : image{{0, 0}, width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, background)} {}
    void set(int x, int y, std::uint8_t value) { image.pixels[static_cast<std::size_t>(y) * image.width + x] = value; }
    void box(int left, int top, int width, int height, std::uint8_t value) {
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x) set(x, y, value);
    }
    // Four words of five strokes, two pixels wide, every other one short (an
    // "n" beside an "l"), starting at column 30 on rows top..top+height-1.
    void words(int top, int height, std::uint8_t ink) {
        for (int word = 0; word < 4; ++word)
            for (int stroke = 0; stroke < 5; ++stroke)
                box(30 + word * 45 + stroke * 6, top + (stroke % 2 ? height / 3 : 0), 2, height - (stroke % 2 ? height / 3 : 0),
                    ink);
    }
};

// Every pixel of the cut-out picture on these screen columns is white.
void expectWhiteColumns(const TextLine& line, int fromX, int toX) {
    for (int x = std::max(fromX, line.band.x); x < std::min(toX, line.band.right()); ++x)
        for (int y = 0; y < line.image.height; ++y)
            ASSERT_GE(line.image.at(x - line.band.x, y), 245) << "at " << x << ", " << line.band.y + y;
}

// Every pixel of the picture outside the line's own ink rows is white.
void expectBlankPadding(const TextLine& line, int inkTop, int inkBottom) {
    for (int y = 0; y < line.image.height; ++y) {
        if (line.band.y + y >= inkTop && line.band.y + y <= inkBottom) continue;
        for (int x = 0; x < line.image.width; ++x)
            ASSERT_GE(line.image.at(x, y), 245) << "at " << line.band.x + x << ", " << line.band.y + y;
    }
}

TEST(LineCutBand, ARowOfGridDotsInTheGapBetweenTwoLinesIsFurniture) {
    // Lines at rows 10..21 and 23..34; the one blank row between them holds
    // a form editor's grid dots, one every 5 pixels across the strip.
    Strip strip(300, 50, 255);
    strip.words(10, 12, 0);
    strip.words(23, 12, 0);
    for (int x = 2; x < 300; x += 5) strip.set(x, 22, 90);
    for (int pointY : {15, 20}) {
        auto line = textLineAt(strip.image, Point{110, pointY});
        ASSERT_TRUE(line);
        EXPECT_EQ(line->textHeight, 12);
        EXPECT_EQ(line->band.y, 10 - 3);
        EXPECT_EQ(line->band.bottom(), 22 + 3);
        expectBlankPadding(*line, 10, 21);
    }
    // A dotted underline below a single line is no part of its ink either.
    Strip underlined(300, 40, 255);
    underlined.words(10, 12, 0);
    for (int x = 30; x < 200; x += 3) underlined.set(x, 23, 0);
    auto line = textLineAt(underlined.image, Point{110, 15});
    ASSERT_TRUE(line);
    EXPECT_EQ(line->textHeight, 12);
}

TEST(LineCutBand, AGridDotRowThroughTheAscendersKeepsTheStrokesItCrosses) {
    // A row of grid dots (one every 6 pixels) at the height only the tall
    // strokes reach; those of the first word stand on the dots' pitch.
    Strip strip(300, 40, 255);
    strip.words(10, 12, 0);
    for (int x = 0; x < 300; x += 6)
        if (strip.image.at(x, 11) == 255) strip.set(x, 11, 90);
    auto line = textLineAt(strip.image, Point{110, 15});
    ASSERT_TRUE(line);
    EXPECT_EQ(line->textHeight, 12);
    for (int x : {30, 42, 54}) EXPECT_LE(line->image.at(x - line->band.x, 11 - line->band.y), 10) << x;
    // The dots beside the text are gone.
    for (int x : {12, 18, 24}) {
        if (x < line->band.x) continue;
        EXPECT_GE(line->image.at(x - line->band.x, 11 - line->band.y), 245) << x;
    }
}

TEST(LineCutBand, PaddingRowsAreBlankNotTheLineAbovesDescenders) {
    // Lines at rows 4..12 and 15..23 (a 9 px font at an 11 px pitch): the
    // strokes of the upper line end one blank row above the lower's ink, in
    // the lower's padding.
    Strip strip(300, 40, 255);
    strip.words(4, 9, 0);
    strip.words(15, 9, 0);
    auto line = textLineAt(strip.image, Point{110, 19});
    ASSERT_TRUE(line);
    EXPECT_EQ(line->textHeight, 9);
    EXPECT_EQ(line->band.y, 15 - 3);
    expectBlankPadding(*line, 15, 23);
    // The line's own strokes stay black.
    EXPECT_LE(line->image.at(75 - line->band.x, 19 - line->band.y), 10);
}

TEST(LineCutBand, ACursorBesideADescenderEndingOnItsLastRowIsPaintedOut) {
    // A one-pixel cursor at column 27, rows 25..42, just before a word whose
    // first stroke (a "g") descends to row 42 too; the letters run 28..39.
    Strip strip(300, 64, 255);
    strip.words(28, 12, 0);
    strip.box(30, 40, 2, 3, 0);
    for (int y = 25; y <= 42; ++y) strip.set(27, y, 0);
    auto line = textLineAt(strip.image, Point{40, 34});
    ASSERT_TRUE(line);
    expectWhiteColumns(*line, 27, 28);
    EXPECT_LE(line->image.at(30 - line->band.x, 41 - line->band.y), 10);  // the descender stays
    EXPECT_EQ(line->band.y, 28 - 3);                                       // the line starts at its letters
}

TEST(LineCutBand, AThinLetterEndingOnTheBaselineIsNoCursor) {
    // A one-pixel "l" as tall as the line (or taller) that ends on the
    // baseline, where a cursor would reach below it.
    Strip strip(300, 64, 255);
    strip.words(28, 12, 0);
    strip.box(30, 40, 2, 3, 0);  // a descender elsewhere in the word
    for (int y = 25; y <= 39; ++y) strip.set(26, y, 0);
    auto line = textLineAt(strip.image, Point{40, 34});
    ASSERT_TRUE(line);
    EXPECT_LE(line->image.at(26 - line->band.x, 34 - line->band.y), 10);
}

TEST(LineCutBand, AThinDescenderStemThatDoesNotRiseAboveTheLettersIsNoCursor) {
    // A one-pixel stem of a "p" from row 29 down to row 42, as tall as the
    // line's ink and lower than its baseline, but starting below the most
    // common top of the letters (row 28), where a cursor rises above them
    // ("pencil" once read as "vencil").
    Strip strip(300, 64, 255);
    strip.words(28, 12, 0);
    for (int y = 29; y <= 42; ++y) strip.set(27, y, 0);
    auto line = textLineAt(strip.image, Point{40, 34});
    ASSERT_TRUE(line);
    EXPECT_LE(line->image.at(27 - line->band.x, 41 - line->band.y), 10);  // the stem stays
}

TEST(LineCutBand, DisplaySizeTextKeepsItsStrokes) {
    // Letters 56 rows tall (cap height of 80 px text) in a 64-row strip:
    // stems 8 pixels wide from row 4, lower-case bowls from row 24.
    Strip strip(400, 64, 255);
    for (int letter = 0; letter < 4; ++letter) {
        int left = 20 + letter * 60;
        strip.box(left, letter % 2 ? 24 : 4, 8, letter % 2 ? 36 : 56, 0);  // a stem
        strip.box(left, 24, 40, 7, 0);                                     // an arch
        strip.box(left + 32, 24, 8, 36, 0);                                // its right leg
    }
    // A "T": a bar 52 pixels wide (wider than any stroke of small text) on its stem.
    strip.box(290, 4, 52, 7, 0);
    strip.box(312, 4, 8, 56, 0);
    // A window border at the far right, through the whole strip.
    strip.box(396, 0, 2, 64, 90);
    auto line = textLineAt(strip.image, Point{100, 40});
    ASSERT_TRUE(line);
    EXPECT_EQ(line->textHeight, 56);
    EXPECT_LE(line->image.at(20 - line->band.x, 10 - line->band.y), 10);   // the tall stem
    EXPECT_LE(line->image.at(200 - line->band.x, 40 - line->band.y), 10);  // a short stem
    EXPECT_LE(line->image.at(292 - line->band.x, 6 - line->band.y), 10);   // the T's bar
    EXPECT_LE(line->band.x, 20);
}

TEST(LineCutBand, ABorderBesideSmallTextStaysFurniture) {
    // The same long vertical run beside 12-row text is a border.
    Strip strip(300, 64, 255);
    strip.words(28, 12, 0);
    strip.box(27, 0, 1, 64, 120);
    auto line = textLineAt(strip.image, Point{110, 34});
    ASSERT_TRUE(line);
    EXPECT_EQ(line->textHeight, 12);
    EXPECT_EQ(line->band.y, 28 - 3);
    expectWhiteColumns(*line, 27, 28);
}

TEST(LineCutBand, LightTextOnAColouredButtonReadsAsInkOnWhite) {
    // A grey dialog (200) with a dark label at the left and a blue button
    // (grey level 60) at columns 150..259, rows 18..45, holding white text
    // on rows 26..37.
    Strip strip(400, 64, 200);
    for (int x = 20; x < 100; x += 4) strip.box(x, 26, 2, 12, 0);
    strip.box(150, 18, 110, 28, 60);
    for (int x = 170; x < 240; x += 5) strip.box(x, x % 10 ? 26 : 30, 2, x % 10 ? 12 : 8, 255);
    auto line = textLineAt(strip.image, Point{201, 31});
    ASSERT_TRUE(line);
    EXPECT_EQ(line->textHeight, 12);
    EXPECT_EQ(line->band.y, 26 - 3);
    EXPECT_GE(line->band.x, 150);
    EXPECT_LE(line->band.right(), 260);
    // The white strokes are black ink, the blue between them white.
    EXPECT_LE(line->image.at(175 - line->band.x, 31 - line->band.y), 10);
    EXPECT_GE(line->image.at(178 - line->band.x, 31 - line->band.y), 245);
    expectBlankPadding(*line, 26, 37);
}

}  // namespace
}  // namespace qv::capture
