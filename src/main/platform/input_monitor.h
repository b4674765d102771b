// The system-wide input monitor: reports the capture trigger (modifier key +
// mouse button pressed anywhere on the desktop) on the user-interface thread.
#pragma once

#include <cstdint>
#include <functional>

namespace qv {

using WindowId = std::uint64_t;

class InputMonitor {
public:
    virtual ~InputMonitor() = default;

    // Starts watching for modifier (1 Alt, 2 Ctrl, 4 Shift) + button (1 left,
    // 2 right). Raises qv::Error when the trigger cannot be watched.
    virtual void Start(int modifier, int button, int mode) = 0;
    // Stops watching; stopping a stopped monitor does nothing.
    virtual void Stop() = 0;
    virtual void setSettingA(int value) = 0;
    virtual void setSettingB(int value) = 0;

    // Raised at the trigger with the top-level window under the press point,
    // the press point and the release point (screen pixels).
    std::function<void(WindowId window, int x1, int y1, int x2, int y2)> WEvent;
};

}  // namespace qv
