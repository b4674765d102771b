// Screen geometry and a grey-scale picture of part of the screen, in the plain
// form the OCR and the line cut-out work on.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace qv::capture {

struct Point {
    int x = 0, y = 0;
};

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;

    int right() const { return x + width; }
    int bottom() const { return y + height; }
    bool empty() const { return width <= 0 || height <= 0; }
    bool contains(Point p) const { return p.x >= x && p.x < right() && p.y >= y && p.y < bottom(); }
    Rect intersected(const Rect& other) const {
        int left = std::max(x, other.x), top = std::max(y, other.y);
        int r = std::min(right(), other.right()), b = std::min(bottom(), other.bottom());
        return r > left && b > top ? Rect{left, top, r - left, b - top} : Rect{};
    }
    bool operator==(const Rect&) const = default;
};

// 8-bit grey pixels, row by row; origin is where the picture's top-left pixel
// lies on the screen.
struct GrayImage {
    Point origin;
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;

    bool empty() const { return width <= 0 || height <= 0; }
    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    Rect screenRect() const { return Rect{origin.x, origin.y, width, height}; }
};

// The part of image inside area (screen coordinates); empty when they do not meet.
GrayImage cropImage(const GrayImage& image, const Rect& area);

}  // namespace qv::capture
