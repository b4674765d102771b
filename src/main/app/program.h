// The running program: frmMain with its platform, the forms around it and the
// start-up steps before frmMain loads (the cipher's registration, a first
// start's data folder).
#pragma once

#include <QString>
#include <memory>
#include <string>

#include "main/platform/platform.h"

namespace qv {

class FrmMain;
class ProgramForms;
class QtMessageBoxes;
class RunningInstanceChannel;

class Program {
public:
    // backgroundStart: started by the log-in entry ("/background").
    Program(Platform platform, bool backgroundStart);
    ~Program();

    // Registers the cipher component, prepares a first start's data folder,
    // says when capture is unavailable, then loads frmMain (and with it the
    // tray form). Needs a QApplication.
    void start();

    // A later start by the user asks at path to see the pop-up; it is shown
    // as a tray double click shows it.
    void listenForSecondStarts(const QString& path);

private:
    void prepareFirstStart();

    std::shared_ptr<QtMessageBoxes> messages_;
    std::unique_ptr<ProgramForms> forms_;  // the dialogs outlive frmMain
    std::unique_ptr<FrmMain> frmMain_;
    std::unique_ptr<RunningInstanceChannel> secondStarts_;
    std::string captureUnavailable_;
};

// True when the whole argument text is "/background".
bool isBackgroundStart(int argc, char** argv);

}  // namespace qv
