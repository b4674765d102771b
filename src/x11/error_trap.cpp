#include "x11/error_trap.h"

#include <mutex>

namespace qv::x11 {

namespace {

// The trap in force: Xlib's handler is process-wide and takes no context.
std::recursive_mutex trapMutex;
Display* trappedDisplay = nullptr;
int firstError = Success;

int recordError(Display* display, XErrorEvent* event) {
    if (display == trappedDisplay && firstError == Success) firstError = event->error_code;
    return 0;
}

}  // namespace

ErrorTrap::ErrorTrap(Display* display) : display_(display) {
    trapMutex.lock();
    XSync(display_, False);  // errors of earlier requests are not ours
    outerDisplay_ = trappedDisplay;
    outerError_ = firstError;
    trappedDisplay = display_;
    firstError = Success;
    previous_ = XSetErrorHandler(recordError);
}

ErrorTrap::~ErrorTrap() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
    trappedDisplay = outerDisplay_;
    firstError = outerError_;
    trapMutex.unlock();
}

int ErrorTrap::sync() {
    XSync(display_, False);
    const int code = firstError;
    firstError = Success;
    return code;
}

}  // namespace qv::x11
