// Finds the word under a point in the desktop's accessibility tree: from
// the application window at the point down to the text object there, past
// the dead ends toolkits leave (a point lookup that stops at a container, an
// offset of -1, a character box that only touches the point), and never
// asking our own process or an application that has stopped answering.
#pragma once

#include <chrono>
#include <functional>

#include "main/platform/x11/capture/accessibility_backoff.h"

#include "main/platform/x11/capture/accessible_tree.h"
#include "main/platform/x11/capture/text_sources.h"

namespace qv::capture {

class AccessibleWordSearch : public AccessibleText {
public:
    // selfProcessId: our own process, never asked (it is busy in this very
    // call, so it could only time out). An application that leaves a call
    // unanswered, or answers no offset and character boxes that lead
    // nowhere, ends that search; backOff decides when such applications,
    // and ones that answer far slower than they usually do, are left alone
    // for a while. clock: the time (tests move it by hand).
    AccessibleWordSearch(AccessibleDesktop& desktop, int selfProcessId,
                         AccessibilityBackOff::Rules backOff = {},
                         std::function<Clock::time_point()> clock = [] { return Clock::now(); });

    AccessibleWord wordAt(Point point, int processId, Deadline deadline) override;
    std::optional<std::u16string> textBetween(Point from, Point to, int processId, Deadline deadline) override;
    std::optional<std::u16string> selectionAt(Point point, int processId, Deadline deadline) override;

    // Whether the application is left alone for now (for tests and logs).
    bool muted(int processId) const;

private:
    struct Hit {
        NodePtr node;
        int offset = -1;
        int processId = 0;
    };
    struct Search;

    std::optional<Hit> textAt(Point point, int processId, Search& search);
    std::vector<std::pair<NodePtr, int>> windowsAt(Point point, int processId, Search& search);
    NodePtr textObjectAt(NodePtr window, Point point, Search& search);
    // toolkitOffset: whether the toolkit itself answered an offset.
    int offsetAt(AccessibleNode& text, Point point, Search& search, bool& toolkitOffset);
    void noAnswerFrom(int processId);
    // Why a search for processId found nothing.
    AccessibleWord::Miss missFor(int processId, const Search& search) const;

    AccessibleDesktop& desktop_;
    int self_;
    AccessibilityBackOff backOff_;
    std::function<Clock::time_point()> clock_;
};

}  // namespace qv::capture
