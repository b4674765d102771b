/*
 * Checks where the popup opens next to an anchor point, in screen pixels. It opens below the
 * anchor at y + 40 when y + height + 40 fits on the screen, and otherwise above at y - height -
 * 40. Across, it is centred at x - width / 2, rounding halves to even. It goes to the right at x +
 * 40 when centring would be negative, and to the left at x - width - 40 when x + width passes the
 * screen's edge. The result is never clamped to the screen. Two distance tests follow: the pointer
 * is far when it is more than 90 px outside an edge, and an anchor counts as near within 149 px of
 * an edge.
 */
#include "main/popup/logic/placement.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

struct PlacementCase {
    int x, y;
    double width, height;
    int left, top;
};

// Example: anchor (900, 700) gives 900 + 265 > 1024, so x = 900 - 265 - 40 = 595. It also gives
// 700 + 232 > 768, so y = 700 - 192 - 40 = 468.
TEST(Placement, BesideTheAnchorOnA1024By768Screen) {
    const ScreenSize screen{1024, 768};
    for (auto c : {PlacementCase{100, 100, 265, 192, 140, 140},   // centred would be -32.5: to the right
                   PlacementCase{900, 700, 265, 192, 595, 468},   // off right and bottom: left and above
                   PlacementCase{700, 300, 265, 192, 568, 340},   // 567.5 rounds to even 568
                   PlacementCase{270, 270, 265, 192, 138, 310},   // fixed anchor 300/300 less 30
                   PlacementCase{759, 300, 265, 192, 626, 340},   // 759 + 265 = 1024 still fits; 626.5 -> 626
                   PlacementCase{760, 300, 265, 192, 455, 340},   // 1025 > 1024: to the left
                   PlacementCase{500, 536, 265, 192, 368, 576},   // 536 + 232 = 768 still fits below
                   PlacementCase{500, 537, 265, 192, 368, 305},
                   PlacementCase{601, 100, 265, 192, 468, 140},   // 468.5 -> 468
                   PlacementCase{50, 20, 265, 900, 90, -920}}) {  // no clamp to the screen
        ScreenPoint p = popupPosition(c.x, c.y, c.width, c.height, screen);
        EXPECT_EQ(p.x, c.left) << c.x << "," << c.y;
        EXPECT_EQ(p.y, c.top) << c.x << "," << c.y;
    }
}

TEST(Placement, AutoCloseAt91PixelsNotAt90) {
    const PixelRect popup{100, 100, 265, 192};  // right 365, bottom 292
    // The popup's right edge is 365, so 455 is 90 px away and 456 is 91 px away.
    EXPECT_FALSE(pointerFarFrom(popup, {455, 200}));
    EXPECT_TRUE(pointerFarFrom(popup, {456, 200}));
    // (10, 10) is exactly 90 px from both the left and the top edge, which is still not far.
    EXPECT_FALSE(pointerFarFrom(popup, {10, 10}));
    EXPECT_TRUE(pointerFarFrom(popup, {9, 200}));
    EXPECT_FALSE(pointerFarFrom(popup, {200, 382}));
    EXPECT_TRUE(pointerFarFrom(popup, {200, 383}));
    EXPECT_TRUE(pointerFarFrom(popup, {200, 9}));
}

TEST(Placement, TriggerWithin149PixelsStaysAt150Moves) {
    const PixelRect popup{100, 100, 265, 192};
    // The right edge is 365: 149 px beyond it still counts as near, 150 px does not.
    EXPECT_TRUE(anchorNear(popup, 365 + 149, 200));
    EXPECT_FALSE(anchorNear(popup, 365 + 150, 200));
    EXPECT_TRUE(anchorNear(popup, 100 - 149, 200));
    EXPECT_FALSE(anchorNear(popup, 100 - 150, 200));
    EXPECT_TRUE(anchorNear(popup, 200, 292 + 149));
    EXPECT_FALSE(anchorNear(popup, 200, 292 + 150));
    EXPECT_FALSE(anchorNear(popup, 200, 100 - 150));
}

}  // namespace
}  // namespace qv
