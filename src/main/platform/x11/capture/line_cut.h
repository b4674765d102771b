// Cuts the one line of text at a point out of a strip of screen, so that OCR
// in single-line mode sees neither half of the line above nor of the line below.
#pragma once

#include <optional>

#include "main/platform/x11/capture/screen_image.h"

namespace qv::capture {

// The most common grey value of the image: the background it shows text on.
int backgroundLevel(const GrayImage& image);

// The rows (screen coordinates, full strip width) of the text line through
// screen row y: the run of rows holding ink around y, bounded by rows of pure
// background, padded by a few rows. When y itself is blank, the nearest inked
// row within maxReach rows is taken. nullopt when no ink is near y.
std::optional<Rect> lineBandAt(const GrayImage& image, int y, int maxReach = 4);

// A copy with dark text on a light background, as OCR expects it (light text
// on a dark background is inverted).
GrayImage darkOnLight(const GrayImage& image);

}  // namespace qv::capture
