// "Pressed since the last query" per virtual key, so a tap between two polls
// of the key timer still counts once.
//
// Ctrl + keypad +/- is judged when the keypad key goes down: a keypad press
// made while a Ctrl key was down also latches Ctrl. The timer asks for Ctrl
// first and for the keypad key next, so that tick sees the combination even
// when Ctrl was let go before it.
#pragma once

#include <set>

namespace qv::x11 {

class KeyLatch {
public:
    // A key went down; controlDown: whether a Ctrl key was down at that moment.
    void keyPressed(int virtualKey, bool controlDown);
    // True when the key is down now or went down since the previous query of
    // the same key; the query clears the latch.
    bool query(int virtualKey, bool downNow);

private:
    std::set<int> latched_;
};

}  // namespace qv::x11
