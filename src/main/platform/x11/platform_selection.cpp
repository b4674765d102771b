/*
 * Chooses between the X11 and Basic platforms from the environment, opening a real connection to
 * DISPLAY to test it, and builds the message that explains a Basic choice.
 */
#include "main/platform/x11/platform_selection.h"

#include <cstdlib>
#include <string_view>

#include "x11/display_connection.h"

namespace qv::x11 {

namespace {

constexpr const char* kNeedsX11 =
    "Word capture needs an X11 session (under Wayland it works in XWayland applications, "
    "with DISPLAY set); ";

PlatformKind basic(std::string* reason, const std::string& why) {
    // kNeedsX11 ends in "; " so the reason continues the sentence, then " Capture is off." closes
    // it.
    if (reason) *reason = kNeedsX11 + why + " Capture is off.";
    return PlatformKind::Basic;
}

}  // namespace

bool displayOpens() {
    const char* display = std::getenv("DISPLAY");
    return display && *display && DisplayConnection::opens(display);
}

PlatformKind choosePlatform(std::string* reason) {
    if (reason) reason->clear();
    // Forcing x11 skips the display test; values other than x11 and basic fall through to it.
    if (const char* forced = std::getenv("QUORVANE_PLATFORM")) {
        const std::string_view value(forced);
        if (value == "x11") return PlatformKind::X11;
        if (value == "basic") return basic(reason, "QUORVANE_PLATFORM=basic switched it off.");
    }
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return basic(reason, "no X display is set (DISPLAY is empty).");
    if (!DisplayConnection::opens(display))
        return basic(reason, std::string("the X display \"") + display + "\" does not answer.");
    return PlatformKind::X11;
}

}  // namespace qv::x11
