/*
 * Closes Quorvane through its tray window. It opens the X display, confirms that the window exists
 * and that its WM_CLASS names Quorvane, sends WM_DELETE_WINDOW, and then polls until the window is
 * gone or the timeout passes. Every X request is wrapped in an ErrorTrap, so an error on a
 * vanished or foreign window reads as a failed check instead of going to Xlib's default handler.
 */
#include "importer/x11/close_tray_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <thread>

#include "importer/tray_window_class.h"
#include "x11/display_connection.h"
#include "x11/error_trap.h"

namespace qv::importer {

namespace {

// The window exists only if the call returns nonzero and the trap saw no error.
bool windowExists(Display* display, Window window) {
    x11::ErrorTrap trap(display);
    XWindowAttributes attributes;
    const Status ok = XGetWindowAttributes(display, window, &attributes);
    return ok != 0 && !trap.failed();
}

bool isQuorvaneWindow(Display* display, Window window) {
    x11::ErrorTrap trap(display);
    // Zero-initialised so both pointers stay null when the call fails. The strings are copied and
    // then freed with XFree.
    XClassHint hint{};
    const Status ok = XGetClassHint(display, window, &hint);
    const bool failed = trap.failed();
    std::string instanceName = hint.res_name ? hint.res_name : "";
    std::string className = hint.res_class ? hint.res_class : "";
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return ok != 0 && !failed && isQuorvaneWindowClass(instanceName, className);
}

// A window that vanishes meanwhile is found gone by the wait that follows.
void sendDeleteWindow(Display* display, Window window) {
    x11::ErrorTrap trap(display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    // Interning with False creates the atoms if they do not exist yet.
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // For WM_PROTOCOLS, data.l[0] names the protocol and data.l[1] carries the timestamp.
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask, the event goes to the client that created the window.
    XSendEvent(display, window, False, NoEventMask, &event);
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
    // Reached only for a value that matches no enumerator.
    return "";
}

CloseOutcome closeQuorvaneWindow(std::uint32_t windowId, std::chrono::milliseconds timeout) {
    // Checked before any display is opened, so a run with nothing recorded never connects to X.
    if (windowId == 0) return CloseOutcome::NoWindowId;
    const auto connection = x11::DisplayConnection::tryOpen();
    if (!connection) return CloseOutcome::NoDisplay;
    Display* display = connection->get();
    const Window window = windowId;

    if (!windowExists(display, window)) return CloseOutcome::WindowMissing;
    if (!isQuorvaneWindow(display, window)) return CloseOutcome::NotQuorvane;
    sendDeleteWindow(display, window);

    // The wait starts counting after the message has been sent.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Existence is tested before the deadline, so even with a zero timeout a window that is
        // already gone counts as Closed.
        if (!windowExists(display, window)) return CloseOutcome::Closed;
        if (std::chrono::steady_clock::now() >= deadline) return CloseOutcome::StillOpen;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace qv::importer
