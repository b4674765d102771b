// Creates the X11 platform objects of the program, and passes each trigger
// press on to whoever needs it at press time (the capture engine grabs the
// screen there, before the application under the pointer repaints).
#pragma once

#include <functional>
#include <memory>

#include "main/platform/desktop.h"
#include "main/platform/input_monitor.h"
#include "main/platform/key_state.h"

namespace qv::x11 {

class X11Platform {
public:
    using PressListener = std::function<void(WindowId window, int x, int y)>;

    // Each raises qv::Error when the X display cannot be used.
    std::unique_ptr<InputMonitor> createMonitor();
    std::shared_ptr<KeyState> createKeyState();
    std::shared_ptr<Desktop> createDesktop();

    // Every monitor made here calls the listener set at the time of a press;
    // the monitors hold the slot, so they may outlive this object.
    void setPressListener(PressListener listener);

private:
    std::shared_ptr<PressListener> listener_ = std::make_shared<PressListener>();
};

}  // namespace qv::x11
