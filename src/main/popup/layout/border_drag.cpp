/*
 * Computes the border grabs, the pointer shapes and the resize results for a frameless window, all
 * in twips, with TwipsPerPixel converting the pixel-wide border zone. edgeGrabAt marks each edge
 * whose zone contains the point. pointerShapeAt applies those marks in a fixed order in which
 * later rules win. moveOnSurface clamps far pointer positions, resizes for each grabbed edge, and
 * ends with the shape for the resulting window.
 */
#include "main/popup/layout/border_drag.h"

#include <cmath>

namespace qv {

namespace {

constexpr double kFarX = 8000;
constexpr double kFarXValue = 10000;
constexpr double kFarY = 6000;
constexpr double kFarYValue = 6500;

// Rounds to the nearest twip, with halves away from zero: 12.5 gives 13.
int toTwips(double value) { return static_cast<int>(std::lround(value)); }

}  // namespace

EdgeGrab edgeGrabAt(double x, double y, int width, int height, TwipsPerPixel p) {
    EdgeGrab g;
    // With p.x = 15 the zone is 150 twips wide, so on a 4000-twip-wide window any x above 3850
    // grabs the right border.
    g.right = x > width - kBorderZonePixels * p.x;
    g.left = x < kBorderZonePixels * p.x;
    g.bottom = y > height - kBorderZonePixels * p.y;
    g.top = y < kBorderZonePixels * p.y;
    return g;
}

PointerShape pointerShapeAt(double x, double y, int width, int height, TwipsPerPixel p) {
    const EdgeGrab zone = edgeGrabAt(x, y, width, height, p);
    PointerShape shape = PointerShape::Arrow;
    if (zone.left || zone.right) shape = PointerShape::SizeHorizontal;
    if (zone.top || zone.bottom) shape = PointerShape::SizeVertical;
    if ((zone.top && zone.left) || (zone.bottom && zone.right)) shape = PointerShape::SizeTopLeftBottomRight;
    if ((zone.top && zone.right) || (zone.bottom && zone.left)) shape = PointerShape::SizeTopRightBottomLeft;
    return shape;
}

SurfacePointerResult moveOnSurface(const SurfacePointerMove& move, TwipsPerPixel p) {
    double x = move.x;
    double y = move.y;
    TwipsRect w = move.window;

    if (move.leftButtonAlone) {
        if (x > kFarX) x = kFarXValue;
        if (y > kFarY) y = kFarYValue;

        const bool visible = move.windowVisible;
        // The new width is the pointer's x, but never below the minimum: x = 3000 gives 3960,
        // provided x passes the 20-pixel threshold.
        if (visible && move.grab.right && x > 20 * p.x) {
            w.width = x > kPopupMinDragWidth ? toTwips(x) : kPopupMinDragWidth;
        }
        if (visible && move.grab.bottom && y > 10 * p.y) {
            w.height = y > kPopupMinDragHeight ? toTwips(y) : kPopupMinDragHeight;
        }
        // Moving the top by y keeps the bottom in place: y = 300 on a window 5000 twips high at
        // top 1000 gives height 4700 and top 1300.
        if (visible && move.grab.top && w.height - y > 20 * p.y) {
            w.height = toTwips(w.height - y);
            w.top = toTwips(w.top + y);
        }
        if (visible && move.grab.left && w.width - x > 20 * p.x) {
            w.width = toTwips(w.width - x);
            w.left = toTwips(w.left + x);
        }
    }
    return {w, pointerShapeAt(x, y, w.width, w.height, p)};
}

}  // namespace qv
