/*
 * Serves the AccessibleText queries through the accessibility bus. It builds one AtspiDesktop with
 * the bus call timeout, and a word search that works on that desktop. Each query is handed to the
 * search once the desktop is ready; when the bus connection failed, it returns an empty word or
 * nullopt instead.
 */
#include "main/platform/x11/capture/atspi_accessible_text.h"

#include <unistd.h>

#include "main/platform/x11/capture/accessible_word_search.h"
#include "main/platform/x11/capture/atspi_tree.h"

namespace qv::capture {

AtspiAccessibleText::AtspiAccessibleText()
    : desktop_(std::make_unique<AtspiDesktop>(kCallTimeout)),
      search_(std::make_unique<AccessibleWordSearch>(*desktop_, static_cast<int>(::getpid()))) {}

AtspiAccessibleText::~AtspiAccessibleText() = default;

bool AtspiAccessibleText::ready() const { return desktop_->ready(); }

AccessibleWord AtspiAccessibleText::wordAt(Point point, int processId, Deadline deadline) {
    // An empty AccessibleWord stands for "no answer" when the bus never came up.
    if (!ready()) return {};
    return search_->wordAt(point, processId, deadline);
}

std::optional<std::u16string> AtspiAccessibleText::textBetween(Point from, Point to, int processId,
                                                                Deadline deadline) {
    if (!ready()) return std::nullopt;
    return search_->textBetween(from, to, processId, deadline);
}

std::optional<std::u16string> AtspiAccessibleText::selectionAt(Point point, int processId, Deadline deadline) {
    if (!ready()) return std::nullopt;
    return search_->selectionAt(point, processId, deadline);
}

}  // namespace qv::capture
