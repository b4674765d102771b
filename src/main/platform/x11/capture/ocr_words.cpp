/*
 * Picks words from OCR results by position. A point's line is the line of the vertically closest
 * word, and on that line the word with the least horizontal distance wins. wordAtPoint returns
 * that one word with its edges stripped. wordsBetween first orders a copy of the words by line and
 * then by left edge, so the two endpoint indices bound every word swept between them.
 */
#include "main/platform/x11/capture/ocr_words.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>

#include "main/platform/x11/capture/word_text.h"

namespace qv::capture {

namespace {

int horizontalDistance(const Rect& box, int x) {
    if (x < box.x) return box.x - x;
    // Zero inside the box; the +1 puts the first column at right() one pixel away, e.g. x 15
    // against a box at x 10 with width 5 gives 1.
    if (x >= box.right()) return x - box.right() + 1;
    return 0;
}

int verticalDistance(const Rect& box, int y) {
    if (y < box.y) return box.y - y;
    if (y >= box.bottom()) return y - box.bottom() + 1;
    return 0;
}

// The line the point is on: the line of the vertically closest word.
int lineOfPoint(const std::vector<OcrWord>& words, Point point) {
    int best = INT_MAX, line = 0;
    for (const OcrWord& w : words) {
        int d = verticalDistance(w.box, point.y);
        if (d < best) best = d, line = w.line;
    }
    return line;
}

// Index of the word nearest to point on the point's line (within maxGap when given).
std::optional<std::size_t> nearestOnLine(const std::vector<OcrWord>& words, Point point,
                                         std::optional<int> maxGap) {
    if (words.empty()) return std::nullopt;
    int line = lineOfPoint(words, point);
    std::optional<std::size_t> best;
    int bestDistance = INT_MAX;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i].line != line) continue;
        int d = horizontalDistance(words[i].box, point.x);
        // Ties go to the earlier index, which after sorting is the word further left.
        if (d < bestDistance) bestDistance = d, best = i;
    }
    // Only the winner is checked against maxGap, so a too-distant nearest word gives no word
    // rather than one from another line.
    if (best && maxGap && bestDistance > *maxGap) return std::nullopt;
    return best;
}

bool readsBefore(const OcrWord& a, const OcrWord& b) {
    return a.line != b.line ? a.line < b.line : a.box.x < b.box.x;
}

}  // namespace

std::u16string wordAtPoint(const std::vector<OcrWord>& words, Point point, int maxGap) {
    auto index = nearestOnLine(words, point, maxGap);
    return index ? stripWordEdges(words[*index].text) : std::u16string();
}

std::u16string wordsBetween(const std::vector<OcrWord>& words, Point from, Point to) {
    std::vector<OcrWord> ordered = words;
    // Stable, so words with equal line and left edge keep their OCR order.
    std::stable_sort(ordered.begin(), ordered.end(), readsBefore);
    auto first = nearestOnLine(ordered, from, std::nullopt);
    auto last = nearestOnLine(ordered, to, std::nullopt);
    if (!first || !last) return {};
    // A sweep made leftward or upward still reads forward.
    if (*first > *last) std::swap(first, last);
    std::u16string text;
    for (std::size_t i = *first; i <= *last; ++i) {
        if (!text.empty()) text += u' ';
        // Words are joined unstripped, and the whole string then goes through tidySweptText.
        text += ordered[i].text;
    }
    return tidySweptText(text);
}

}  // namespace qv::capture
