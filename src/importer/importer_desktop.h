// What the importer's start sequence needs from the desktop, behind a small
// interface so the sequence runs in tests without a display or processes.
#pragma once

#include <cstdint>
#include <string>

namespace qv::importer {

enum class MessageIcon { Information, Critical };

class ImporterDesktop {
public:
    virtual ~ImporterDesktop() = default;

    // Closes the running Quorvane through its tray window windowId (0: no
    // window recorded) and returns once it is gone or a bounded wait has
    // passed. A window that is not Quorvane's tray window is left alone.
    virtual void closeRunningProgram(std::uint32_t windowId) = 0;

    // A message box with OK (or the text on stderr where no display is).
    virtual void showMessage(MessageIcon icon, const std::u16string& title, const std::u16string& text) = 0;

    // Starts Quorvane with no arguments, detached. Raises qv::Error when it
    // cannot be started (e.g. 53 when the program is not found).
    virtual void startMainProgram() = 0;
};

}  // namespace qv::importer
