#include "importer/x11/close_tray_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <thread>

#include "importer/tray_window_class.h"

namespace qv::importer {

namespace {

// Xlib reports protocol errors (BadWindow for a window that is gone) through
// one process-wide handler; it is installed only while this code talks to
// the server and records that an error happened.
bool gErrorSeen = false;

int recordError(Display*, XErrorEvent*) {
    gErrorSeen = true;
    return 0;
}

class ErrorTrap {
public:
    ErrorTrap() : previous_(XSetErrorHandler(recordError)) {}
    ~ErrorTrap() { XSetErrorHandler(previous_); }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

private:
    XErrorHandler previous_;
};

class DisplayConnection {
public:
    DisplayConnection() : display_(XOpenDisplay(nullptr)) {}
    ~DisplayConnection() {
        if (display_) XCloseDisplay(display_);
    }
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;
    Display* get() const { return display_; }

private:
    Display* display_;
};

bool windowExists(Display* display, Window window) {
    XSync(display, False);
    gErrorSeen = false;
    XWindowAttributes attributes;
    const Status ok = XGetWindowAttributes(display, window, &attributes);
    XSync(display, False);
    return ok != 0 && !gErrorSeen;
}

bool isQuorvaneWindow(Display* display, Window window) {
    XClassHint hint{};
    gErrorSeen = false;
    const Status ok = XGetClassHint(display, window, &hint);
    XSync(display, False);
    std::string instanceName = hint.res_name ? hint.res_name : "";
    std::string className = hint.res_class ? hint.res_class : "";
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return ok != 0 && !gErrorSeen && isQuorvaneWindowClass(instanceName, className);
}

void sendDeleteWindow(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

}  // namespace

const char* describe(CloseOutcome outcome) {
    switch (outcome) {
        case CloseOutcome::NoWindowId: return "no window recorded";
        case CloseOutcome::NoDisplay: return "no X display";
        case CloseOutcome::WindowMissing: return "the recorded window does not exist";
        case CloseOutcome::NotQuorvane: return "the recorded window belongs to another program; left alone";
        case CloseOutcome::Closed: return "closed";
        case CloseOutcome::StillOpen: return "the window is still open after the wait";
    }
    return "";
}

CloseOutcome closeQuorvaneWindow(std::uint32_t windowId, std::chrono::milliseconds timeout) {
    if (windowId == 0) return CloseOutcome::NoWindowId;
    DisplayConnection connection;
    Display* display = connection.get();
    if (!display) return CloseOutcome::NoDisplay;
    ErrorTrap trap;
    const Window window = windowId;

    if (!windowExists(display, window)) return CloseOutcome::WindowMissing;
    if (!isQuorvaneWindow(display, window)) return CloseOutcome::NotQuorvane;
    sendDeleteWindow(display, window);

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (!windowExists(display, window)) return CloseOutcome::Closed;
        if (std::chrono::steady_clock::now() >= deadline) return CloseOutcome::StillOpen;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace qv::importer
