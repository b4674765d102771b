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
