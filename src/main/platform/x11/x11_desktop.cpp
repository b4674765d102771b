/*
 * Implements Desktop on its own display connection: pointer and screen queries, the active window,
 * window titles and taskbar hints. Requests that touch other clients' windows run under an
 * ErrorTrap and check sync(), so a missing window becomes 0 or a qv::Error rather than an X error.
 * setWindowTitle writes the UTF-8 name before the legacy WM_NAME and checks after each.
 */
#include "main/platform/x11/x11_desktop.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <string>

#include "common/error.h"
#include "common/text.h"
#include "x11/error_trap.h"
#include "main/platform/x11/x11_windows.h"

namespace qv::x11 {

namespace {

std::u16string windowText(WindowId window) {
    char text[32];
    // 32 bytes hold "0x" plus the 16 hex digits of a 64-bit id and the terminator.
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(window));
    return fromAscii(text);
}

// WM_NAME for a title: Latin-1 STRING when every character fits, else
// COMPOUND_TEXT through Xlib's converter (needs a locale that covers the
// text; unconvertible characters become '?').
void setLegacyName(Display* display, Window window, const std::u16string& title) {
    std::string latin1;
    bool fits = true;
    for (char16_t c : title) {
        // One character beyond Latin-1 sends the whole title through compound text.
        if (c > 0xFF) {
            fits = false;
            break;
        }
        latin1 += static_cast<char>(c);
    }
    if (fits) {
        XChangeProperty(display, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(latin1.data()), static_cast<int>(latin1.size()));
        return;
    }
    std::string utf8 = toUtf8(title);
    char* list[] = {utf8.data()};
    XTextProperty property{};
    const int status = Xutf8TextListToTextProperty(display, list, 1, XCompoundTextStyle, &property);
    // A negative status means no property was made; a positive one counts unconvertible characters
    // but still yields a property.
    if (status < Success) {
        std::string replaced;
        // This fallback keeps Latin-1 characters and puts '?' for each one beyond 0xFF.
        for (char16_t c : title) replaced += c > 0xFF ? '?' : static_cast<char>(c);
        XChangeProperty(display, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(replaced.data()), static_cast<int>(replaced.size()));
        return;
    }
    XSetWMName(display, window, &property);
    // The converter allocated property.value, so it is freed once WM_NAME is set.
    XFree(property.value);
}

}  // namespace

X11Desktop::X11Desktop() : display_("The desktop access") {}

ScreenPoint X11Desktop::pointerPosition() {
    Window root = None, child = None;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    XQueryPointer(display_, display_.root(), &root, &child, &rootX, &rootY, &x, &y, &mask);
    return {rootX, rootY};
}

ScreenSize X11Desktop::primaryScreenSize() {
    const int screen = DefaultScreen(display_.get());
    return {DisplayWidth(display_.get(), screen), DisplayHeight(display_.get(), screen)};
}

bool X11Desktop::activeWindowProperty(unsigned long& window) {
    const Atom active = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // Reset first so a missing or empty property leaves 0.
    window = None;
    const bool present = XGetWindowProperty(display_, display_.root(), active, 0, 1, False, XA_WINDOW, &type, &format,
                                            &items, &after, &data) == Success &&
                         type == XA_WINDOW && format == 32;
    if (present && items == 1) window = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return present;
}

WindowId X11Desktop::foregroundWindow() {
    ErrorTrap trap(display_);
    // A window manager that keeps the property is the authority, also when it
    // says no window is active (its own focus window is nobody's).
    unsigned long window = None;
    if (!activeWindowProperty(window)) {
        Window focus = None;
        int revert = 0;
        XGetInputFocus(display_, &focus, &revert);
        if (focus != None && focus != PointerRoot) window = clientWindowOf(display_, focus);
    }
    // An X error in either path yields 0 rather than a half-read window.
    if (trap.sync() != Success) return 0;
    return window;
}

void X11Desktop::setWindowTitle(WindowId id, const std::u16string& title) {
    const Window window = static_cast<Window>(id);
    // A zero id is refused before any request is sent.
    if (window == None) raise(err::InvalidCall, u"There is no window to set the title of.");
    ErrorTrap trap(display_);
    const std::string utf8 = toUtf8(title);
    XChangeProperty(display_, window, XInternAtom(display_, "_NET_WM_NAME", False),
                    XInternAtom(display_, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
    // Checking after each write stops at the first failure, so WM_NAME is not attempted on a
    // window already found gone.
    if (trap.sync() != Success) raise(err::InvalidCall, u"The window " + windowText(id) + u" no longer exists.");
    setLegacyName(display_, window, title);
    if (trap.sync() != Success) raise(err::InvalidCall, u"The window " + windowText(id) + u" no longer exists.");
}

void X11Desktop::keepOffTaskbar(WindowId window) {
    if (window == 0) return;
    Atom states[] = {XInternAtom(display_, "_NET_WM_STATE_SKIP_TASKBAR", False),
                     XInternAtom(display_, "_NET_WM_STATE_SKIP_PAGER", False)};
    ErrorTrap trap(display_);
    // PropModeAppend adds the two states after those already in _NET_WM_STATE instead of replacing
    // them.
    XChangeProperty(display_, window, XInternAtom(display_, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeAppend,
                    reinterpret_cast<unsigned char*>(states), 2);
    // A failure here is only reported on stderr; the caller carries on.
    if (trap.sync() != Success)
        std::fprintf(stderr, "quorvane: window 0x%llx could not be kept off the taskbar\n",
                     static_cast<unsigned long long>(window));
}

}  // namespace qv::x11
