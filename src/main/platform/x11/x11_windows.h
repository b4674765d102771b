// Finding the application's top-level window (the client window that carries
// WM_STATE, inside the window manager's frame) from a point or from one of
// its inner windows. Call inside an ErrorTrap: windows may vanish meanwhile.
#pragma once

#include <X11/Xlib.h>

namespace qv::x11 {

bool hasWmState(Display* display, Window window);

// The client window under a root point; the topmost child of the root there
// when no window below it carries WM_STATE (override-redirect windows, no
// window manager); None over the bare root.
Window clientWindowAt(Display* display, int rootX, int rootY);

// The client window that contains window: its nearest ancestor (or itself)
// with WM_STATE, else its ancestor just below the root. None for the root.
Window clientWindowOf(Display* display, Window window);

}  // namespace qv::x11
