// Cuts the one line of text at a point out of a strip of screen, so that OCR
// in single-line mode sees neither half of the line above nor of the line
// below, nor the window's furniture (borders, scrollbars, rules, grids).
#pragma once

#include <optional>

#include "main/platform/x11/capture/screen_image.h"

namespace qv::capture {

// The most common grey value of the image: the background it shows text on.
int backgroundLevel(const GrayImage& image);

// The line of text through a point of a strip, ready for OCR.
struct TextLine {
    Rect band;       // screen rows of the line (padded a little), across the text run at the point
    int textHeight;  // rows of ink in the line, padding left out
    GrayImage image; // band's pixels as black ink on white, furniture and padding rows painted out
    // The text may be taller than the picture it was cut from: the line
    // reaches its top or bottom row, or strokes through all its rows stand
    // near the point (the stems of display-size letters look like borders).
    bool mayRunPastThePicture = false;
};

// The line of text at point. Ink is what differs clearly from the background
// right around the point (a button's fill, not the dialog's grey); vertical
// runs much taller than the line and past it (window and page edges,
// scrollbars, table rules, dotted grid lines), long horizontal runs (rules,
// underlines of whole rows), rows of evenly spaced dots and a text cursor are
// furniture, not text. The padding rows of the picture are blank. Only the columns near
// the point and between the nearest walls decide which rows are the line;
// left and right it ends at a wide blank gap or a wall. When point's own row
// is blank, the nearest inked row within maxReach rows is taken. nullopt
// when no ink is near the point.
std::optional<TextLine> textLineAt(const GrayImage& image, Point point, int maxReach = 4);

// The band (full strip width) of the text line through screen row y, found
// from every column of the strip with the furniture left out.
std::optional<Rect> lineBandAt(const GrayImage& image, int y, int maxReach = 4);

// A copy with dark text on a light background, as OCR expects it (light text
// on a dark background is inverted).
GrayImage darkOnLight(const GrayImage& image);

}  // namespace qv::capture
