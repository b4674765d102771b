// The importer's real desktop: X11 for closing Quorvane, message boxes (or
// stderr), and a detached start of the program.
#pragma once

#include "importer/app/message_output.h"
#include "importer/importer_desktop.h"

namespace qv::importer {

class SystemDesktop final : public ImporterDesktop {
public:
    void closeRunningProgram(std::uint32_t windowId) override;
    void showMessage(MessageIcon icon, const std::u16string& title, const std::u16string& text) override;
    void startMainProgram() override;

private:
    MessageOutput messages_;
};

}  // namespace qv::importer
