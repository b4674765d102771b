// Resizing the frameless pop-up by its borders: which borders a press grabs,
// how a drag with the left button changes the window, and which pointer shape
// announces a border. Pointer positions are twips relative to the window's
// top-left corner; the window rectangle is in twips on the screen.
#pragma once

#include "common/twips_geometry.h"

namespace qv {

// Smallest size that dragging the right or bottom border gives.
inline constexpr int kPopupMinDragWidth = 3960;
inline constexpr int kPopupMinDragHeight = 2885;

// Width of the border zones in pixels, for pressing and for the pointer shape.
inline constexpr int kBorderZonePixels = 10;

// Which borders the last press on the window surface grabbed. Rewritten by
// every press; a release leaves it alone.
struct EdgeGrab {
    bool left = false;
    bool right = false;
    bool top = false;
    bool bottom = false;
    friend bool operator==(const EdgeGrab&, const EdgeGrab&) = default;
};

// The borders within the zone of a press at (x, y) on a window of
// width x height twips.
EdgeGrab edgeGrabAt(double x, double y, int width, int height, TwipsPerPixel p);

enum class PointerShape {
    Arrow,
    SizeHorizontal,           // left or right border
    SizeVertical,             // top or bottom border
    SizeTopLeftBottomRight,   // top-left or bottom-right corner
    SizeTopRightBottomLeft,   // top-right or bottom-left corner
};

// The pointer shape at (x, y): the arrow, overridden in turn by the
// horizontal, vertical and the two diagonal rules.
PointerShape pointerShapeAt(double x, double y, int width, int height, TwipsPerPixel p);

struct SurfacePointerMove {
    double x = 0;                  // pointer position on the surface
    double y = 0;
    bool leftButtonAlone = false;  // the left button and no other is held
    bool windowVisible = true;
    EdgeGrab grab;
    TwipsRect window;              // the window's current rectangle
};

struct SurfacePointerResult {
    TwipsRect window;  // the window after the drag (unchanged when none)
    PointerShape shape = PointerShape::Arrow;
};

// A pointer move on the window surface. With the left button alone held, a
// pointer beyond 8000 twips across counts as 10000 and beyond 6000 down as
// 6500; then each grabbed border resizes the window in the order right,
// bottom, top, left (top and left move the window so that the opposite edge
// stays). The pointer shape is computed last, for the resized window.
SurfacePointerResult moveOnSurface(const SurfacePointerMove& move, TwipsPerPixel p);

}  // namespace qv
