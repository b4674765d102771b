// The platform pieces used where no desktop capture is available: a monitor
// that never fires, a capture engine that finds nothing, keys never pressed,
// and the desktop as Qt sees it (pointer and screen; no foreign windows).
#pragma once

#include "main/platform/capture_engine.h"
#include "main/platform/desktop.h"
#include "main/platform/input_monitor.h"
#include "main/platform/key_state.h"

namespace qv {

class IdleInputMonitor : public InputMonitor {
public:
    void Start(int, int) override {}
    void Stop() override {}
};

class EmptyCaptureEngine : public CaptureEngine {
public:
    CaptureResult Capture(const CaptureRequest&) override { return {}; }
};

class NoKeyState : public KeyState {
public:
    bool pressed(int) override { return false; }
};

class QtDesktop : public Desktop {
public:
    ScreenPoint pointerPosition() override;
    ScreenSize primaryScreenSize() override;
    WindowId foregroundWindow() override { return 0; }
    void setWindowTitle(WindowId window, const std::u16string& title) override;
};

}  // namespace qv
