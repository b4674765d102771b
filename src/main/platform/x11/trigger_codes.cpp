/*
 * Translates the program's trigger codes into X modifier masks and buttons, the lock states a grab
 * must also cover, and a readable name; all are plain functions of their arguments.
 */
#include "main/platform/x11/trigger_codes.h"

#include <X11/X.h>

namespace qv::x11 {

namespace {
constexpr int kAlt = 1, kCtrl = 2, kShift = 4;
}

unsigned triggerModifierMask(int modifierCode, const ModifierMasks& masks) {
    // Code 3 (Alt + Ctrl) gives masks.alt | ControlMask; 0, a negative code or 8 give 0.
    if (modifierCode <= 0 || (modifierCode & ~(kAlt | kCtrl | kShift)) != 0) return 0;
    unsigned mask = 0;
    if (modifierCode & kAlt) {
        // With no modifier holding Alt, an Alt trigger cannot be grabbed, so the whole mask is 0.
        if (masks.alt == 0) return 0;
        mask |= masks.alt;
    }
    if (modifierCode & kCtrl) mask |= ControlMask;
    if (modifierCode & kShift) mask |= ShiftMask;
    return mask;
}

unsigned triggerButton(int buttonCode) {
    switch (buttonCode) {
    case 1: return Button1;
    // X numbers the right button Button3; Button2 is the middle one.
    case 2: return Button3;
    default: return 0;
    }
}

std::vector<unsigned> lockVariants(unsigned numLockMask) {
    std::vector<unsigned> variants{0, LockMask};
    // A Num Lock mask of 0 or equal to LockMask would only repeat the first two variants.
    if (numLockMask != 0 && numLockMask != LockMask) {
        variants.push_back(numLockMask);
        variants.push_back(LockMask | numLockMask);
    }
    return variants;
}

std::string triggerName(int modifierCode, int buttonCode) {
    std::string name;
    auto add = [&name](const char* part) {
        if (!name.empty()) name += " + ";
        name += part;
    };
    if (modifierCode & kAlt) add("Alt");
    if (modifierCode & kCtrl) add("Ctrl");
    if (modifierCode & kShift) add("Shift");
    // Unknown bits replace the whole modifier part: code 9 gives "modifier code 9 + left click".
    if (name.empty() || (modifierCode & ~(kAlt | kCtrl | kShift)) != 0)
        name = "modifier code " + std::to_string(modifierCode);
    name += " + ";
    switch (buttonCode) {
    case 1: name += "left click"; break;
    case 2: name += "right click"; break;
    default: name += "button code " + std::to_string(buttonCode); break;
    }
    return name;
}

}  // namespace qv::x11
