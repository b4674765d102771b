// The desktop on X11: pointer, screen size, the active window and its title,
// on its own display connection.
#pragma once

#include "main/platform/desktop.h"
#include "x11/display_connection.h"

namespace qv::x11 {

class X11Desktop : public Desktop {
public:
    // Raises qv::Error when there is no display.
    X11Desktop();

    ScreenPoint pointerPosition() override;
    // The size of the display's default screen (all monitors together).
    ScreenSize primaryScreenSize() override;
    // The window manager's _NET_ACTIVE_WINDOW (0 when it names none);
    // without that property, the client window that holds the input focus.
    WindowId foregroundWindow() override;
    // Sets _NET_WM_NAME (UTF-8) and WM_NAME (Latin-1 STRING, or
    // COMPOUND_TEXT for other characters). Raises qv::Error when the window
    // does not exist.
    void setWindowTitle(WindowId window, const std::u16string& title) override;
    // Adds _NET_WM_STATE_SKIP_TASKBAR and _SKIP_PAGER to an unmapped
    // window's _NET_WM_STATE (the toolkit keeps them when it maps it).
    void keepOffTaskbar(WindowId window) override;

private:
    // The root's _NET_ACTIVE_WINDOW; false when the property is missing.
    bool activeWindowProperty(unsigned long& window);

    DisplayConnection display_;
};

}  // namespace qv::x11
