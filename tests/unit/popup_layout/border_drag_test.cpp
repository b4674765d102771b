/*
 * Exercises the popup's border handling in three parts. edgeGrabAt decides on a press which of the
 * left, right, top and bottom border flags to set. pointerShapeAt picks the pointer shape for a
 * position. moveOnSurface takes a move carrying those flags and returns the resized window and the
 * shape to show. Positions are twips relative to the window's top-left corner, pixel distances are
 * converted with a per-axis TwipsPerPixel factor, and a resize happens only while the left button
 * is pressed alone over a visible window.
 */
#include "main/popup/layout/border_drag.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// 15 twips per pixel on both axes, so the 10-pixel border zone is 150 twips and the 20-pixel gap
// is 300 twips.
constexpr TwipsPerPixel k96Dpi{15, 15};
// Fields run left, top, width, height, as the drag cases show: a right drag changes only the
// third, a top drag the second and fourth.
constexpr TwipsRect kWindow{3000, 4500, 3975, 2880};  // 200 x 300 px, 265 x 192 px

struct GrabCase {
    const char* what;
    double x, y;
    // Flags in the order left, right, top, bottom; empty braces mean no flag.
    EdgeGrab expected;
};

class EdgeGrabTable : public ::testing::TestWithParam<GrabCase> {};

