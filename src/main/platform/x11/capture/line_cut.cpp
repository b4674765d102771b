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
// A run of ink in one column this tall may be a border, a scrollbar or a
// rule; it is one only when it is also much taller than the line beside it
// (large display text has strokes taller than this).
constexpr int kLongVerticalRun = 36;
// A solid horizontal run this wide may be a rule or the edge of a fill; it is
// one only when it is also much wider than the line is tall (the bar of a
// display-size "T" is wider than this).
constexpr int kLongHorizontalRun = 48;
// A vertical run goes on over gaps this high: dotted grid lines.
constexpr int kDottedGap = 2;
// Columns either side of the point that decide which rows hold the line.
constexpr int kDecidingHalfWidth = 48;
// Columns either side of the point beyond which the line is cut at a word space.
constexpr int kRunReach = 120;
// Columns and rows either side of the point whose most common level is the
// background: near enough to stay on a button's fill, wide enough to look
// past the strokes of large letters.
constexpr int kBackgroundHalfWidth = 32;
constexpr int kBackgroundHalfHeight = 12;
// Dotted rows: dots at most this wide, at least this many at an even pitch.
constexpr int kDotMaxWidth = 3;
constexpr int kDotMaxPitch = 16;
constexpr int kMinDots = 8;

// TallStroke, WideStroke: a long vertical or horizontal run, furniture until
// the line it belongs to shows it is a stroke of large text. CrossedDot: a
// dot of a dotted row where a stroke crosses it, furniture to the bands but
// ink in the picture.
enum : std::uint8_t { Blank = 0, Ink = 1, Furniture = 2, TallStroke = 3, WideStroke = 4, CrossedDot = 5 };

struct TallRun {
    int x = 0, first = 0, last = 0;
};

struct WideRun {
    int y = 0, first = 0, last = 0;
};

struct InkMap {
    int width = 0, height = 0;
    int background = 0;
    std::vector<std::uint8_t> kind;
    std::vector<bool> wall;  // columns mostly furniture
    std::vector<TallRun> tallRuns;
    std::vector<WideRun> wideRuns;

    bool furniture(int x, int y) const { return at(x, y) >= Furniture; }

    std::uint8_t at(int x, int y) const { return kind[static_cast<std::size_t>(y) * width + x]; }
    std::uint8_t& at(int x, int y) { return kind[static_cast<std::size_t>(y) * width + x]; }
};

