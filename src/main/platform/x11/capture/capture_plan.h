// Which text a capture request asks for, and which parts of the screen the
// OCR fallback looks at.
#pragma once

#include <chrono>

#include "main/platform/capture_engine.h"
#include "main/platform/x11/capture/screen_image.h"

namespace qv::capture {

enum class CaptureKind {
    WordAtPoint,  // the word under the press point
    Selection,    // the application's current selection, else the word at the point
    Swept,        // the text swept from the press point to the release point
};

// Press and release closer than this (in either direction) count as one
// point: a hand holding still moves the pointer a pixel or two.
inline constexpr int kSweepThreshold = 4;

CaptureKind planCapture(const CaptureRequest& request);

// Time limits of one capture. Accessibility calls may start until
// accessibilityUntil (wall time: they wait for another application). One
// accessibility call waits at most 150 ms, but libatspi asks twice for some
// answers (measured: 300 ms for a child count of a hung GTK application), so
// a call started just before 150 ms ends by 450 ms at worst. OCR goes on
// until the capture has had `total` of processor time on its thread or
// `wallTotal` has passed since it began: a loaded machine, where the thread
// waits for a core, makes a capture slower, not empty.
struct CaptureBudget {
    std::chrono::milliseconds total{500};
    std::chrono::milliseconds accessibilityUntil{150};
    std::chrono::milliseconds selectionWait{200};
    std::chrono::milliseconds minimumForOcr{40};
    std::chrono::milliseconds wallTotal{2000};
};

// The strip grabbed around a point for OCR of the word there, within the
// window (when known) and the screen.
inline constexpr int kWordStripWidth = 400;
inline constexpr int kWordStripHeight = 64;
Rect wordStripAround(Point point, const Rect& bounds);
// The strip for display-size text, whose line runs past the ordinary strip's
// top or bottom (a font viewer's 80 px sample): three times as tall and twice
// as wide.
Rect tallWordStripAround(Point point, const Rect& bounds);

// The area grabbed for OCR of swept text: the rows of both points and enough
// room left and right for the words at the ends.
Rect sweptStripBetween(Point from, Point to, const Rect& bounds);

}  // namespace qv::capture
