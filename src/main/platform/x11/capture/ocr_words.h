// Choosing words from what OCR recognised in a strip of screen.
#pragma once

#include <string>
#include <vector>

#include "main/platform/x11/capture/screen_image.h"

namespace qv::capture {

struct OcrWord {
    std::u16string text;
    Rect box;      // screen pixels, tight around the ink
    int line = 0;  // text line number, top to bottom
};

// The word at point, punctuation stripped: the word whose box spans the
// point's column (on the point's line when the words come from several
// lines), else the horizontally nearest one no more than maxGap pixels away.
// "" when there is none, or when only punctuation is there.
std::u16string wordAtPoint(const std::vector<OcrWord>& words, Point point, int maxGap);

// The words swept from one point to the other, in reading order (line, then
// left to right), from the word at or nearest to the earlier point to the
// one at or nearest to the later point, joined by single spaces.
std::u16string wordsBetween(const std::vector<OcrWord>& words, Point from, Point to);

}  // namespace qv::capture
