/*
 * Checks the key resize of the popup in twips. grownByKey adds 500 x 300, but only while the
 * current width in pixels plus 200 stays below two thirds of the screen width. The 15 is twips per
 * pixel. shrunkByKey takes away the same amounts and never goes below 3960 x 2880.
 */
#include "main/popup/logic/key_resize.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(KeyResize, PlusGrowsWhileTheScreenIsWideEnough) {
    // 3960 / 15 = 264 px, and 264 + 200 = 464 < 1024 * 2 / 3 = 682.67, so the window grows to 4460
    // x 3180.
    EXPECT_EQ(grownByKey({3960, 2880}, 15, 1024), (TwipsSize{4460, 3180}));
    // 482 px + 200 = 682 < 682.67: still grows; 483 px + 200 = 683: stops.
    EXPECT_EQ(grownByKey({7230, 3000}, 15, 1024), (TwipsSize{7730, 3300}));
    EXPECT_EQ(grownByKey({7245, 3000}, 15, 1024), (TwipsSize{7245, 3000}));
    EXPECT_EQ(grownByKey({3960, 2880}, 15, 640), (TwipsSize{3960, 2880}));  // 426.7 > 464 fails
}

TEST(KeyResize, MinusShrinksToTheMinimums) {
    // 4200 - 500 = 3700 is raised to 3960, and 3000 - 300 = 2700 is raised to 2880.
    EXPECT_EQ(shrunkByKey({4200, 3000}), (TwipsSize{3960, 2880}));
    EXPECT_EQ(shrunkByKey({6000, 5000}), (TwipsSize{5500, 4700}));
    EXPECT_EQ(shrunkByKey({3960, 2880}), (TwipsSize{3960, 2880}));
    EXPECT_EQ(shrunkByKey({3000, 2000}), (TwipsSize{3960, 2880}));  // raised even when never shrunk
}

}  // namespace
}  // namespace qv
