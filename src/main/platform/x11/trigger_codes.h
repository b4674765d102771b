// The program's trigger codes (modifier 1 Alt, 2 Ctrl, 4 Shift; button 1 left,
// 2 right) as X modifier masks and button numbers, and their names for
// messages. No display needed.
#pragma once

#include <string>
#include <vector>

namespace qv::x11 {

struct ModifierMasks {
    unsigned alt = 0;      // the modifier that holds Alt_L (Mod1Mask on common layouts)
    unsigned numLock = 0;  // the modifier that holds Num_Lock, 0 when none does
};

// The X modifier mask of a trigger modifier code (a sum of 1, 2 and 4);
// 0 when the code names no modifier or has other bits.
unsigned triggerModifierMask(int modifierCode, const ModifierMasks& masks);

// The X button of a trigger button code (1 left -> Button1, 2 right ->
// Button3); 0 for any other code.
unsigned triggerButton(int buttonCode);

// The lock states a passive grab must cover so Caps Lock and Num Lock do not
// defeat the trigger: none, Caps, Num, both (without duplicates when there
// is no Num Lock modifier).
std::vector<unsigned> lockVariants(unsigned numLockMask);

// "Ctrl + right click", for messages.
std::string triggerName(int modifierCode, int buttonCode);

}  // namespace qv::x11
