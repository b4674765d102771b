/*
 * Translates the program's virtual key numbers into X keysyms and lists those it can translate.
 */
#include "main/platform/x11/virtual_keys.h"

#include <X11/keysym.h>

namespace qv::x11 {

std::vector<unsigned long> keysymsOfVirtualKey(int vk) {
    // XK_a to XK_z run in the same order as 'A' to 'Z', so 'C' (67) gives XK_a + 2, XK_c; letters
    // map to the lowercase keysyms.
    if (vk >= 'A' && vk <= 'Z') return {static_cast<unsigned long>(XK_a + (vk - 'A'))};
    if (vk >= '0' && vk <= '9') return {static_cast<unsigned long>(XK_0 + (vk - '0'))};
    // XK_F1 to XK_F12 are consecutive, so 115 gives XK_F4.
    if (vk >= 112 && vk <= 123) return {static_cast<unsigned long>(XK_F1 + (vk - 112))};  // F1..F12
    switch (vk) {
    case 8: return {XK_BackSpace};
    case 9: return {XK_Tab};
    case 13: return {XK_Return, XK_KP_Enter};
    case 16: return {XK_Shift_L, XK_Shift_R};
    case 17: return {XK_Control_L, XK_Control_R};
    case 18: return {XK_Alt_L, XK_Alt_R};
    case 27: return {XK_Escape};
    case 32: return {XK_space};
    case 107: return {XK_KP_Add};
    case 109: return {XK_KP_Subtract};
    default: return {};
    }
}

std::vector<int> mappedVirtualKeys() {
    std::vector<int> keys;
    // Scanning every code from 1 to 255 keeps this list in step with the switch above.
    for (int vk = 1; vk < 256; ++vk)
        if (!keysymsOfVirtualKey(vk).empty()) keys.push_back(vk);
    return keys;
}

}  // namespace qv::x11
