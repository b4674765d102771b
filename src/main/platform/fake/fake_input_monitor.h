// Test double of the input monitor: records calls and fires triggers on demand.
#pragma once

#include <string>
#include <vector>

#include "common/error.h"
#include "main/platform/input_monitor.h"

namespace qv::fake {

class FakeInputMonitor : public InputMonitor {
public:
    std::vector<std::string> calls;  // "Start 2 2", "Stop"
    bool running = false;
    int failStartWith = 0;  // error number Start raises, 0 for none

    void Start(int modifier, int button) override {
        calls.push_back("Start " + std::to_string(modifier) + " " + std::to_string(button));
        if (failStartWith) raise(failStartWith, u"The trigger is already taken by another program.");
        running = true;
    }
    void Stop() override {
        calls.push_back("Stop");
        running = false;
    }

    // Fires the trigger event as the real monitor does at release.
    void trigger(WindowId window, int x1, int y1, int x2, int y2) {
        reportTrigger(window, x1, y1, x2, y2);
    }
};

}  // namespace qv::fake
