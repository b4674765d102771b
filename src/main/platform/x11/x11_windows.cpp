#include "main/platform/x11/x11_windows.h"

#include "x11/error_trap.h"

#include <deque>

namespace qv::x11 {

namespace {

constexpr int kMaxDepth = 32;  // guards against a tree changing under our feet

Window parentOf(Display* display, Window window, Window* root) {
    Window parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, root, &parent, &children, &count)) return None;
    if (children) XFree(children);
    return parent;
}

// The first window with WM_STATE below top, breadth first (a frame holds its
// client a level or two down).
Window clientBelow(Display* display, Window top) {
    std::deque<Window> queue{top};
    for (int visited = 0; !queue.empty() && visited < 256; ++visited) {
        const Window window = queue.front();
        queue.pop_front();
        if (hasWmState(display, window)) return window;
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count)) continue;
        for (unsigned i = 0; i < count; ++i) queue.push_back(children[i]);
        if (children) XFree(children);
    }
    return None;
}

}  // namespace

bool hasWmState(Display* display, Window window) {
    ErrorTrap trap(display);  // the window may be gone by now
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const int status =
        XGetWindowProperty(display, window, wmState, 0, 0, False, AnyPropertyType, &type, &format, &items, &after, &data);
    if (data) XFree(data);
    return status == Success && type != None && !trap.failed();
}

Window clientWindowAt(Display* display, int rootX, int rootY) {
    const Window root = DefaultRootWindow(display);
    int x = 0, y = 0;
    Window top = None;
    if (!XTranslateCoordinates(display, root, root, rootX, rootY, &x, &y, &top) || top == None) return None;
    // Down through the frame along the point: the client under it.
    Window window = top;
    for (int depth = 0; depth < kMaxDepth && window != None; ++depth) {
        if (hasWmState(display, window)) return window;
        Window child = None;
        if (!XTranslateCoordinates(display, root, window, rootX, rootY, &x, &y, &child)) break;
        window = child;
    }
    // The point is on the frame's own decoration: the client it frames.
    const Window client = clientBelow(display, top);
    return client != None ? client : top;
}

Window clientWindowOf(Display* display, Window window) {
    Window root = DefaultRootWindow(display);
    if (window == None || window == root) return None;
    Window belowRoot = window;
    for (int depth = 0; depth < kMaxDepth && window != None && window != root; ++depth) {
        if (hasWmState(display, window)) return window;
        belowRoot = window;
        window = parentOf(display, window, &root);
    }
    const Window client = clientBelow(display, belowRoot);
    return client != None ? client : belowRoot;
}

}  // namespace qv::x11
