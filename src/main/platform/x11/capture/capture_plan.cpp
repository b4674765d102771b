/*
 * Decides what a capture request asks for, from its swept flag and how far the pointer moved
 * between press and release. It also works out the screen rectangles grabbed for OCR, each clipped
 * to the bounds given.
 */
#include "main/platform/x11/capture/capture_plan.h"

#include <algorithm>
#include <cstdlib>

namespace qv::capture {

namespace {
constexpr int kSweptMargin = 200;
}

CaptureKind planCapture(const CaptureRequest& request) {
    if (!request.sweptText) return CaptureKind::WordAtPoint;
    // Press (10,10) and release (12,13) move 2 and 3 pixels, both under 4, so the request is
    // Selection; a release at (14,10) makes it Swept.
    bool moved = std::abs(request.X2 - request.X1) >= kSweepThreshold ||
                 std::abs(request.Y2 - request.Y1) >= kSweepThreshold;
    return moved ? CaptureKind::Swept : CaptureKind::Selection;
}

Rect wordStripAround(Point point, const Rect& bounds) {
    // Centred on the point: (500,300) gives x 300 to 700 and y 268 to 332 before clipping.
    Rect strip{point.x - kWordStripWidth / 2, point.y - kWordStripHeight / 2, kWordStripWidth, kWordStripHeight};
    return strip.intersected(bounds);
}

Rect tallWordStripAround(Point point, const Rect& bounds) {
    constexpr int width = 2 * kWordStripWidth, height = 3 * kWordStripHeight;
    return Rect{point.x - width / 2, point.y - height / 2, width, height}.intersected(bounds);
}

Rect sweptStripBetween(Point from, Point to, const Rect& bounds) {
    // From (100,50) to (300,80): left -100, right 500, top 18, bottom 112, then clipped to bounds.
    int left = std::min(from.x, to.x) - kSweptMargin, right = std::max(from.x, to.x) + kSweptMargin;
    int top = std::min(from.y, to.y) - kWordStripHeight / 2, bottom = std::max(from.y, to.y) + kWordStripHeight / 2;
    return Rect{left, top, right - left, bottom - top}.intersected(bounds);
}

}  // namespace qv::capture
