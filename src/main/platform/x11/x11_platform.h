// Creates the X11 platform objects of the program. Every monitor made here
// tells the press observer connected here of each trigger press (the capture
// engine grabs the screen there, before the application under the pointer
// repaints); the observer may be connected after the monitor was made.
#pragma once

#include <memory>

#include "main/platform/capture_engine.h"
#include "main/platform/desktop.h"
#include "main/platform/input_monitor.h"
#include "main/platform/key_state.h"

namespace qv::x11 {

class X11Platform {
public:
    X11Platform();
    ~X11Platform();

    // Each raises qv::Error when the X display cannot be used.
    std::unique_ptr<InputMonitor> createMonitor();
    std::shared_ptr<KeyState> createKeyState();
    std::shared_ptr<Desktop> createDesktop();

    // Presses of this platform's monitors go to observer from now on
    // (nullptr: to nobody). The observer must outlive the presses it gets.
    void connectPresses(PressObserver* observer);

    class PressRelay;

private:
    std::shared_ptr<PressRelay> relay_;
};

}  // namespace qv::x11
