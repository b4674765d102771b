/*
 * Reads PRIMARY by asking its owner to convert the text onto a property of a private input-only
 * window, waiting for the SelectionNotify until the deadline, then reading and deleting that
 * property. read tries UTF8_STRING first and falls back to STRING. ownedBy judges whether the
 * owner belongs to the application under the pointer by comparing top-level windows, client
 * leaders and process ids. Without the window made in the constructor, read returns nullopt.
 */
#include "main/platform/x11/capture/x_primary_selection.h"

#include <X11/Xatom.h>
#include <poll.h>

#include "common/text.h"
#include "x11/error_trap.h"
#include "main/platform/x11/capture/x_windows.h"

namespace qv::capture {

XPrimarySelection::XPrimarySelection(Display* display)
    : display_(display), property_(XInternAtom(display, "QUORVANE_CAPTURE_SELECTION", False)) {
    XSetWindowAttributes attributes{};
    // The window lies off-screen and is InputOnly, so it never shows; it only serves as the
    // requestor whose property receives the converted text.
    window_ = XCreateWindow(display_, DefaultRootWindow(display_), -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent,
                            0, &attributes);
}

XPrimarySelection::~XPrimarySelection() {
    if (window_) XDestroyWindow(display_, window_);
    XFlush(display_);
}

bool XPrimarySelection::ownedBy(WindowId target) {
    Window owner = XGetSelectionOwner(display_, XA_PRIMARY);
    // A zero owner means nobody holds PRIMARY; a zero target leaves nothing to compare with.
    if (!owner || !target) return false;
    Window window = static_cast<Window>(target);
    Window ownerTop = topLevelOf(display_, owner);
    // topLevelOf gives 0 when the owner window no longer exists.
    if (!ownerTop) return false;
    if (ownerTop == window || owner == window) return true;
    Window leader = clientLeaderOf(display_, window);
    // A zero leader or process means unknown and never counts as a match, so two windows without
    // the property are not taken as one application.
    if (leader && (leader == clientLeaderOf(display_, owner) || leader == clientLeaderOf(display_, ownerTop)))
        return true;
    int process = processOfWindow(display_, window);
    return process && (process == processOfWindow(display_, owner) || process == processOfWindow(display_, ownerTop));
}

std::optional<std::u16string> XPrimarySelection::read(Deadline deadline) {
    if (!window_) return std::nullopt;
    if (auto text = convert(XInternAtom(display_, "UTF8_STRING", False), deadline)) return text;
    return convert(XA_STRING, deadline);
}

std::optional<std::u16string> XPrimarySelection::convert(Atom target, Deadline deadline) {
    XEvent event;
    // Left in the queue, such a stale SelectionNotify would be taken below as the answer to this
    // request.
    while (XCheckTypedWindowEvent(display_, window_, SelectionNotify, &event)) {
        // An answer that came after an earlier request gave up.
    }
    XConvertSelection(display_, XA_PRIMARY, target, property_, window_, CurrentTime);
    XFlush(display_);
    for (;;) {
        if (XCheckTypedWindowEvent(display_, window_, SelectionNotify, &event)) break;
        // Remaining time in milliseconds; with 120 ms left, poll waits up to 120 ms for the
        // socket, and a wake without SelectionNotify loops round to check the time again.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return std::nullopt;
        pollfd fd{ConnectionNumber(display_), POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(left));
        // Pulls what arrived on the socket into Xlib's queue, where the next
        // XCheckTypedWindowEvent can find it.
        XEventsQueued(display_, QueuedAfterReading);
    }
    // None means the owner refused or could not convert to this target.
    if (event.xselection.property == None) return std::nullopt;

    x11::ErrorTrap trap(display_);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<std::u16string> text;
    // Deleting on read leaves the property empty for the next conversion; only 8-bit data is
    // accepted, and an INCR type (data sent in pieces) is not followed.
    if (XGetWindowProperty(display_, window_, property_, 0, 0x1000000, True, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success &&
        data && format == 8 && type != XInternAtom(display_, "INCR", False)) {
        std::string_view bytes(reinterpret_cast<const char*>(data), count);
        if (type == XA_STRING) {
            std::u16string latin1;
            // Latin-1 bytes equal the first 256 UTF-16 code units, so widening each byte is the
            // whole conversion.
            for (unsigned char c : bytes) latin1 += static_cast<char16_t>(c);
            text = latin1;
        } else {
            text = fromUtf8(bytes);
        }
    }
    if (data) XFree(data);
    // An X error during the read discards any text already decoded.
    if (trap.failed()) return std::nullopt;
    return text;
}

}  // namespace qv::capture
