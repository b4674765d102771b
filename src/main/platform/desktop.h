// The desktop around the pop-up: pointer, screen, foreground window.
#pragma once

#include <string>

#include "main/platform/input_monitor.h"

namespace qv {

struct ScreenPoint {
    int x = 0;
    int y = 0;
};

struct ScreenSize {
    int width = 0;
    int height = 0;
};

class Desktop {
public:
    virtual ~Desktop() = default;
    virtual ScreenPoint pointerPosition() = 0;
    virtual ScreenSize primaryScreenSize() = 0;
    // The window that has the focus (0 when none).
    virtual WindowId foregroundWindow() = 0;
    // Sets a window's title text; raises qv::Error when it cannot.
    virtual void setWindowTitle(WindowId window, const std::u16string& title) = 0;
    // Asks the window manager to leave one of our (not yet shown) windows out
    // of taskbars and pagers; nothing where the desktop has no such notion.
    virtual void keepOffTaskbar(WindowId window) { (void)window; }
};

}  // namespace qv
