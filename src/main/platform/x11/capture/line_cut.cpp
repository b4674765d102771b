#include "main/platform/x11/capture/line_cut.h"

#include <array>
#include <cstdlib>

namespace qv::capture {

namespace {

// A pixel this far from the background level counts as ink (anti-aliasing
// leaves faint pixels between lines that are not text).
constexpr int kInkContrast = 48;
constexpr int kBandPadding = 3;

bool rowHasInk(const GrayImage& image, int row, int background) {
    for (int x = 0; x < image.width; ++x)
        if (std::abs(image.at(x, row) - background) >= kInkContrast) return true;
    return false;
}

}  // namespace

GrayImage cropImage(const GrayImage& image, const Rect& area) {
    Rect part = image.screenRect().intersected(area);
    GrayImage out;
    if (part.empty()) return out;
    out.origin = {part.x, part.y};
    out.width = part.width;
    out.height = part.height;
    out.pixels.reserve(static_cast<std::size_t>(part.width) * part.height);
    for (int y = part.y; y < part.bottom(); ++y) {
        const std::uint8_t* row = &image.pixels[static_cast<std::size_t>(y - image.origin.y) * image.width];
        out.pixels.insert(out.pixels.end(), row + (part.x - image.origin.x), row + (part.right() - image.origin.x));
    }
    return out;
}

int backgroundLevel(const GrayImage& image) {
    std::array<int, 256> counts{};
    for (std::uint8_t p : image.pixels) ++counts[p];
    int best = 0;
    for (int level = 1; level < 256; ++level)
        if (counts[level] > counts[best]) best = level;
    return best;
}

std::optional<Rect> lineBandAt(const GrayImage& image, int y, int maxReach) {
    if (image.empty()) return std::nullopt;
    int background = backgroundLevel(image);
    int row = y - image.origin.y;
    int start = -1;
    for (int distance = 0; distance <= maxReach && start < 0; ++distance) {
        for (int candidate : {row - distance, row + distance}) {
            if (candidate >= 0 && candidate < image.height && rowHasInk(image, candidate, background)) {
                start = candidate;
                break;
            }
        }
    }
    if (start < 0) return std::nullopt;
    int top = start, bottom = start;
    while (top > 0 && rowHasInk(image, top - 1, background)) --top;
    while (bottom + 1 < image.height && rowHasInk(image, bottom + 1, background)) ++bottom;
    top = std::max(0, top - kBandPadding);
    bottom = std::min(image.height - 1, bottom + kBandPadding);
    return Rect{image.origin.x, image.origin.y + top, image.width, bottom - top + 1};
}

GrayImage darkOnLight(const GrayImage& image) {
    GrayImage out = image;
    if (backgroundLevel(image) < 128)
        for (std::uint8_t& p : out.pixels) p = static_cast<std::uint8_t>(255 - p);
    return out;
}

}  // namespace qv::capture
