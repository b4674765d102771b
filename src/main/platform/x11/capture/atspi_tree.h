// The accessibility tree through libatspi: every call bounded by the bus
// timeout, a call that waits it out marks the desktop silent.
#pragma once

#include <chrono>

#include "main/platform/x11/capture/accessible_tree.h"

namespace qv::capture {

class AtspiDesktop : public AccessibleDesktop {
public:
    // Connects to the accessibility bus once per process and sets the
    // timeout of every call to callTimeout.
    explicit AtspiDesktop(std::chrono::milliseconds callTimeout);

    bool ready() const { return ready_; }
    std::vector<AccessibleApplication> applications() override;
    bool silent() const override { return silent_; }
    void clearSilence() override { silent_ = false; }

    // Called by the nodes around each bus call.
    void callStarted();
    // errorMessage: the error the call reported, if any.
    void callEnded(const char* errorMessage);

private:
    bool ready_ = false;
    bool silent_ = false;
    // The applications and their process ids, asked again after a while:
    // the list changes seldom, and each entry costs two bus calls.
    std::vector<AccessibleApplication> applications_;
    std::chrono::steady_clock::time_point listedAt_;
    std::chrono::milliseconds timeout_;
    std::chrono::steady_clock::time_point callStart_;
};

}  // namespace qv::capture
