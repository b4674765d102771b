// The desktop platform as the program uses it: factories for the pieces that
// live with the pop-up window, and the shared pieces, already connected to
// each other (the monitor's presses reach the capture engine made here).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/platform/capture_engine.h"
#include "main/platform/desktop.h"
#include "main/platform/input_monitor.h"
#include "main/platform/key_state.h"
#include "main/platform/speech.h"

namespace qv {

struct Platform {
    std::function<std::unique_ptr<Speech>()> createVoice;
    std::function<std::unique_ptr<InputMonitor>()> createMonitor;
    std::function<std::unique_ptr<CaptureEngine>()> createCaptureEngine;
    std::shared_ptr<KeyState> keyState;
    std::shared_ptr<Desktop> desktop;
    std::function<bool()> isOnline;
    // Why capture is off on this desktop ("" when it works); shown once.
    std::string captureUnavailable;
    // Pieces that failed without stopping the program (one line each).
    std::vector<std::string> problems;
};

}  // namespace qv
