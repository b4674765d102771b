/*
 * Creates the X11 monitor, key state and desktop objects. Every monitor gets the same shared relay
 * as its press observer, and connectPresses only retargets the relay's pointer. An observer
 * connected later therefore still reaches monitors made earlier, and the shared ownership keeps
 * the relay alive for as long as any monitor holds it.
 */
#include "main/platform/x11/x11_platform.h"

#include "main/platform/x11/x11_desktop.h"
#include "main/platform/x11/x11_input_monitor.h"
#include "main/platform/x11/x11_key_state.h"

namespace qv::x11 {

// Shared by the platform and its monitors, so a monitor may outlive the platform.
class X11Platform::PressRelay : public PressObserver {
public:
    PressObserver* target = nullptr;
    void notePress(WindowId window, int x, int y) override {
        // With no target connected, presses are dropped.
        if (target) target->notePress(window, x, y);
    }
};

X11Platform::X11Platform() : relay_(std::make_shared<PressRelay>()) {}
X11Platform::~X11Platform() = default;

std::unique_ptr<InputMonitor> X11Platform::createMonitor() {
    auto monitor = std::make_unique<X11InputMonitor>();
    monitor->setPressObserver(relay_);
    return monitor;
}

std::shared_ptr<KeyState> X11Platform::createKeyState() { return std::make_shared<X11KeyState>(); }

std::shared_ptr<Desktop> X11Platform::createDesktop() { return std::make_shared<X11Desktop>(); }

void X11Platform::connectPresses(PressObserver* observer) { relay_->target = observer; }

}  // namespace qv::x11
