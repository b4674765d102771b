// The screen as the capture sees it through its own X connection.
#pragma once

#include <X11/Xlib.h>

#include "main/platform/x11/capture/text_sources.h"

namespace qv::capture {

class XScreenReader : public ScreenReader {
public:
    explicit XScreenReader(Display* display) : display_(display) {}

    Rect screenRect() override;
    std::optional<Rect> windowRect(WindowId window) override;
    WindowId topLevelAt(Point point) override;
    int processOf(WindowId window) override;
    // Grey copy of the root window's pixels in area (clipped to the screen).
    GrayImage grab(const Rect& area) override;

private:
    Display* display_;
};

}  // namespace qv::capture
