// Chooses the desktop platform of the running program and builds it.
#pragma once

#include <string>

#include "main/platform/platform.h"

namespace qv {

// X11 (also XWayland) when a display is reachable and not overridden by
// QUORVANE_PLATFORM=basic; otherwise the basic platform, on which capture is
// off (Platform::captureUnavailable says why). Speech is espeak-ng either way.
Platform loadPlatform();

// Why the program cannot show a window at all ("" when it can): no X display
// answers, and neither a Wayland display nor QT_QPA_PLATFORM names another.
std::string missingDisplayProblem();

}  // namespace qv
