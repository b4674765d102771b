// Catches X protocol errors (a window that vanished, say) for the span of a
// few requests instead of letting Xlib's default handler end the program.
#pragma once

#include <X11/Xlib.h>

namespace qv::capture {

class XErrorTrap {
public:
    explicit XErrorTrap(Display* display);
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // Waits for the server's answers so far; true when any request failed.
    bool failed();

private:
    Display* display_;
    int (*previous_)(Display*, XErrorEvent*);
    bool outerFailed_;
};

}  // namespace qv::capture
