// Which desktop platform the program runs on: X11 (system-wide capture) when
// an X display answers, else the basic one (capture off).
#pragma once

#include <string>

namespace qv::x11 {

enum class PlatformKind { X11, Basic };

// The environment variable QUORVANE_PLATFORM=x11|basic forces the choice
// (for tests). reason, when given, receives why Basic was chosen (a message
// for the user) or an empty string for X11.
PlatformKind choosePlatform(std::string* reason = nullptr);

// True when the X display named by DISPLAY answers.
bool displayOpens();

}  // namespace qv::x11
