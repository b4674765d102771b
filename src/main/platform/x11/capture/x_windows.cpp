/*
 * Answers questions about other clients' windows on the capture's connection, each under an error
 * trap, so a window that vanishes mid-query yields 0 or nullopt. windowCardinal reads one 32-bit
 * property and serves clientLeaderOf and processOfWindow. topLevelOf climbs from a window with
 * XQueryTree; topLevelAtPoint descends from the root with XTranslateCoordinates; both stop at a
 * window that carries WM_STATE.
 */
#include "main/platform/x11/capture/x_windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "x11/error_trap.h"
#include "main/platform/x11/x11_windows.h"

namespace qv::capture {

std::optional<unsigned long> windowCardinal(Display* display, Window window, const char* property, Atom type) {
    x11::ErrorTrap trap(display);
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<unsigned long> value;
    // Exactly one item of the requested type is asked for; another type, format or count leaves
    // value empty.
    if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 1, False, type, &actualType,
                           &format, &count, &after, &data) == Success &&
        data && actualType == type && format == 32 && count == 1)
        value = *reinterpret_cast<unsigned long*>(data);  // Xlib hands 32-bit items out as longs
    if (data) XFree(data);
    if (trap.failed()) return std::nullopt;
    return value;
}

Window topLevelOf(Display* display, Window window) {
    Window root = DefaultRootWindow(display);
    Window current = window, belowRoot = 0;
    // The 64-level cap bounds the walk even if the tree answers oddly.
    for (int depth = 0; current && current != root && depth < 64; ++depth) {
        if (hasWmState(display, current)) return current;
        Window rootReturn = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        x11::ErrorTrap trap(display);
        Status ok = XQueryTree(display, current, &rootReturn, &parent, &children, &count);
        if (children) XFree(children);
        // A failed query means the window is gone, so the answer is 0.
        if (!ok || trap.failed()) return 0;
        belowRoot = current;
        current = parent;
    }
    // With no WM_STATE on the way, the chain window -> A -> root returns A; a window that is the
    // root itself returns 0.
    return belowRoot;
}

Window topLevelAtPoint(Display* display, Point point) {
    Window root = DefaultRootWindow(display);
    Window current = root, found = 0;
    for (int depth = 0; depth < 64; ++depth) {
        x11::ErrorTrap trap(display);
        int x = 0, y = 0;
        Window child = 0;
        // child is the direct child of current containing the point; 0 means the point lies on
        // current itself, so the descent ends there.
        if (!XTranslateCoordinates(display, root, current, point.x, point.y, &x, &y, &child) || trap.failed() ||
            !child)
            break;
        if (!found) found = child;  // the frame: the answer when no client is marked
        if (hasWmState(display, child)) return child;
        current = child;
    }
    return found;
}

Window clientLeaderOf(Display* display, Window window) {
    return windowCardinal(display, window, "WM_CLIENT_LEADER", XA_WINDOW).value_or(0);
}

int processOfWindow(Display* display, Window window) {
    // The window's own _NET_WM_PID wins; the client leader's is asked only when the leader is a
    // different window.
    if (auto pid = windowCardinal(display, window, "_NET_WM_PID", XA_CARDINAL)) return static_cast<int>(*pid);
    if (Window leader = clientLeaderOf(display, window); leader && leader != window)
        if (auto pid = windowCardinal(display, leader, "_NET_WM_PID", XA_CARDINAL)) return static_cast<int>(*pid);
    return 0;
}

std::optional<Rect> windowScreenRect(Display* display, Window window) {
    x11::ErrorTrap trap(display);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || trap.failed()) return std::nullopt;
    if (attributes.map_state != IsViewable) return std::nullopt;
    int x = 0, y = 0;
    Window child = 0;
    // Translating the window's origin (0, 0) to root coordinates gives its absolute position,
    // whatever its parent chain.
    if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child) || trap.failed())
        return std::nullopt;
    return Rect{x, y, attributes.width, attributes.height};
}

}  // namespace qv::capture
