/*
 * Keeps pressed virtual keys in a set that query empties one key at a time; kControl, kAdd and
 * kSubtract are the virtual codes of Ctrl and keypad plus and minus.
 */
#include "main/platform/x11/key_latch.h"

namespace qv::x11 {

namespace {
constexpr int kControl = 17, kAdd = 107, kSubtract = 109;
}

void KeyLatch::keyPressed(int virtualKey, bool controlDown) {
    latched_.insert(virtualKey);
    if (controlDown && (virtualKey == kAdd || virtualKey == kSubtract)) latched_.insert(kControl);
}

bool KeyLatch::query(int virtualKey, bool downNow) {
    const bool wasLatched = latched_.erase(virtualKey) > 0;
    return downNow || wasLatched;
}

}  // namespace qv::x11
