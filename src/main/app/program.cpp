/*
 * Builds and starts the running program. The constructor fills FrmMain's services, most of them
 * lambdas that reach forms_ or frmMain_ only when called later, then creates FrmMain and the
 * ProgramForms built on it. start() runs the first-start preparation, reports unavailable capture,
 * loads FrmMain and queues two steps for the event loop's first turn. listenForSecondStarts(),
 * called after start() by the lock's owner, routes later starts to the pop-up. Failures during
 * preparation are logged and shown, and starting goes on.
 */
#include "main/app/program.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <cstdio>

#include "common/codepage.h"
#include "common/error_report.h"
#include "component/kestrune_client.h"
#include "main/app/first_start.h"
#include "main/app/frm_main.h"
#include "main/app/glossary_loader.h"
#include "main/app/running_instance.h"
#include "main/app/timing_marks.h"
#include "main/forms/message_boxes.h"
#include "main/forms/program_forms.h"
#include "main/popup/window/popup_window.h"
#include "main/popup/window/result_browser.h"
#include "main/language/qt/qt_text.h"
#include "main/settings/data_folder.h"
#include "main/settings/data_folder_setup.h"

namespace qv {

// Joins the arguments after the program name with single spaces, so "/background" alone matches,
// while no arguments or "/background x" do not.
bool isBackgroundStart(int argc, char** argv) {
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) text += ' ';
        text += argv[i];
    }
    return text == "/background";
}

Program::Program(Platform platform, bool backgroundStart) : messages_(std::make_shared<QtMessageBoxes>()) {
    captureUnavailable_ = platform.captureUnavailable;
    for (const std::string& problem : platform.problems) std::fprintf(stderr, "quorvane: %s\n", problem.c_str());

    ProgramFormsServices formServices;
    formServices.messages = messages_;
    formServices.createVoice = platform.createVoice;

    FrmMainServices services;
    services.platform = std::move(platform);
    services.createCipher = [] { return createKestruneService(); };
    services.createGlossaryLoader = [] { return std::make_unique<ThreadGlossaryLoader>(); };
    services.messages = messages_;
    // forms_ is created below, after frmMain_; this lambda and the next three work only once both
    // exist.
    services.createTray = [this](FrmMain&) { return forms_->createTray(); };
    services.showOptions = [this] { forms_->showOptions(); };
    services.showGlossaries = [this] { forms_->showGlossaries(); };
    services.showAddGlossary = [this] { forms_->showAddGlossary(); };
    services.endProgram = [] { QCoreApplication::exit(0); };
    services.printPage = [this] {
        QPrinter printer(QPrinter::ScreenResolution);
        // The print dialog is modal over the main window; only an accepted dialog prints the
        // result browser's page.
        QPrintDialog dialog(&printer, &frmMain_->window());
        if (dialog.exec() == QDialog::Accepted) frmMain_->window().browser()->print(&printer);
    };
    services.programFolder = QCoreApplication::applicationDirPath().toStdU16String();
    services.dataFolder = DataFolder();
    services.backgroundStart = backgroundStart;

    frmMain_ = std::make_unique<FrmMain>(std::move(services));
    // ProgramForms takes frmMain by reference, so it is made second.
    forms_ = std::make_unique<ProgramForms>(*frmMain_, std::move(formServices));
}

Program::~Program() {
    // The channel goes first, so no show request reaches a destroyed frmMain; forms_ goes last,
    // after frmMain.
    secondStarts_.reset();
    frmMain_.reset();
    forms_.reset();
}

void Program::prepareFirstStart() {
    try {
        ensureKestruneRegistered();
        int voiceIndex = 0;
        // A failure listing the voices falls back to voice 0 and does not stop the data folder's
        // setup.
        try {
            voiceIndex = englishVoiceIndex(frmMain_->services().platform.createVoice()->voices());
        } catch (...) {
            logException("listing the voices", std::current_exception());  // the first voice, then
        }
        frmMain_->setFirstStartVoiceIndex(voiceIndex);
        const std::string programFolder = QCoreApplication::applicationDirPath().toStdString();
        // Makes a new data folder in one step, completes a half-made one and
        // removes what interrupted writes left behind.
        const DataFolderSetup setup =
            setUpDataFolder(frmMain_->dataFolderToLoad(), findSampleGlossary(programFolder), voiceIndex);
        forms_->setFirstStart(setup.created);
    } catch (...) {
        const Error error = asError(std::current_exception());
        logError("preparing the data folder", error);
        messages_->show(MessageBoxes::Icon::Critical, QStringLiteral("Quorvane"), q(errNoText(error)));
    }
    // The code page warning is shown whether or not the preparation succeeded.
    if (!CodePage::activeProblem().empty())
        messages_->show(MessageBoxes::Icon::Warning, QStringLiteral("Quorvane"), q(CodePage::activeProblem()));
}

void Program::start() {
    prepareFirstStart();
    if (!captureUnavailable_.empty()) {
        std::fprintf(stderr, "quorvane: %s\n", captureUnavailable_.c_str());
        messages_->show(MessageBoxes::Icon::Information, QStringLiteral("Quorvane"),
                        QString::fromStdString(captureUnavailable_));
    }
    // Runs after prepareFirstStart, so a first start loads the data folder just set up.
    frmMain_->Load();
    // The first turn of the event loop: from here the tray icon and its menu answer.
    QTimer::singleShot(0, [] { timingMark("responsive"); });
    // QUORVANE_OPEN=options,glossaries,traymenu,popup opens those forms (scripts, screenshots).
    QTimer::singleShot(0, [this] { forms_->openNamed(qEnvironmentVariable("QUORVANE_OPEN")); });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [this] { frmMain_->window().hide(); });
}

void Program::listenForSecondStarts(const QString& path) {
    secondStarts_ = std::make_unique<RunningInstanceChannel>([this] {
        // The try keeps an exception from the pop-up out of the Qt event loop; it is logged
        // instead.
        try {
            frmMain_->openPopupForTyping();
        } catch (...) {
            logException("showing the pop-up for a second start", std::current_exception());
        }
    });
    const QString problem = secondStarts_->listen(path);
    // A second start then only says on stderr that this copy runs.
    if (!problem.isEmpty())
        std::fprintf(stderr, "quorvane: cannot listen at %s for later starts: %s\n", path.toLocal8Bit().constData(),
                     problem.toLocal8Bit().constData());
}

}  // namespace qv
