#include "importer/app/system_desktop.h"

#include <cstdio>

#include "importer/app/start_program.h"
#include "importer/app/wait_for_exit.h"
#include "importer/x11/close_tray_window.h"
#include "common/single_instance.h"

namespace qv::importer {

namespace {
// Long enough for a program that saves nothing on exit, short enough that a
// hung one does not keep the user waiting.
constexpr std::chrono::milliseconds kWindowWait{5000};
constexpr std::chrono::milliseconds kExitWait{3000};
}  // namespace

void SystemDesktop::closeRunningProgram(std::uint32_t windowId) {
    const CloseOutcome outcome = closeQuorvaneWindow(windowId, kWindowWait);
    if (outcome == CloseOutcome::Closed) {
        if (!waitUntilLockFree(SingleInstanceLock::defaultPath(), kExitWait))
            std::fprintf(stderr, "quorvane-import: Quorvane's window closed but the program is still running\n");
    } else if (outcome == CloseOutcome::NotQuorvane || outcome == CloseOutcome::StillOpen) {
        std::fprintf(stderr, "quorvane-import: window %u: %s\n", windowId, describe(outcome));
    }
}

void SystemDesktop::showMessage(MessageIcon icon, const std::u16string& title, const std::u16string& text) {
    messages_.show(icon, title, text);
}

void SystemDesktop::startMainProgram() { startDetached(mainProgramPath()); }

}  // namespace qv::importer
