#include "main/platform/x11/capture/line_cut.h"

#include <gtest/gtest.h>

namespace qv::capture {
namespace {

// A strip at screen (100, 50), 40 x 60, background 230, with dark "text"
// rows 10..19 and 30..39 (strip rows), a faint anti-aliasing row at 24.
GrayImage twoLineStrip(std::uint8_t background = 230, std::uint8_t ink = 20) {
    GrayImage image{{100, 50}, 40, 60, std::vector<std::uint8_t>(40 * 60, background)};
    auto paintRow = [&](int row, std::uint8_t value) {
        for (int x = 5; x < 30; x += 3) image.pixels[row * 40 + x] = value;
    };
    for (int row = 10; row < 20; ++row) paintRow(row, ink);
    for (int row = 30; row < 40; ++row) paintRow(row, ink);
    paintRow(24, static_cast<std::uint8_t>(background > 128 ? background - 20 : background + 20));
    return image;
}

TEST(LineBandAt, TheLineThroughThePointPadded) {
    auto band = lineBandAt(twoLineStrip(), 50 + 15);
    ASSERT_TRUE(band);
    EXPECT_EQ(*band, (Rect{100, 50 + 7, 40, 16}));  // rows 10..19 plus 3 each side
}

TEST(LineBandAt, SecondLineLeavesTheFirstOut) {
    auto band = lineBandAt(twoLineStrip(), 50 + 35);
    ASSERT_TRUE(band);
    EXPECT_EQ(band->y, 50 + 27);
    EXPECT_EQ(band->bottom(), 50 + 43);
}

TEST(LineBandAt, PointJustOffTheInkFindsTheNearLine) {
    auto band = lineBandAt(twoLineStrip(), 50 + 21);  // 2 rows below the first line
    ASSERT_TRUE(band);
    EXPECT_EQ(band->y, 50 + 7);
}

TEST(LineBandAt, FarFromAnyInkGivesNothing) {
    EXPECT_FALSE(lineBandAt(twoLineStrip(), 50 + 50));
    EXPECT_FALSE(lineBandAt(GrayImage{}, 0));
}

TEST(LineBandAt, LightTextOnDarkBackground) {
    auto band = lineBandAt(twoLineStrip(10, 250), 50 + 12);
    ASSERT_TRUE(band);
    EXPECT_EQ(band->y, 50 + 7);
}

TEST(DarkOnLight, InvertsOnlyDarkBackgrounds) {
    GrayImage dark = darkOnLight(twoLineStrip(10, 250));
    EXPECT_EQ(dark.at(0, 0), 245);
    EXPECT_EQ(dark.at(5, 10), 5);
    GrayImage light = darkOnLight(twoLineStrip());
    EXPECT_EQ(light.at(0, 0), 230);
}

TEST(CropImage, CopiesTheOverlapWithItsScreenPosition) {
    GrayImage strip = twoLineStrip();
    GrayImage part = cropImage(strip, Rect{90, 60, 20, 5});  // starts left of the strip
    EXPECT_EQ(part.origin.x, 100);
    EXPECT_EQ(part.origin.y, 60);
    EXPECT_EQ(part.width, 10);
    EXPECT_EQ(part.height, 5);
    EXPECT_EQ(part.at(5, 0), 20);  // strip pixel (5, 10)
    EXPECT_TRUE(cropImage(strip, Rect{0, 0, 10, 10}).empty());
}

}  // namespace
}  // namespace qv::capture

namespace qv::capture {
namespace {

// A strip at screen (0, 0), 300 x 64, with three lines of "text" (strokes
// two pixels wide in words of five) at rows 10..21, 28..39 and 46..57.
constexpr int kWidth = 300, kHeight = 64;
constexpr int kLineTops[] = {10, 28, 46};
constexpr int kTextHeight = 12;

struct Page {
    GrayImage image{{0, 0}, kWidth, kHeight, std::vector<std::uint8_t>(kWidth * kHeight)};
    std::uint8_t ink;

