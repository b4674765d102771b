// The trigger grab on a real X server, driven by xdotool through XTEST.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/error.h"
#include "common/text.h"
#include "main/platform/x11/x11_input_monitor.h"
#include "main/platform/x11/x11_platform.h"
#include "x11_test_support.h"

namespace qv::x11 {
namespace {

using test::run;
using test::TestWindow;
using test::waitUntil;

// The window and the two points of a trigger. Recorded presses fill only x1 and y1 and leave x2
// and y2 at 0.
struct Trigger {
    WindowId window;
    int x1, y1, x2, y2;
};

// A monitor with its events recorded.
struct RecordedMonitor : TriggerListener {
    X11InputMonitor monitor;
    std::vector<Trigger> triggers;
    std::vector<std::string> order;  // "press" / "release"
    std::vector<Trigger> presses;    // window, x1, y1 from the press observer

    // owner is set just after construction. It stays valid while the RecordedMonitor that holds
    // the monitor lives.
    struct Presses : PressObserver {
        RecordedMonitor* owner = nullptr;
        void notePress(WindowId w, int x, int y) override {
            owner->presses.push_back({w, x, y, 0, 0});
            owner->order.push_back("press");
        }
    };

    // The listener and the press observer are both installed before any test calls Start.
    RecordedMonitor() {
        monitor.setListener(this);
        auto observer = std::make_shared<Presses>();
        observer->owner = this;
        monitor.setPressObserver(observer);
    }
    void WEvent(WindowId w, int x1, int y1, int x2, int y2) override {
        triggers.push_back({w, x1, y1, x2, y2});
        order.push_back("release");
    }
    // True once at least count triggers are recorded. It uses waitUntil's default limit.
    bool waitForTriggers(size_t count) { return waitUntil([&] { return triggers.size() >= count; }); }
};

// xdotool names: "ctrl"/"shift" and X button numbers 1 (left) / 3 (right).
std::string click(int x, int y, const std::string& modifier, int button) {
    // This builds one xdotool command. For example, click(10, 20, "ctrl", 3) gives "xdotool
    // mousemove 10 20 keydown ctrl click --delay 0 3 keyup ctrl". With an empty modifier, no key
    // is held.
    std::string command = "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y);
    if (!modifier.empty()) command += " keydown " + modifier;
    command += " click --delay 0 " + std::to_string(button);
    if (!modifier.empty()) command += " keyup " + modifier;
    return command;
}

// window is declared before inside, so it already exists when rootPoint turns (150, 100) inside it
// into root coordinates.
class InputMonitorTest : public ::testing::Test {
protected:
    TestWindow window{60, 60, 300, 200, "monitor target"};
    std::pair<int, int> inside = window.rootPoint(150, 100);
};

// As the table pairs them, modifier code 2 is ctrl and 4 is shift. Button code 2 is X button 3
// (right) and 1 is X button 1 (left).
struct TriggerCase {
    int modifier, button;       // program codes
    const char* xdoModifier;    // xdotool key name
    int xButton;                // xdotool button
};

class TriggerTable : public InputMonitorTest, public ::testing::WithParamInterface<TriggerCase> {};

// After the first trigger, a wait on a condition that never becomes true gives a second event 200
// to arrive. The pointer does not move, so both points equal inside. Zero presses at the window
// show that the grab took the click.
TEST_P(TriggerTable, FiresOnceAtReleaseWithWindowAndPointsAndConsumesTheClick) {
    const TriggerCase c = GetParam();
    RecordedMonitor m;
    m.monitor.Start(c.modifier, c.button);
    ASSERT_TRUE(run(click(inside.first, inside.second, c.xdoModifier, c.xButton)));
    ASSERT_TRUE(m.waitForTriggers(1));
    waitUntil([] { return false; }, 200);  // a second event would show up meanwhile
    ASSERT_EQ(m.triggers.size(), 1u);
    EXPECT_EQ(m.triggers[0].window, window.id());
    EXPECT_EQ(m.triggers[0].x1, inside.first);
    EXPECT_EQ(m.triggers[0].y1, inside.second);
    EXPECT_EQ(m.triggers[0].x2, inside.first);
    EXPECT_EQ(m.triggers[0].y2, inside.second);
    EXPECT_EQ(window.buttonPresses(), 0) << "the application saw the trigger click";
    m.monitor.Stop();
}

INSTANTIATE_TEST_SUITE_P(Triggers, TriggerTable,
                         ::testing::Values(TriggerCase{2, 2, "ctrl", 3}, TriggerCase{2, 1, "ctrl", 1},
                                           TriggerCase{4, 1, "shift", 1}, TriggerCase{4, 2, "shift", 3}));

// A plain right click and Shift with a right click are not the (2, 2) trigger, so both reach the
// window. X delivers events in order, so once the later Ctrl click fires, any trigger from the
// first two would already be recorded.
TEST_F(InputMonitorTest, PlainClickReachesTheApplicationAndFiresNothing) {
    RecordedMonitor m;
    m.monitor.Start(2, 2);
    ASSERT_TRUE(run(click(inside.first, inside.second, "", 3)));
    ASSERT_TRUE(waitUntil([&] { return window.buttonPresses() == 1; }));
    ASSERT_TRUE(run(click(inside.first, inside.second, "shift", 3)));
    ASSERT_TRUE(waitUntil([&] { return window.buttonPresses() == 2; }));
    // Events arrive in order: once the trigger after them is in, they would be too.
    ASSERT_TRUE(run(click(inside.first, inside.second, "ctrl", 3)));
    ASSERT_TRUE(m.waitForTriggers(1));
    EXPECT_EQ(m.triggers.size(), 1u);
    EXPECT_EQ(window.buttonPresses(), 2);
}

// The drag ends outside the window. The trigger still names the window under the press, keeps the
// press point as x1, y1 and reports the release point as x2, y2.
TEST_F(InputMonitorTest, DragReportsThePressWindowAndBothPointsWithPressFirst) {
    RecordedMonitor m;
    m.monitor.Start(2, 2);
    const auto from = window.rootPoint(20, 30);
    const int toX = 700, toY = 500;  // outside the window
    ASSERT_TRUE(run("xdotool mousemove " + std::to_string(from.first) + " " + std::to_string(from.second) +
                    " keydown ctrl mousedown 3 mousemove " + std::to_string(toX) + " " + std::to_string(toY) +
                    " mouseup 3 keyup ctrl"));
    ASSERT_TRUE(m.waitForTriggers(1));
    const Trigger& t = m.triggers[0];
    EXPECT_EQ(t.window, window.id());
    EXPECT_EQ(t.x1, from.first);
    EXPECT_EQ(t.y1, from.second);
    EXPECT_EQ(t.x2, toX);
    EXPECT_EQ(t.y2, toY);
    ASSERT_EQ(m.order, (std::vector<std::string>{"press", "release"}));
    EXPECT_EQ(m.presses[0].window, window.id());
    EXPECT_EQ(m.presses[0].x1, from.first);
    EXPECT_EQ(m.presses[0].y1, from.second);
}

// (900, 600) lies outside the test window, which ends at 360, 260. The trigger there reports
// window 0.
TEST_F(InputMonitorTest, TriggerOverTheBareDesktopGivesNoWindow) {
    RecordedMonitor m;
    m.monitor.Start(2, 2);
    ASSERT_TRUE(run(click(900, 600, "ctrl", 3)));
    ASSERT_TRUE(m.waitForTriggers(1));
    EXPECT_EQ(m.triggers[0].window, 0u);
    EXPECT_EQ(m.triggers[0].x1, 900);
}

// Caps Lock and Num Lock on must not defeat the trigger.
class LockTable : public InputMonitorTest, public ::testing::WithParamInterface<const char*> {};

// fired is stored before the lock key is pressed again. This restores the lock state for later
// tests even when the trigger did not fire.
TEST_P(LockTable, TriggerWorksWithLockOn) {
    const std::string lock = GetParam();
    RecordedMonitor m;
    m.monitor.Start(2, 2);
    ASSERT_TRUE(run("xdotool key " + lock));
    ASSERT_TRUE(run(click(inside.first, inside.second, "ctrl", 3)));
    const bool fired = m.waitForTriggers(1);
    ASSERT_TRUE(run("xdotool key " + lock));  // back off, whatever happened
    ASSERT_TRUE(fired);
    EXPECT_EQ(m.triggers[0].window, window.id());
    EXPECT_EQ(window.buttonPresses(), 0);
}

INSTANTIATE_TEST_SUITE_P(Locks, LockTable, ::testing::Values("Caps_Lock", "Num_Lock"));

// While the monitor is stopped, Ctrl with a right click reaches the window as an ordinary click.
// After the restart, only the second trigger is reported.
TEST_F(InputMonitorTest, StoppedMonitorLetsTheClickThroughUntilStartedAgain) {
    RecordedMonitor m;
    m.monitor.Start(2, 2);
    m.monitor.Stop();
    m.monitor.Stop();  // stopping a stopped monitor does nothing
    EXPECT_FALSE(m.monitor.running());
    ASSERT_TRUE(run(click(inside.first, inside.second, "ctrl", 3)));
    ASSERT_TRUE(waitUntil([&] { return window.buttonPresses() == 1; }));
    m.monitor.Start(2, 2);
    ASSERT_TRUE(run(click(inside.first, inside.second, "ctrl", 3)));
    ASSERT_TRUE(m.waitForTriggers(1));
    EXPECT_EQ(m.triggers.size(), 1u) << "the click while stopped was reported";
    EXPECT_EQ(window.buttonPresses(), 1);
}

// Stop is called while Ctrl and button 3 are still held. The release then produces no trigger, and
// a plain click afterwards reaches the window, which shows the pointer grab was released.
TEST_F(InputMonitorTest, StopWhileTheTriggerIsHeldGivesThePointerBack) {
    RecordedMonitor m;
    m.monitor.Start(2, 2);
    ASSERT_TRUE(run("xdotool mousemove " + std::to_string(inside.first) + " " + std::to_string(inside.second) +
                    " keydown ctrl mousedown 3"));
    ASSERT_TRUE(waitUntil([&] { return m.presses.size() == 1; }));
    m.monitor.Stop();
    ASSERT_TRUE(run("xdotool mouseup 3 keyup ctrl"));
    // With the pointer free again a plain click reaches the window.
    ASSERT_TRUE(run(click(inside.first, inside.second, "", 3)));
    EXPECT_TRUE(waitUntil([&] { return window.buttonPresses() == 1; }));
    EXPECT_TRUE(m.triggers.empty());
}

// A second Start on the same trigger fails with PermissionDenied. The message names "Ctrl + right
// click" and another program, and the second monitor is not running.
TEST_F(InputMonitorTest, SecondMonitorOnTheSameTriggerRaisesAndTheFirstKeepsIt) {
    RecordedMonitor first, second;
    first.monitor.Start(2, 2);
    try {
        second.monitor.Start(2, 2);
        FAIL() << "the second grab succeeded";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), err::PermissionDenied);
        const std::string text = toUtf8(e.description());
        EXPECT_NE(text.find("Ctrl + right click"), std::string::npos) << text;
        EXPECT_NE(text.find("another program"), std::string::npos) << text;
    }
    EXPECT_FALSE(second.monitor.running());
    // The first monitor must still receive the next trigger, and after it stops, the second
    // monitor can take the grab.
    second.monitor.Stop();  // must not release the first monitor's grab

