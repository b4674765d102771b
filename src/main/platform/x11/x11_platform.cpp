#include "main/platform/x11/x11_platform.h"

#include "main/platform/x11/x11_desktop.h"
#include "main/platform/x11/x11_input_monitor.h"
#include "main/platform/x11/x11_key_state.h"

namespace qv::x11 {

std::unique_ptr<InputMonitor> X11Platform::createMonitor() {
    auto monitor = std::make_unique<X11InputMonitor>();
    monitor->onPress = [slot = listener_](WindowId window, int x, int y) {
        if (*slot) (*slot)(window, x, y);
    };
    return monitor;
}

std::shared_ptr<KeyState> X11Platform::createKeyState() { return std::make_shared<X11KeyState>(); }

std::shared_ptr<Desktop> X11Platform::createDesktop() { return std::make_shared<X11Desktop>(); }

void X11Platform::setPressListener(PressListener listener) { *listener_ = std::move(listener); }

}  // namespace qv::x11
