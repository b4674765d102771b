// Which X modifier (Mod1..Mod5) holds a key, as the server's modifier map says.
#pragma once

#include <X11/Xlib.h>

#include "main/platform/x11/trigger_codes.h"

namespace qv::x11 {

// The modifier mask whose keys include keysym; 0 when none does.
unsigned modifierMaskHolding(Display* display, KeySym keysym);

// Alt (Mod1Mask when the map names no modifier for it) and Num Lock.
ModifierMasks currentModifierMasks(Display* display);

}  // namespace qv::x11
