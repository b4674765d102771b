// Words and text ranges at screen points through the accessibility bus
// (AT-SPI): applications' own knowledge of their text, exact where given.
#pragma once

#include <memory>

#include "main/platform/x11/capture/text_sources.h"

namespace qv::capture {

class AtspiDesktop;
class AccessibleWordSearch;

class AtspiAccessibleText : public AccessibleText {
public:
    // Connects to the accessibility bus once per process; every call after
    // that waits at most kCallTimeout for an application's answer.
    AtspiAccessibleText();
    ~AtspiAccessibleText() override;

    static constexpr std::chrono::milliseconds kCallTimeout{50};

    bool ready() const;
    AccessibleWord wordAt(Point point, int processId, Deadline deadline) override;
    std::optional<std::u16string> textBetween(Point from, Point to, int processId, Deadline deadline) override;
    std::optional<std::u16string> selectionAt(Point point, int processId, Deadline deadline) override;

private:
    std::unique_ptr<AtspiDesktop> desktop_;
    std::unique_ptr<AccessibleWordSearch> search_;
};

}  // namespace qv::capture