// Zones lie within 10 px of each side and are strict. The right zone here is x above 3975 - 150 =
// 3825, so 3826 is inside and 3825 is not.
TEST_P(EdgeGrabTable, PressSetsTheFlagsOfTheNearBorders) {
    const GrabCase& c = GetParam();
    // Only the window's size is passed; its position plays no part.
    EXPECT_EQ(edgeGrabAt(c.x, c.y, kWindow.width, kWindow.height, k96Dpi), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Borders, EdgeGrabTable,
    ::testing::Values(
        // 5 px from right and bottom: both flags.
        GrabCase{"right+bottom", 3975 - 75, 2880 - 75, {false, true, false, true}},
        GrabCase{"middle", 2000, 1500, {}},
        // Zones are strict: exactly 10 px away is outside.
        GrabCase{"right zone edge", 3975 - 150, 1500, {}},
        GrabCase{"right zone inside", 3975 - 149, 1500, {false, true, false, false}},
        GrabCase{"left zone edge", 150, 1500, {}},
        GrabCase{"left zone inside", 149, 1500, {true, false, false, false}},
        GrabCase{"top zone inside", 2000, 149, {false, false, true, false}},
        GrabCase{"bottom zone edge", 2000, 2880 - 150, {}},
        GrabCase{"top-left corner", 0, 0, {true, false, true, false}}));

// Horizontal distances use the first factor and vertical ones the second, so here the top zone is
// 100 twips deep and the left zone 150.
TEST(EdgeGrab, VerticalTestsUseTheVerticalFactor) {
    const TwipsPerPixel p{15, 10};  // 96 dpi across, 144 dpi down
    EXPECT_TRUE(edgeGrabAt(2000, 120, 3975, 2880, p).top == false);  // 120 >= 10 px * 10
    EXPECT_TRUE(edgeGrabAt(2000, 99, 3975, 2880, p).top);
    EXPECT_TRUE(edgeGrabAt(140, 1500, 3975, 2880, p).left);  // 140 < 10 px * 15
}

struct ShapeCase {
    const char* what;
    double x, y;
    PointerShape expected;
};

class PointerShapeTable : public ::testing::TestWithParam<ShapeCase> {};

// Corner shapes win over side shapes when both apply. The right and bottom tests still hold at
// 20000 twips, so a pointer far right and below counts as on the bottom-right corner.
TEST_P(PointerShapeTable, LaterRulesOverrideEarlierOnes) {
    const ShapeCase& c = GetParam();
    EXPECT_EQ(pointerShapeAt(c.x, c.y, kWindow.width, kWindow.height, k96Dpi), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Zones, PointerShapeTable,
    ::testing::Values(ShapeCase{"inside", 2000, 1500, PointerShape::Arrow},
                      ShapeCase{"left", 60, 1500, PointerShape::SizeHorizontal},
                      ShapeCase{"right", 3950, 1500, PointerShape::SizeHorizontal},
                      ShapeCase{"top", 2000, 30, PointerShape::SizeVertical},
                      ShapeCase{"bottom", 2000, 2850, PointerShape::SizeVertical},
                      ShapeCase{"top-left", 30, 30, PointerShape::SizeTopLeftBottomRight},
                      ShapeCase{"bottom-right 5 px", 3900, 2805, PointerShape::SizeTopLeftBottomRight},
                      ShapeCase{"top-right", 3950, 30, PointerShape::SizeTopRightBottomLeft},
                      ShapeCase{"bottom-left", 30, 2850, PointerShape::SizeTopRightBottomLeft},
                      ShapeCase{"far outside right and below", 20000, 20000,
                                PointerShape::SizeTopLeftBottomRight}));

// Builds a move that meets both resize conditions and starts from kWindow, so the cases differ
// only in flags and pointer position.
SurfacePointerMove drag(EdgeGrab grab, double x, double y) {
    SurfacePointerMove m;
    m.x = x;
    m.y = y;
    m.leftButtonAlone = true;
    m.windowVisible = true;
    m.grab = grab;
    m.window = kWindow;
    return m;
}

constexpr EdgeGrab kRight{false, true, false, false};
constexpr EdgeGrab kBottom{false, false, false, true};
constexpr EdgeGrab kTop{false, false, true, false};
constexpr EdgeGrab kLeft{true, false, false, false};

struct DragCase {
    const char* what;
    EdgeGrab grab;
    double x, y;
    TwipsRect expected;
};

class BorderDragTable : public ::testing::TestWithParam<DragCase> {};

// Only the resulting window is compared; x and y are the pointer relative to the window's left and
// top.
TEST_P(BorderDragTable, ResizesAsTheBorderRulesSay) {
    const DragCase& c = GetParam();
    EXPECT_EQ(moveOnSurface(drag(c.grab, c.x, c.y), k96Dpi).window, c.expected) << c.what;
}

// A right drag sets the width to x, at least 3960, ignores x up to 300 (20 px), and turns 9000
// into 10000 while 8000 stays. A bottom drag sets the height to y, at least 2885, ignores y up to
// 150, and turns 7000 into 6500. Top and left drags move that edge by the pointer offset and
// shrink the size by the same amount, unless the pointer is within 20 px of the opposite side. For
// example, top at 2565 gives top 7065 and height 315.
INSTANTIATE_TEST_SUITE_P(
    Drags, BorderDragTable,
    ::testing::Values(
        DragCase{"right to 3000: minimum", kRight, 3000, 1500, {3000, 4500, 3960, 2880}},
        DragCase{"right to 9000: far value", kRight, 9000, 1500, {3000, 4500, 10000, 2880}},
        DragCase{"right to 8000: not beyond", kRight, 8000, 1500, {3000, 4500, 8000, 2880}},
        DragCase{"right to 5000", kRight, 5000, 1500, {3000, 4500, 5000, 2880}},
        DragCase{"right to 3961", kRight, 3961, 1500, {3000, 4500, 3961, 2880}},
        // Within 20 px of the left side the right border does not follow.
        DragCase{"right to 300 (20 px)", kRight, 300, 1500, kWindow},
        DragCase{"right to 301", kRight, 301, 1500, {3000, 4500, 3960, 2880}},
        DragCase{"bottom to 7000: far value", kBottom, 2000, 7000, {3000, 4500, 3975, 6500}},
        DragCase{"bottom to 6000: not beyond", kBottom, 2000, 6000, {3000, 4500, 3975, 6000}},
        DragCase{"bottom to 2000: minimum", kBottom, 2000, 2000, {3000, 4500, 3975, 2885}},
        DragCase{"bottom to 150 (10 px)", kBottom, 2000, 150, kWindow},
        DragCase{"bottom to 151", kBottom, 2000, 151, {3000, 4500, 3975, 2885}},
        DragCase{"top up 30 px", kTop, 2000, -450, {3000, 4050, 3975, 3330}},
        DragCase{"top down 30 px", kTop, 2000, 450, {3000, 4950, 3975, 2430}},
        // No minimum for the top border, only the 20-pixel gap.
        DragCase{"top to 20 px above bottom", kTop, 2000, 2880 - 300, kWindow},
        DragCase{"top to 21 px above bottom", kTop, 2000, 2880 - 315, {3000, 4500 + 2565, 3975, 315}},
        DragCase{"left out 30 px", kLeft, -450, 1500, {2550, 4500, 4425, 2880}},
        DragCase{"left in 100 px", kLeft, 1500, 1500, {4500, 4500, 2475, 2880}},
        DragCase{"left to 20 px before right", kLeft, 3975 - 300, 1500, kWindow},
        // The far value applies before the left rule: 9000 counts as 10000.
        DragCase{"left far right", kLeft, 9000, 1500, kWindow},
        DragCase{"corner bottom-right", EdgeGrab{false, true, false, true}, 6000, 4000, {3000, 4500, 6000, 4000}},
        DragCase{"corner top-left", EdgeGrab{true, false, true, false}, -150, -300, {2850, 4200, 4125, 3180}},
        DragCase{"no flag", EdgeGrab{}, 9000, 9000, kWindow}));

// Any other button state, here leftButtonAlone false, leaves the window unchanged even with a
// border flag set.
TEST(BorderDrag, OnlyTheLeftButtonAloneResizes) {
    SurfacePointerMove m = drag(kRight, 6000, 1500);
    m.leftButtonAlone = false;
    EXPECT_EQ(moveOnSurface(m, k96Dpi).window, kWindow);
}

// Each single-border grab is tried with the pointer far outside, and none may change a hidden
// window.
TEST(BorderDrag, HiddenWindowIsNotResized) {
    for (EdgeGrab grab : {kRight, kBottom, kTop, kLeft}) {
        SurfacePointerMove m = drag(grab, 6000, 6000);
        m.windowVisible = false;
        EXPECT_EQ(moveOnSurface(m, k96Dpi).window, kWindow);
    }
}

TEST(BorderDrag, ShapeIsComputedForTheResizedWindowWithTheFarValues) {
    // Width becomes 10000; the pointer counts as 10000 too, so it is on the
    // right border of the new window.
    EXPECT_EQ(moveOnSurface(drag(kRight, 9000, 1500), k96Dpi).shape, PointerShape::SizeHorizontal);
    // Without the left button the far values do not apply: 9000 is simply
    // beyond the 3975-wide window's right border.
    SurfacePointerMove hover = drag(kRight, 9000, 1500);
    hover.leftButtonAlone = false;
    EXPECT_EQ(moveOnSurface(hover, k96Dpi).shape, PointerShape::SizeHorizontal);
    // At x 2000 the pointer is well inside, so the shape is Arrow although the grab still holds
    // the right flag; the shape follows the position, not the grab.
    hover.x = 2000;
    EXPECT_EQ(moveOnSurface(hover, k96Dpi).shape, PointerShape::Arrow);
    // Bottom dragged to 2000 gives 2885; the pointer is 885 above the new
    // bottom: no border zone.
    EXPECT_EQ(moveOnSurface(drag(kBottom, 2000, 2000), k96Dpi).shape, PointerShape::Arrow);
}

TEST(BorderDrag, PixelConditionsScaleWithTheFactor) {
    const TwipsPerPixel p{12, 12};  // 120 dpi
    // 20 px are 240 twips here: 250 passes, 240 does not.
    SurfacePointerMove m = drag(kRight, 250, 1500);
    // 250 is past the 20-px gap but far below the minimum width, so the width is clamped to
    // kPopupMinDragWidth.
    EXPECT_EQ(moveOnSurface(m, p).window.width, kPopupMinDragWidth);
    m.x = 240;
    EXPECT_EQ(moveOnSurface(m, p).window, kWindow);
}

}  // namespace
}  // namespace qv
