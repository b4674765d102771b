// Words and text ranges at screen points through the accessibility bus
// (AT-SPI): applications' own knowledge of their text, exact where given.
#pragma once

#include "main/platform/x11/capture/text_sources.h"

namespace qv::capture {

class AtspiAccessibleText : public AccessibleText {
public:
    // Connects to the accessibility bus once per process; every call after
    // that waits at most 150 ms for an application's answer.
    AtspiAccessibleText();

    bool ready() const { return ready_; }
    AccessibleWord wordAt(Point point, int processId, Deadline deadline) override;
    std::optional<std::u16string> textBetween(Point from, Point to, int processId, Deadline deadline) override;

private:
    bool ready_ = false;
};

}  // namespace qv::capture
