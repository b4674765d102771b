// Catches the X errors of a stretch of requests on one connection instead of
// letting Xlib's handler end the program (a foreign window may vanish at any
// moment). Installs its handler for its lifetime and puts the previous one
// back; errors of other connections meanwhile are ignored.
#pragma once

#include <X11/Xlib.h>

namespace qv::x11 {

class ErrorTrap {
public:
    explicit ErrorTrap(Display* display);
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Waits until the server has answered every request so far and returns
    // the code of the first error among them (Success when none); clears it.
    int sync();
    // sync() found an error.
    bool failed() { return sync() != Success; }

private:
    Display* display_;
    XErrorHandler previous_;
    Display* outerDisplay_;  // a trap this one is nested in
    int outerError_;
};

}  // namespace qv::x11
