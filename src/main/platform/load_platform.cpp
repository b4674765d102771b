/*
 * Builds the Platform. A basic set comes first: espeak speech, IdleInputMonitor,
 * EmptyCaptureEngine, NoKeyState, QtDesktop and the network check. When choosePlatform picks X11,
 * the monitor, capture engine, key state and desktop are replaced with ones from a single shared
 * X11Platform. A key-state failure is logged and recorded in problems rather than stopping the
 * program.
 */
#include "main/platform/load_platform.h"

#include <cstdlib>

#include "common/error_report.h"
#include "common/text.h"
#include "main/platform/basic/basic_platform.h"
#include "main/platform/espeak/espeak_speech.h"
#include "main/platform/online.h"
#include "main/platform/x11/capture/accessibility_switch.h"
#include "main/platform/x11/capture/x11_capture_engine.h"
#include "main/platform/x11/platform_selection.h"
#include "main/platform/x11/x11_platform.h"

namespace qv {

namespace {

Platform basicPlatform() {
    Platform platform;
    // Each call makes a new EspeakSpeech, but all of them share the one engine in playback mode.
    platform.createVoice = [] { return std::unique_ptr<Speech>(new espeak::EspeakSpeech()); };
    platform.createMonitor = [] { return std::unique_ptr<InputMonitor>(new IdleInputMonitor()); };
    platform.createCaptureEngine = [] { return std::unique_ptr<CaptureEngine>(new EmptyCaptureEngine()); };
    platform.keyState = std::make_shared<NoKeyState>();
    platform.desktop = std::make_shared<QtDesktop>();
    platform.isOnline = [] { return IsOnline(); };
    return platform;
}

void addX11(Platform& platform) {
    auto x11 = std::make_shared<x11::X11Platform>();
    // Applications started from now on expose their text to accessibility.
    capture::enableAccessibilityForNewApplications();
    // The factories capture the shared pointer, so the X11Platform lives as long as any factory
    // holding it.
    platform.createMonitor = [x11] { return x11->createMonitor(); };
    platform.createCaptureEngine = [x11] {
        auto engine = std::make_unique<capture::X11CaptureEngine>();
        // The engine lives with the pop-up window until the program ends.
        x11->connectPresses(engine.get());
        return std::unique_ptr<CaptureEngine>(std::move(engine));
    };
    try {
        // The basic NoKeyState stays in place when this fails.
        platform.keyState = x11->createKeyState();
    } catch (const Error& e) {
        logError("keys F10, F12 and Esc will not work", e);
        platform.problems.push_back("keys F10, F12 and Esc will not work: " + toUtf8(e.description()));
    }
    platform.desktop = x11->createDesktop();
}

}  // namespace

Platform loadPlatform() {
    Platform platform = basicPlatform();
    std::string reason;
    // The reason is stored only when the basic platform is chosen.
    if (x11::choosePlatform(&reason) == x11::PlatformKind::X11) addX11(platform);
    else platform.captureUnavailable = reason;
    return platform;
}

std::string missingDisplayProblem() {
    // A non-empty QT_QPA_PLATFORM or WAYLAND_DISPLAY means another display system may serve, so no
    // problem is reported; empty values count as unset.
    for (const char* other : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(other);
        if (value && *value) return {};
    }
    if (x11::displayOpens()) return {};
    const char* display = std::getenv("DISPLAY");
    // For example, DISPLAY=":0" gives "cannot open the X display \":0\": ...".
    const std::string name = display && *display ? std::string("\"") + display + "\"" : "(DISPLAY is not set)";
    return "cannot open the X display " + name + ": start Quorvane inside a desktop session.";
}

}  // namespace qv
