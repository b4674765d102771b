// The system-wide input monitor: reports the capture trigger (modifier key +
// mouse button pressed anywhere on the desktop) on the user-interface thread.
#pragma once

#include <cstdint>

namespace qv {

using WindowId = std::uint64_t;

// Whoever acts on the trigger (the pop-up window's controller).
class TriggerListener {
public:
    virtual ~TriggerListener() = default;
    // At the release of the trigger button: the top-level window under the
    // press point, the press point and the release point (screen pixels).
    virtual void WEvent(WindowId window, int x1, int y1, int x2, int y2) = 0;
};

class InputMonitor {
public:
    virtual ~InputMonitor() = default;

    // Starts watching for modifier (1 Alt, 2 Ctrl, 4 Shift) + button (1 left,
    // 2 right). Raises qv::Error when the trigger cannot be watched (70 when
    // another program holds it).
    virtual void Start(int modifier, int button) = 0;
    // Stops watching; stopping a stopped monitor does nothing.
    virtual void Stop() = 0;

    // The listener hears every trigger from now on; nullptr for none.
    void setListener(TriggerListener* listener) { listener_ = listener; }

protected:
    void reportTrigger(WindowId window, int x1, int y1, int x2, int y2) {
        if (listener_) listener_->WEvent(window, x1, y1, x2, y2);
    }

private:
    TriggerListener* listener_ = nullptr;
};

}  // namespace qv