    Page(std::uint8_t background, std::uint8_t inkLevel) : ink(inkLevel) {
        std::fill(image.pixels.begin(), image.pixels.end(), background);
        for (int top : kLineTops)
            for (int word = 0; word < 4; ++word)
                for (int stroke = 0; stroke < 5; ++stroke)
                    for (int x = 30 + word * 45 + stroke * 6; x < 32 + word * 45 + stroke * 6; ++x)
                        for (int y = top + (stroke % 2 ? 4 : 0); y < top + kTextHeight; ++y) set(x, y, ink);
    }
    void set(int x, int y, std::uint8_t value) { image.pixels[static_cast<std::size_t>(y) * kWidth + x] = value; }
    void column(int x, std::uint8_t value, int step = 1) {
        for (int y = 0; y < kHeight; y += step) set(x, y, value);
    }
    void row(int y, std::uint8_t value) {
        for (int x = 0; x < kWidth; ++x) set(x, y, value);
    }
};

struct FurnitureCase {
    const char* what;
    std::uint8_t background, ink;
    void (*furnish)(Page&);
};

std::ostream& operator<<(std::ostream& out, const FurnitureCase& c) { return out << c.what; }

class TextLineFurnitureTest : public ::testing::TestWithParam<FurnitureCase> {};

// The point on the middle line: the band holds that line alone, the picture
// for OCR is black ink on white with the furniture painted out.
TEST_P(TextLineFurnitureTest, OnlyTheLineUnderThePoint) {
    const FurnitureCase& c = GetParam();
    Page page(c.background, c.ink);
    c.furnish(page);
    auto line = textLineAt(page.image, Point{110, 34});
    ASSERT_TRUE(line);
    EXPECT_EQ(line->band.y, 28 - 3);
    EXPECT_EQ(line->band.bottom(), 28 + kTextHeight + 3);
    EXPECT_EQ(line->textHeight, kTextHeight);
    ASSERT_EQ(line->image.height, line->band.height);
    ASSERT_EQ(line->image.width, line->band.width);
    EXPECT_LE(line->band.x, 30);
    EXPECT_GE(line->band.right(), 30 + 3 * 45 + 26);
    // A stroke is black, the space between words white.
    EXPECT_LE(line->image.at(30 + 45 - line->band.x, 34 - line->band.y), 10);
    EXPECT_GE(line->image.at(30 + 45 + 28 - line->band.x, 34 - line->band.y), 245);
    // Every column of the picture that is not a stroke is white at the point's row.
    for (int x = 0; x < line->image.width; ++x) {
        int screenX = line->band.x + x;
        int inWord = (screenX - 30) % 45;
        bool stroke = screenX >= 30 && screenX < 30 + 4 * 45 && inWord < 26 && inWord % 6 < 2;
        if (!stroke) {
            EXPECT_GE(line->image.at(x, 34 - line->band.y), 245) << c.what << " at x " << screenX;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextLineFurnitureTest,
    ::testing::Values(
        FurnitureCase{"plain page", 255, 0, [](Page&) {}},
        FurnitureCase{"a window edge two pixels left of the text", 255, 0,
                      [](Page& p) { p.column(27, 120); }},
        FurnitureCase{"a scrollbar at the left", 255, 0,
                      [](Page& p) {
                          for (int x = 0; x < 12; ++x) p.column(x, 160);
                          p.column(12, 90);
                      }},
        FurnitureCase{"a dotted grid line between the words", 255, 0,
                      [](Page& p) { p.column(30 + 45 + 35, 100, 2); }},
        FurnitureCase{"table rules above and below the line", 255, 0,
                      [](Page& p) {
                          p.row(24, 90);
                          p.row(42, 90);
                      }},
        FurnitureCase{"a page edge right of the text", 255, 0,
                      [](Page& p) {
                          for (int x = 260; x < kWidth; ++x) p.column(x, 200);
                      }},
        FurnitureCase{"light text on a dark terminal", 20, 230, [](Page& p) { p.column(5, 120); }},
        FurnitureCase{"white text on a coloured background", 110, 255, [](Page& p) { p.column(250, 30); }},
        FurnitureCase{"grey text on white", 255, 140, [](Page& p) { p.column(20, 0); }}));

TEST(TextLineAt, ANeighbouringColumnAtAnotherHeightStaysOut) {
    // Beyond a rule at x = 230 a second column of text sits four rows lower.
    Page page(255, 0);
    page.column(230, 0);
    for (int x = 240; x < 290; x += 4)
        for (int y = 32; y < 44; ++y) page.set(x, y, 0);
    auto line = textLineAt(page.image, Point{110, 34});
    ASSERT_TRUE(line);
    EXPECT_EQ(line->band.bottom(), 28 + kTextHeight + 3);
    EXPECT_LT(line->band.right(), 231);
}

TEST(TextLineAt, ATextCursorAgainstAWordIsPaintedOut) {
    // A one-pixel caret from row 25 to 42, two columns left of the first
    // word of the middle line, reaching above and below all its letters.
    Page page(255, 0);
    for (int y = 25; y <= 42; ++y) page.set(28, y, 0);
    auto line = textLineAt(page.image, Point{40, 34});
    ASSERT_TRUE(line);
    EXPECT_EQ(line->textHeight, kTextHeight);
    EXPECT_EQ(line->band.y, 28 - 3);
    EXPECT_GE(line->image.at(28 - line->band.x, 34 - line->band.y), 245);
    // A tall letter of the text itself stays.
    EXPECT_LE(line->image.at(30 - line->band.x, 34 - line->band.y), 10);
}

TEST(TextLineAt, FarFromTextGivesNothing) {
    Page page(255, 0);
    page.column(27, 0);  // the edge alone is no text
    EXPECT_FALSE(textLineAt(page.image, Point{12, 34}));
    EXPECT_FALSE(textLineAt(GrayImage{}, Point{0, 0}));
}

TEST(TextLineAt, LongLinesAreCutAtAWordSpace) {
    // Words every 36 pixels across 1000 columns: the cut keeps whole words
    // near the point and leaves the far ones out.
    GrayImage wide{{0, 0}, 1000, 30, std::vector<std::uint8_t>(1000 * 30, 255)};
    for (int start = 5; start + 26 < 1000; start += 36)
        for (int x = start; x < start + 26; x += 3)
            for (int y = 10; y < 20; ++y) wide.pixels[y * 1000 + x] = 0;
    auto line = textLineAt(wide, Point{500, 15});
    ASSERT_TRUE(line);
    EXPECT_LT(line->band.width, 400);
    EXPECT_LE(line->band.x, 500 - 120);
    EXPECT_GE(line->band.right(), 500 + 120);
    // The cut falls in spaces between words: the first ink is a word's
    // first stroke, the last ink a word's last (padding of 5 either side).
    EXPECT_EQ((line->band.x + 5 - 5) % 36, 0);
    EXPECT_EQ((line->band.right() - 1 - 5 - 5) % 36, 24);
}

}  // namespace
}  // namespace qv::capture