    ASSERT_TRUE(run(click(inside.first, inside.second, "ctrl", 3)));
    ASSERT_TRUE(first.waitForTriggers(1));
    EXPECT_TRUE(second.triggers.empty());

    // Free again once the first lets go.
    first.monitor.Stop();
    second.monitor.Start(2, 2);
    ASSERT_TRUE(run(click(inside.first, inside.second, "ctrl", 3)));
    ASSERT_TRUE(second.waitForTriggers(1));
    EXPECT_EQ(first.triggers.size(), 1u);
}

// Each of these pairs raises an Error and leaves the monitor not running.
TEST(InputMonitorCodes, CodesThatNameNoTriggerRaiseAndGrabNothing) {
    struct Case {
        int modifier, button;
    };
    for (Case c : {Case{0, 2}, Case{2, 0}, Case{8, 1}, Case{2, 3}}) {
        X11InputMonitor monitor;
        EXPECT_THROW(monitor.Start(c.modifier, c.button), Error) << c.modifier << " " << c.button;
        EXPECT_FALSE(monitor.running());
    }
}

// The listener and the press connection are set after createMonitor has returned. Presses must
// still reach the recorder through the platform, with the press window and point.
TEST_F(InputMonitorTest, PlatformPassesPressesToTheListenerSetAfterTheMonitorWasMade) {
    X11Platform platform;
    std::unique_ptr<InputMonitor> monitor = platform.createMonitor();
    struct Recorder : TriggerListener, PressObserver {
        std::vector<Trigger> presses;
        int events = 0;
        void WEvent(WindowId, int, int, int, int) override { ++events; }
        void notePress(WindowId w, int x, int y) override { presses.push_back({w, x, y, 0, 0}); }
    } recorder;
    // These references let the wait lambda and the checks read the recorder's counters directly.
    auto& presses = recorder.presses;
    auto& events = recorder.events;
    monitor->setListener(&recorder);
    platform.connectPresses(&recorder);
    monitor->Start(2, 2);
    ASSERT_TRUE(run(click(inside.first, inside.second, "ctrl", 3)));
    ASSERT_TRUE(waitUntil([&] { return events == 1; }));
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].window, window.id());
    EXPECT_EQ(presses[0].x1, inside.first);
    EXPECT_EQ(presses[0].y1, inside.second);
}

}  // namespace
}  // namespace qv::x11
