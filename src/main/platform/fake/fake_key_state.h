// Test double of the key state: keys held down until released, and taps that
// count once.
#pragma once

#include <set>

#include "main/platform/key_state.h"

namespace qv::fake {

class FakeKeyState : public KeyState {
public:
    std::set<int> down;
    std::multiset<int> taps;

    bool pressed(int virtualKey) override {
        if (down.count(virtualKey)) return true;
        auto tap = taps.find(virtualKey);
        if (tap == taps.end()) return false;
        taps.erase(tap);
        return true;
    }
};

}  // namespace qv::fake
