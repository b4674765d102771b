// System-wide key state on X11: XInput 2 raw key events from the root window
// latch every key that goes down ("pressed since the last query"), and the
// server's key map gives "down now". Polling the key map alone misses taps
// shorter than the timer's period.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "main/platform/key_state.h"
#include "main/platform/x11/key_latch.h"
#include "x11/display_connection.h"

class QSocketNotifier;
union _XEvent;

namespace qv::x11 {

class X11KeyState : public KeyState {
public:
    // Opens its own display connection; raises qv::Error without a display
    // or without XInput 2 on the server.
    X11KeyState();
    ~X11KeyState() override;

    // Handles the events that came in before it asks for the key map, so a
    // query sees every key change up to that moment, event loop or not.
    bool pressed(int virtualKey) override;

    // Handles every event that has arrived (the socket notifier calls it).
    void processPendingEvents();

private:
    void readKeyboardMapping();
    void handle(_XEvent& event);
    void keyEvent(unsigned keycode, bool down);

    DisplayConnection display_;
    int xiOpcode_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::map<int, std::vector<unsigned>> keycodesOfKey_;  // virtual key -> keycodes
    std::array<std::vector<int>, 256> keysOfKeycode_;     // keycode -> virtual keys
    std::array<bool, 256> controlDown_{};                 // Ctrl keycodes down, as the events tell
    KeyLatch latch_;
};

}  // namespace qv::x11
