// Closing the running Quorvane the way its tray window expects: the
// WM_DELETE_WINDOW client message, sent only to a window whose WM_CLASS names
// Quorvane (a stale id may by now belong to another program), then waiting
// until the window is gone.
#pragma once

#include <chrono>
#include <cstdint>

namespace qv::importer {

enum class CloseOutcome {
    NoWindowId,     // id 0: nothing recorded
    NoDisplay,      // the X display could not be opened
    WindowMissing,  // no window has this id (the program is not running)
    NotQuorvane,    // the window belongs to another program: left alone
    Closed,         // the message was sent and the window is gone
    StillOpen,      // the message was sent but the window outlived the wait
};

const char* describe(CloseOutcome outcome);

// Sends WM_DELETE_WINDOW to windowId on the display of $DISPLAY when it is
// Quorvane's, then polls every 20 ms until the window is gone or timeout has passed.
CloseOutcome closeQuorvaneWindow(std::uint32_t windowId, std::chrono::milliseconds timeout);

}  // namespace qv::importer
