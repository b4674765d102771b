/*
 * Finds which of the eight X modifier slots holds a key by scanning the server's modifier map.
 * From it, it builds the Alt and Num Lock masks that the input monitor grabs with; Alt falls back
 * to Mod1Mask and Num Lock to 0.
 */
#include "main/platform/x11/x11_modifiers.h"

#include <X11/keysym.h>

namespace qv::x11 {

unsigned modifierMaskHolding(Display* display, KeySym keysym) {
    const KeyCode keycode = XKeysymToKeycode(display, keysym);
    // A keysym with no keycode on this keyboard holds no modifier.
    if (keycode == 0) return 0;
    XModifierKeymap* map = XGetModifierMapping(display);
    if (!map) return 0;
    unsigned mask = 0;
    // The search stops at the first slot found, so the lowest slot wins: slot 3 gives 1<<3, which
    // is Mod1Mask.
    for (int modifier = 0; modifier < 8 && mask == 0; ++modifier)
        for (int i = 0; i < map->max_keypermod; ++i)
            if (map->modifiermap[modifier * map->max_keypermod + i] == keycode) {
                mask = 1u << modifier;
                break;
            }
    XFreeModifiermap(map);
    return mask;
}

ModifierMasks currentModifierMasks(Display* display) {
    ModifierMasks masks;
    masks.alt = modifierMaskHolding(display, XK_Alt_L);
    if (masks.alt == 0) masks.alt = Mod1Mask;
    masks.numLock = modifierMaskHolding(display, XK_Num_Lock);
    return masks;
}

}  // namespace qv::x11
