// Where the pop-up goes relative to an anchor point, and when it counts as
// near the pointer. All values in screen pixels.
#pragma once

#include "main/platform/desktop.h"

namespace qv {

struct PixelRect {
    double left = 0, top = 0, width = 0, height = 0;
    double right() const { return left + width; }
    double bottom() const { return top + height; }
};

// Top-left corner for a pop-up of width x height beside the anchor on a
// screen of the given size: centred below the anchor, or to its left / above
// it when it would run off the right / bottom edge. Halves round to even.
ScreenPoint popupPosition(int anchorX, int anchorY, double width, double height, ScreenSize screen);

// Auto-close: the pointer lies more than 90 pixels beyond an edge.
bool pointerFarFrom(const PixelRect& popup, ScreenPoint pointer);

// A trigger this close to a visible pop-up leaves it where it is: strictly
// inside its rectangle grown by 150 pixels on every side.
bool anchorNear(const PixelRect& popup, int x, int y);

}  // namespace qv
