// The input monitor on X11: a passive grab of modifier + button on the root
// window, so the trigger click comes to us and not to the application under
// the pointer. The grab also covers Caps Lock and Num Lock being on.
// Events are read on the thread that owns the object (a socket notifier on
// the connection when an event loop runs there), so the listener and the press observer run
// on the user-interface thread.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "main/platform/capture_engine.h"
#include "main/platform/input_monitor.h"
#include "x11/display_connection.h"

class QSocketNotifier;
union _XEvent;

namespace qv::x11 {

class X11InputMonitor : public InputMonitor {
public:
    // Opens its own display connection; raises qv::Error when there is none.
    X11InputMonitor();
    ~X11InputMonitor() override;

    // Grabs the trigger (modifier 1 Alt, 2 Ctrl, 4 Shift; button 1 left,
    // 2 right). Raises qv::Error naming the trigger when another program
    // holds the same grab, or when the codes name no trigger.
    void Start(int modifier, int button) override;
    void Stop() override;

    bool running() const noexcept { return !grabbedModifiers_.empty(); }

    // Told at the trigger's press, before the application under the pointer
    // can react: the client window under the press point and the point.
    void setPressObserver(std::shared_ptr<PressObserver> observer) { pressObserver_ = std::move(observer); }

    // Handles every event that has arrived on the connection. The socket
    // notifier calls it; without an event loop, call it directly.
    void processPendingEvents();

private:
    void handle(const _XEvent& event);
    void ungrabAll();

    DisplayConnection display_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::shared_ptr<PressObserver> pressObserver_;
    unsigned button_ = 0;
    std::vector<unsigned> grabbedModifiers_;  // trigger modifiers with each lock variant
    bool pressed_ = false;                    // between the trigger's press and release
    WindowId pressWindow_ = 0;
    int pressX_ = 0, pressY_ = 0;
};

}  // namespace qv::x11
