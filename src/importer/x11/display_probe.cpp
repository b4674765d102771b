#include "importer/x11/display_probe.h"

#include <X11/Xlib.h>

namespace qv::importer {

bool xDisplayOpens() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XCloseDisplay(display);
    return true;
}

}  // namespace qv::importer
