// Facts about other clients' windows that the capture needs: which top-level
// window a window belongs to, and which application shows it.
#pragma once

#include <X11/Xlib.h>

#include <optional>

#include "main/platform/x11/capture/screen_image.h"
#include "main/platform/x11/x11_windows.h"

namespace qv::capture {

// A window's single 32-bit value property (CARDINAL or WINDOW); nullopt when absent.
std::optional<unsigned long> windowCardinal(Display* display, Window window, const char* property, Atom type);

// Whether a window is a client's top level (has WM_STATE): the desktop's own test.
using x11::hasWmState;

// The application's top-level window that contains window: the window itself
// or its nearest ancestor with WM_STATE, else the ancestor just below the
// root. 0 when the window does not exist.
Window topLevelOf(Display* display, Window window);

// The client window with WM_STATE under a screen point (the window manager's
// frame is looked through). 0 for bare root.
Window topLevelAtPoint(Display* display, Point point);

// _NET_WM_PID of the window or of its client leader; 0 when unknown.
int processOfWindow(Display* display, Window window);

// WM_CLIENT_LEADER of the window; 0 when absent.
Window clientLeaderOf(Display* display, Window window);

// Where a viewable window lies on the screen; nullopt when it is gone or unmapped.
std::optional<Rect> windowScreenRect(Display* display, Window window);

}  // namespace qv::capture
