#include "main/platform/x11/capture/x_error_trap.h"

namespace qv::capture {

namespace {

// Only the UI thread talks to X here, so one flag serves nested traps.
bool g_failed = false;

int recordError(Display*, XErrorEvent*) {
    g_failed = true;
    return 0;
}

}  // namespace

XErrorTrap::XErrorTrap(Display* display) : display_(display), outerFailed_(g_failed) {
    XSync(display_, False);
    g_failed = false;
    previous_ = XSetErrorHandler(recordError);
}

XErrorTrap::~XErrorTrap() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
    g_failed = outerFailed_ || g_failed;
    if (previous_ != recordError) g_failed = false;
}

bool XErrorTrap::failed() {
    XSync(display_, False);
    return g_failed;
}

}  // namespace qv::capture
