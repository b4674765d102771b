/*
 * Opens one Xlib connection per object and closes it on destruction. The public constructor raises
 * InvalidCall, naming the DISPLAY value, when the default display does not answer. tryOpen returns
 * null instead, and opens only probes.
 */
#include "x11/display_connection.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <string>

#include "common/error.h"
#include "common/text.h"

namespace qv::x11 {

DisplayConnection::DisplayConnection(const char* purpose) : display_(XOpenDisplay(nullptr)) {
    if (!display_) {
        const char* name = std::getenv("DISPLAY");
        raise(err::InvalidCall, fromUtf8(std::string(purpose) + " cannot connect to the X display \"" +
                                         (name ? name : "") + "\"."));
    }
}

DisplayConnection::~DisplayConnection() { XCloseDisplay(display_); }

std::unique_ptr<DisplayConnection> DisplayConnection::tryOpen(const char* name) {
    Display* display = XOpenDisplay(name);
    if (!display) return nullptr;
    // This uses new rather than make_unique because the constructor that takes an open display is
    // private.
    return std::unique_ptr<DisplayConnection>(new DisplayConnection(display));
}

// The temporary connection closes again as soon as the comparison is done.
bool DisplayConnection::opens(const char* name) { return tryOpen(name) != nullptr; }

unsigned long DisplayConnection::root() const noexcept { return DefaultRootWindow(display_); }

int DisplayConnection::fd() const noexcept { return ConnectionNumber(display_); }

}  // namespace qv::x11
