// The importer's messages: Qt message boxes when a display is at hand, else
// lines on stderr (a windowless run, or QUORVANE_IMPORT_MESSAGES=stderr for
// scripts that must not wait for a click).
#pragma once

#include <memory>
#include <string>

#include "importer/importer_desktop.h"

class QApplication;

namespace qv::importer {

// Whether message boxes can be shown: not asked for stderr, Qt's platform is
// not a windowless one (offscreen, minimal), and a Wayland display is set or
// the X display of $DISPLAY can be opened.
bool messageBoxesAvailable();

class MessageOutput {
public:
    MessageOutput();
    ~MessageOutput();
    MessageOutput(const MessageOutput&) = delete;
    MessageOutput& operator=(const MessageOutput&) = delete;

    // A modal box with OK when boxes are available (the QApplication is made
    // on first use, so a run without messages never connects to the
    // display), else "title: text" on stderr.
    void show(MessageIcon icon, const std::u16string& title, const std::u16string& text);

private:
    bool boxes_;
    std::unique_ptr<QApplication> app_;
};

}  // namespace qv::importer
