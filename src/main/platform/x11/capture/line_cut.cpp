#include "main/platform/x11/capture/line_cut.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace qv::capture {

namespace {

// A pixel this far from the background level counts as ink (anti-aliasing
// leaves faint pixels between lines that are not text).
constexpr int kInkContrast = 48;
constexpr int kBandPadding = 3;
// Screen text lines are at most this tall; a taller run of ink in one column
// is a border, a scrollbar or a rule.
constexpr int kLongVerticalRun = 36;
// Glyph strokes are narrower than this; a longer solid run is a rule.
constexpr int kLongHorizontalRun = 48;
// A vertical run goes on over gaps this high: dotted grid lines.
constexpr int kDottedGap = 2;
// Columns either side of the point that decide which rows hold the line.
constexpr int kDecidingHalfWidth = 48;
// Columns either side of the point beyond which the line is cut at a word space.
constexpr int kRunReach = 120;
// Columns either side of the point whose most common level is the background.
constexpr int kBackgroundHalfWidth = 64;

enum : std::uint8_t { Blank = 0, Ink = 1, Furniture = 2 };

struct InkMap {
    int width = 0, height = 0;
    int background = 0;
    std::vector<std::uint8_t> kind;
    std::vector<bool> wall;  // columns mostly furniture

    std::uint8_t at(int x, int y) const { return kind[static_cast<std::size_t>(y) * width + x]; }
    std::uint8_t& at(int x, int y) { return kind[static_cast<std::size_t>(y) * width + x]; }
};

int levelAround(const GrayImage& image, int column) {
    std::array<int, 256> counts{};
    int from = std::max(0, column - kBackgroundHalfWidth), to = std::min(image.width, column + kBackgroundHalfWidth + 1);
    for (int y = 0; y < image.height; ++y)
        for (int x = from; x < to; ++x) ++counts[image.at(x, y)];
    return static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

void markLongVerticalRuns(InkMap& map) {
    int longRun = std::min(kLongVerticalRun, map.height);
    for (int x = 0; x < map.width; ++x) {
        int start = -1, lastInk = -1;
        auto finish = [&] {
            if (start >= 0 && lastInk - start + 1 >= longRun)
                for (int y = start; y <= lastInk; ++y)
                    if (map.at(x, y) == Ink) map.at(x, y) = Furniture;
            start = -1;
        };
        for (int y = 0; y < map.height; ++y) {
            if (map.at(x, y) == Blank) {
                if (start >= 0 && y - lastInk > kDottedGap) finish();
                continue;
            }
            if (start < 0) start = y;
            lastInk = y;
        }
        finish();
    }
}

void markLongHorizontalRuns(InkMap& map) {
    for (int y = 0; y < map.height; ++y) {
        int x = 0;
        while (x < map.width) {
            if (map.at(x, y) == Blank) {
                ++x;
                continue;
            }
            int end = x;
            while (end < map.width && map.at(end, y) != Blank) ++end;
            if (end - x >= kLongHorizontalRun)
                for (int i = x; i < end; ++i) map.at(i, y) = Furniture;
            x = end;
        }
    }
}

InkMap inkMapOf(const GrayImage& image, int column) {
    InkMap map;
    map.width = image.width;
    map.height = image.height;
    map.background = levelAround(image, column);
    map.kind.resize(image.pixels.size());
    for (std::size_t i = 0; i < image.pixels.size(); ++i)
        map.kind[i] = std::abs(image.pixels[i] - map.background) >= kInkContrast ? Ink : Blank;
    markLongVerticalRuns(map);
    markLongHorizontalRuns(map);
    map.wall.resize(map.width);
    for (int x = 0; x < map.width; ++x) {
        int furniture = 0;
        for (int y = 0; y < map.height; ++y) furniture += map.at(x, y) == Furniture;
        map.wall[x] = furniture * 2 >= map.height;
    }
    return map;
}

struct Span {
    int first = 0, last = -1;  // inclusive
};

// The columns between the nearest walls left and right of column x.
Span betweenWalls(const InkMap& map, int x) {
    Span span{0, map.width - 1};
    for (int i = x - 1; i >= 0; --i)
        if (map.wall[i]) {
            span.first = i + 1;
            break;
        }
    for (int i = x + 1; i < map.width; ++i)
        if (map.wall[i]) {
            span.last = i - 1;
            break;
        }
    return span;
}

bool rowHasInk(const InkMap& map, int row, Span columns) {
    for (int x = columns.first; x <= columns.last; ++x)
        if (map.at(x, row) == Ink) return true;
    return false;
}

bool columnHasInk(const InkMap& map, int column, Span rows) {
    for (int y = rows.first; y <= rows.last; ++y)
        if (map.at(column, y) == Ink) return true;
    return false;
}

// The run of inked rows through row (or the nearest inked row within maxReach).
std::optional<Span> inkedRowsAround(const InkMap& map, int row, Span columns, int maxReach) {
    int start = -1;
    for (int distance = 0; distance <= maxReach && start < 0; ++distance) {
        for (int candidate : {row - distance, row + distance}) {
            if (candidate >= 0 && candidate < map.height && rowHasInk(map, candidate, columns)) {
                start = candidate;
                break;
            }
        }
    }
    if (start < 0) return std::nullopt;
    Span rows{start, start};
    while (rows.first > 0 && rowHasInk(map, rows.first - 1, columns)) --rows.first;
    while (rows.last + 1 < map.height && rowHasInk(map, rows.last + 1, columns)) ++rows.last;
    return rows;
}

// A text cursor: one or two columns of unbroken ink that reach both above
// and below every other column's ink on the line (a caret standing against
// the first letter read as a capital: "|market" as "Market").
void markCarets(InkMap& map, Span rows, Span columns) {
    std::vector<int> top(map.width, map.height), bottom(map.width, -1);
    for (int x = columns.first; x <= columns.last; ++x)
        for (int y = rows.first; y <= rows.last; ++y)
            if (map.at(x, y) == Ink) top[x] = std::min(top[x], y), bottom[x] = std::max(bottom[x], y);
    for (int x = columns.first; x <= columns.last; ++x) {
        if (bottom[x] < 0) continue;
        bool unbroken = true;
        for (int y = top[x]; y <= bottom[x] && unbroken; ++y) unbroken = map.at(x, y) == Ink;
        if (!unbroken) continue;
        int othersTop = map.height, othersBottom = -1;
        for (int other = columns.first; other <= columns.last; ++other) {
            if (std::abs(other - x) <= 1 || bottom[other] < 0) continue;
            othersTop = std::min(othersTop, top[other]);
            othersBottom = std::max(othersBottom, bottom[other]);
        }
        if (othersBottom >= 0 && top[x] < othersTop && bottom[x] > othersBottom)
            for (int y = top[x]; y <= bottom[x]; ++y) map.at(x, y) = Furniture;
    }
}

// The text run through column x on these rows: it ends at a blank gap wider
// than maxGap or at the walls, and beyond kRunReach columns from x at the
// next space between words (OCR time grows with the width it reads).
Span textRunAround(const InkMap& map, int x, Span rows, Span walls, int maxGap, int wordGap, int padding) {
    int left = x, right = x;
    for (int i = x, lastInk = x; i >= walls.first && lastInk - i <= maxGap; --i) {
        if (columnHasInk(map, i, rows))
            left = lastInk = i;
        else if (x - i > kRunReach && lastInk - i >= wordGap)
            break;
    }
    for (int i = x, lastInk = x; i <= walls.last && i - lastInk <= maxGap; ++i) {
        if (columnHasInk(map, i, rows))
            right = lastInk = i;
        else if (i - x > kRunReach && i - lastInk >= wordGap)
            break;
    }
    return Span{std::max(walls.first, left - padding), std::min(walls.last, right + padding)};
}

// Black ink on white whatever the colours: each pixel by its distance from
// the background, the furniture painted out.
GrayImage inkOnWhite(const GrayImage& image, const InkMap& map, Span columns, Span rows) {
    int strongest = kInkContrast;
    for (int y = rows.first; y <= rows.last; ++y)
        for (int x = columns.first; x <= columns.last; ++x)
            if (map.at(x, y) == Ink) strongest = std::max(strongest, std::abs(image.at(x, y) - map.background));
    GrayImage out;
    out.origin = {image.origin.x + columns.first, image.origin.y + rows.first};
    out.width = columns.last - columns.first + 1;
    out.height = rows.last - rows.first + 1;
    out.pixels.reserve(static_cast<std::size_t>(out.width) * out.height);
    for (int y = rows.first; y <= rows.last; ++y) {
        for (int x = columns.first; x <= columns.last; ++x) {
            int contrast = map.at(x, y) == Furniture ? 0 : std::abs(image.at(x, y) - map.background);
            out.pixels.push_back(static_cast<std::uint8_t>(255 - std::min(255, contrast * 255 / strongest)));
        }
    }
    return out;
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

std::optional<TextLine> textLineAt(const GrayImage& image, Point point, int maxReach) {
    if (image.empty()) return std::nullopt;
    int column = std::clamp(point.x - image.origin.x, 0, image.width - 1);
    int row = point.y - image.origin.y;
    InkMap map = inkMapOf(image, column);
    Span walls = betweenWalls(map, column);
    if (walls.last < walls.first) return std::nullopt;
    Span deciding{std::max(walls.first, column - kDecidingHalfWidth), std::min(walls.last, column + kDecidingHalfWidth)};
    auto ink = inkedRowsAround(map, row, deciding, maxReach);
    if (!ink) return std::nullopt;
    int textHeight = ink->last - ink->first + 1;
    markCarets(map, *ink, textRunAround(map, column, *ink, walls, std::max(16, 2 * textHeight), textHeight, 0));
    ink = inkedRowsAround(map, row, deciding, maxReach);
    if (!ink) return std::nullopt;
    textHeight = ink->last - ink->first + 1;
    Span rows{std::max(0, ink->first - kBandPadding), std::min(map.height - 1, ink->last + kBandPadding)};
    Span columns = textRunAround(map, column, *ink, walls, std::max(16, 2 * textHeight), std::max(4, textHeight / 3),
                                 std::max(4, textHeight / 2));
    TextLine line;
    line.band = Rect{image.origin.x + columns.first, image.origin.y + rows.first, columns.last - columns.first + 1,
                     rows.last - rows.first + 1};
    line.textHeight = textHeight;
    line.image = inkOnWhite(image, map, columns, rows);
    return line;
}

std::optional<Rect> lineBandAt(const GrayImage& image, int y, int maxReach) {
    if (image.empty()) return std::nullopt;
    InkMap map = inkMapOf(image, image.width / 2);
    auto ink = inkedRowsAround(map, y - image.origin.y, Span{0, map.width - 1}, maxReach);
    if (!ink) return std::nullopt;
    int top = std::max(0, ink->first - kBandPadding), bottom = std::min(map.height - 1, ink->last + kBandPadding);
    return Rect{image.origin.x, image.origin.y + top, image.width, bottom - top + 1};
}

GrayImage darkOnLight(const GrayImage& image) {
    GrayImage out = image;
    if (backgroundLevel(image) < 128)
        for (std::uint8_t& p : out.pixels) p = static_cast<std::uint8_t>(255 - p);
    return out;
}

}  // namespace qv::capture
