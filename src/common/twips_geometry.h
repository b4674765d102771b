// Rectangles and line end points of the pop-up window in twips (1/1440 inch),
// relative to the window's top-left corner, and the screen's twips-per-pixel
// factors that convert them.
#pragma once

#include <cmath>

namespace qv {

struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const TwipsRect&, const TwipsRect&) = default;
};

struct TwipsLine {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    friend bool operator==(const TwipsLine&, const TwipsLine&) = default;
};

// Twips per screen pixel, per axis: 1440 / logical DPI (15 at 96 dpi).
struct TwipsPerPixel {
    double x = 15.0;
    double y = 15.0;
};

// Twips to whole pixels, to the nearest pixel with halves to even.
inline int twipsToPixels(double twips, double twipsPerPixel) {
    return static_cast<int>(std::nearbyint(twips / twipsPerPixel));
}

}  // namespace qv