int levelAround(const GrayImage& image, int column, int row) {
    std::array<int, 256> counts{};
    int from = std::max(0, column - kBackgroundHalfWidth), to = std::min(image.width, column + kBackgroundHalfWidth + 1);
    row = std::clamp(row, 0, image.height - 1);
    int top = std::max(0, row - kBackgroundHalfHeight), bottom = std::min(image.height, row + kBackgroundHalfHeight + 1);
    for (int y = top; y < bottom; ++y)
        for (int x = from; x < to; ++x) ++counts[image.at(x, y)];
    return static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

void markLongVerticalRuns(InkMap& map) {
    int longRun = std::min(kLongVerticalRun, map.height);
    for (int x = 0; x < map.width; ++x) {
        int start = -1, lastInk = -1;
        auto finish = [&] {
            if (start >= 0 && lastInk - start + 1 >= longRun) {
                for (int y = start; y <= lastInk; ++y)
                    if (map.at(x, y) == Ink) map.at(x, y) = TallStroke;
                map.tallRuns.push_back(TallRun{x, start, lastInk});
            }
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
            if (end - x >= kLongHorizontalRun) {
                for (int i = x; i < end; ++i)
                    if (map.at(i, y) == Ink) map.at(i, y) = WideStroke;
                map.wideRuns.push_back(WideRun{y, x, end - 1});
            }
            x = end;
        }
    }
}

// Rows of evenly spaced dots standing alone (nothing directly above or below
// most of them): a dotted rule or underline, or one row of a grid's dots,
// which may fill the one blank row between two lines of text.
void markDottedRows(InkMap& map) {
    struct Segment {
        int first, last;
        bool alone;    // nothing directly above or below
        bool crossed;  // ink directly above and below some pixel
    };
    auto blankAt = [&](int x, int y) { return y < 0 || y >= map.height || map.at(x, y) == Blank; };
    std::vector<Segment> segments;
    for (int y = 0; y < map.height; ++y) {
        segments.clear();
        for (int x = 0; x < map.width;) {
            if (map.at(x, y) == Blank) {
                ++x;
                continue;
            }
            Segment segment{x, x, true, false};
            while (segment.last + 1 < map.width && map.at(segment.last + 1, y) != Blank) ++segment.last;
            for (int i = segment.first; i <= segment.last; ++i) {
                segment.alone = segment.alone && blankAt(i, y - 1) && blankAt(i, y + 1);
                segment.crossed = segment.crossed || (!blankAt(i, y - 1) && !blankAt(i, y + 1));
            }
            segments.push_back(segment);
            x = segment.last + 1;
        }
        auto narrow = [&](std::size_t i) { return segments[i].last - segments[i].first < kDotMaxWidth; };
        for (std::size_t first = 0; first < segments.size();) {
            std::size_t end = first + 1;
            if (narrow(first) && end < segments.size() && narrow(end)) {
                int pitch = segments[end].first - segments[first].first;
                while (pitch <= kDotMaxPitch && end < segments.size() && narrow(end) &&
                       std::abs(segments[end].first - segments[end - 1].first - pitch) <= 1)
                    ++end;
            }
            std::size_t dots = end - first, alone = 0;
            for (std::size_t i = first; i < end; ++i) alone += segments[i].alone;
            // Where a glyph's stroke crosses the row at the grid's pitch (ink
            // directly above and below), the row still parts the lines but
            // the picture keeps the stroke: "velvet" read as "veivet" when a
            // dot row ran through the "l".
            if (dots >= kMinDots && alone * 4 >= dots * 3)
                for (std::size_t i = first; i < end; ++i)
                    for (int x = segments[i].first; x <= segments[i].last; ++x)
                        map.at(x, y) = segments[i].crossed ? CrossedDot : Furniture;
            // The segment that broke a short chain may start the next one.
            first = end - first >= 2 && dots < kMinDots ? end - 1 : end;
        }
    }
}

// Walls are columns mostly taken by long vertical runs. Horizontal furniture
// does not count: the fill around a small button is wide runs above and below
// it, yet no wall.
void findWalls(InkMap& map) {
    map.wall.assign(map.width, false);
    for (int x = 0; x < map.width; ++x) {
        int furniture = 0;
        for (int y = 0; y < map.height; ++y) furniture += map.at(x, y) == TallStroke;
        map.wall[x] = furniture * 2 >= map.height;
    }
}

InkMap inkMapOf(const GrayImage& image, int column, int row) {
    InkMap map;
    map.width = image.width;
    map.height = image.height;
    map.background = levelAround(image, column, row);
    map.kind.resize(image.pixels.size());
    for (std::size_t i = 0; i < image.pixels.size(); ++i)
        map.kind[i] = std::abs(image.pixels[i] - map.background) >= kInkContrast ? Ink : Blank;
    markLongVerticalRuns(map);
    markDottedRows(map);
    markLongHorizontalRuns(map);
    findWalls(map);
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

// The most common width of the horizontal runs of ink on these rows: the
// line's glyph stems.
int stemWidth(const InkMap& map, Span rows, Span columns) {
    std::array<int, 16> counts{};
    for (int y = rows.first; y <= rows.last; ++y)
        for (int x = columns.first; x <= columns.last;) {
            if (map.at(x, y) != Ink) {
                ++x;
                continue;
            }
            int end = x;
            while (end <= columns.last && map.at(end, y) == Ink) ++end;
            if (end - x < static_cast<int>(counts.size())) ++counts[end - x];
            x = end;
        }
    return static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

// The narrowest horizontal run of ink through column x on rows top..bottom.
int narrowestAcross(const InkMap& map, int x, int top, int bottom, Span columns) {
    int narrowest = map.width;
    for (int y = top; y <= bottom; ++y) {
        int left = x, right = x;
        while (left > columns.first && map.at(left - 1, y) == Ink) --left;
        while (right < columns.last && map.at(right + 1, y) == Ink) ++right;
        narrowest = std::min(narrowest, right - left + 1);
    }
    return narrowest;
}

// A text cursor: a column of unbroken ink that either reaches both above and
// below every other column's ink on the line (a caret standing against the
// first letter read as a capital: "|market" as "Market"), or is thinner than
// the glyph stems, as tall as the ink of the letters near it, and reaches
// below their baseline at least as low as they do (a descender ending on
// the cursor's last row: "|garden" read as "barden"), rising well above the
// x-height. A letter's stem is as wide as the others, a thin one ("l") ends
// on the baseline, and a descender's stem ("p") starts at the x-height.
void markCarets(InkMap& map, Span rows, Span columns) {
    std::vector<int> top(map.width, map.height), bottom(map.width, -1);
    for (int x = columns.first; x <= columns.last; ++x)
        for (int y = rows.first; y <= rows.last; ++y)
            if (map.at(x, y) == Ink) top[x] = std::min(top[x], y), bottom[x] = std::max(bottom[x], y);
    std::vector<int> bottoms(map.height, 0);
    for (int x = columns.first; x <= columns.last; ++x)
        if (bottom[x] >= 0) ++bottoms[bottom[x]];
    int baseline = static_cast<int>(std::max_element(bottoms.begin(), bottoms.end()) - bottoms.begin());
    // The most common top is the x-height line: a caret rises well above it,
    // the stem of a "p" or "q" starts on it.
    std::vector<int> tops(map.height, 0);
    for (int x = columns.first; x <= columns.last; ++x)
        if (bottom[x] >= 0) ++tops[top[x]];
    const int xHeightTop = static_cast<int>(std::max_element(tops.begin(), tops.end()) - tops.begin());
    const int rise = std::max(2, (baseline - xHeightTop) / 4);
    int stem = stemWidth(map, rows, columns);
    int near = 2 * (rows.last - rows.first + 1);
    std::vector<int> carets;
    for (int x = columns.first; x <= columns.last; ++x) {
        if (bottom[x] < 0) continue;
        bool unbroken = true;
        for (int y = top[x]; y <= bottom[x] && unbroken; ++y) unbroken = map.at(x, y) == Ink;
        if (!unbroken) continue;
        int othersTop = map.height, othersBottom = -1, nearTop = map.height, nearBottom = -1;
        for (int other = columns.first; other <= columns.last; ++other) {
            if (std::abs(other - x) <= 1 || bottom[other] < 0) continue;
            othersTop = std::min(othersTop, top[other]);
            othersBottom = std::max(othersBottom, bottom[other]);
            if (std::abs(other - x) > near) continue;
            nearTop = std::min(nearTop, top[other]);
            nearBottom = std::max(nearBottom, bottom[other]);
        }
        if (othersBottom < 0) continue;
        bool beyondAll = top[x] < othersTop && bottom[x] > othersBottom;
        bool thinAndLow = nearBottom >= 0 && bottom[x] > baseline && bottom[x] >= nearBottom &&
                          top[x] + rise <= xHeightTop &&
                          bottom[x] - top[x] >= nearBottom - nearTop &&
                          narrowestAcross(map, x, top[x], bottom[x], columns) < stem;
        if (beyondAll || thinAndLow) carets.push_back(x);
    }
    for (int x : carets)
        for (int y = top[x]; y <= bottom[x]; ++y) map.at(x, y) = Furniture;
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
// the background, the furniture painted out, and the padding rows above and
// below the line's ink left blank (they hold the descenders of the line above
// and the tops of the line below).
GrayImage inkOnWhite(const GrayImage& image, const InkMap& map, Span columns, Span rows, Span inkRows) {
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
            bool blank = (map.furniture(x, y) && map.at(x, y) != CrossedDot) || y < inkRows.first || y > inkRows.last;
            int contrast = blank ? 0 : std::abs(image.at(x, y) - map.background);
            out.pixels.push_back(static_cast<std::uint8_t>(255 - std::min(255, contrast * 255 / strongest)));
        }
    }
    return out;
}

// The rows found beside the point lack ascenders or descenders where the
// letters there have none ("jumps over" read as "JUMPS" with the tops of
// "fox" and "the" cut off): the text run's other letters take their rows in,
// up to half the height found so far either way. A side whose ink goes on
// past that reaches another line, and stays as it was.
Span rowsOfTheWholeRun(const InkMap& map, Span rows, Span run) {
    const int reach = std::max(1, (rows.last - rows.first + 1) / 2);
    Span out = rows;
    while (out.first > 0 && rows.first - out.first < reach && rowHasInk(map, out.first - 1, run)) --out.first;
    if (out.first > 0 && rowHasInk(map, out.first - 1, run)) out.first = rows.first;
    while (out.last + 1 < map.height && out.last - rows.last < reach && rowHasInk(map, out.last + 1, run)) ++out.last;
    if (out.last + 1 < map.height && rowHasInk(map, out.last + 1, run)) out.last = rows.last;
    return out;
}

Span decidingColumns(const InkMap& map, int column) {
    Span walls = betweenWalls(map, column);
    return Span{std::max(walls.first, column - kDecidingHalfWidth), std::min(walls.last, column + kDecidingHalfWidth)};
}

// Long vertical and horizontal runs were set aside as furniture. A vertical
// one is a border only when it is much taller than the line through the point
// and runs past it, a horizontal one a rule only when it is much wider than
// the line is tall or lies outside it; the others are strokes of large text
// (the stems of 80 px letters, the bar of its "T") and are ink again. Giving
// strokes back makes the line taller, which may clear more of them. With no
// line found beside them, only vertical runs through the whole strip stay
// furniture, and every horizontal one.
void restoreGlyphStrokes(InkMap& map, int column, int row, int maxReach) {
    auto giveBack = [&](auto& runs, auto isFurniture, auto restore) {
        bool restored = false;
        for (std::size_t i = 0; i < runs.size();) {
            if (isFurniture(runs[i])) {
                ++i;
                continue;
            }
            restore(runs[i]);
            runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(i));
            restored = true;
        }
        return restored;
    };
    bool restored = true;
    while (restored && !(map.tallRuns.empty() && map.wideRuns.empty())) {
        Span deciding = decidingColumns(map, column);
        std::optional<Span> ink;
        if (deciding.last >= deciding.first) ink = inkedRowsAround(map, row, deciding, maxReach);
        const int lineHeight = ink ? ink->last - ink->first + 1 : 0;
        restored = giveBack(
            map.tallRuns,
            [&](const TallRun& run) {
                int height = run.last - run.first + 1;
                if (!ink) return run.first <= kDottedGap && run.last >= map.height - 1 - kDottedGap;
                return height >= 2 * lineHeight &&
                       (run.first < ink->first - lineHeight / 2 || run.last > ink->last + lineHeight / 2);
            },
            [&](const TallRun& run) {
                for (int y = run.first; y <= run.last; ++y)
                    if (map.at(run.x, y) == TallStroke) map.at(run.x, y) = Ink;
            });
        restored = giveBack(
                       map.wideRuns,
                       [&](const WideRun& run) {
                           return !ink || run.last - run.first + 1 >= 2 * lineHeight || run.y < ink->first ||
                                  run.y > ink->last;
                       },
                       [&](const WideRun& run) {
                           for (int x = run.first; x <= run.last; ++x)
                               if (map.at(x, run.y) == WideStroke) map.at(x, run.y) = Ink;
                       }) ||
                   restored;
        if (restored) findWalls(map);
    }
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
    InkMap map = inkMapOf(image, column, row);
    // Strokes through every row near the point: borders, or the stems of
    // letters taller than the picture.
    const bool strokeThroughAllRows = std::any_of(map.tallRuns.begin(), map.tallRuns.end(), [&](const TallRun& run) {
        return std::abs(run.x - column) <= 2 * kDecidingHalfWidth && run.first <= kDottedGap &&
               run.last >= map.height - 1 - kDottedGap;
    });
    restoreGlyphStrokes(map, column, row, maxReach);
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
    ink = rowsOfTheWholeRun(map, *ink, textRunAround(map, column, *ink, walls, std::max(16, 2 * textHeight), textHeight, 0));
    textHeight = ink->last - ink->first + 1;
    Span rows{std::max(0, ink->first - kBandPadding), std::min(map.height - 1, ink->last + kBandPadding)};
    Span columns = textRunAround(map, column, *ink, walls, std::max(16, 2 * textHeight), std::max(4, textHeight / 3),
                                 std::max(4, textHeight / 2));
    TextLine line;
    line.band = Rect{image.origin.x + columns.first, image.origin.y + rows.first, columns.last - columns.first + 1,
                     rows.last - rows.first + 1};
    line.textHeight = textHeight;
    line.image = inkOnWhite(image, map, columns, rows, *ink);
    line.mayRunPastThePicture = ink->first == 0 || ink->last == map.height - 1 || strokeThroughAllRows;
    return line;
}

std::optional<Rect> lineBandAt(const GrayImage& image, int y, int maxReach) {
    if (image.empty()) return std::nullopt;
    InkMap map = inkMapOf(image, image.width / 2, y - image.origin.y);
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
