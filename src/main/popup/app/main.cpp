// quorvane: the pop-up dictionary. One instance per user; "/background" marks
// a start by the log-in entry.
#include <QApplication>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "common/program_options.h"
#include "component/kestrune_client.h"
#include "main/platform/basic/basic_platform.h"
#include "main/platform/espeak/espeak_speech.h"
#include "main/platform/online.h"
#include "main/platform/x11/capture/accessibility_switch.h"
#include "main/platform/x11/capture/x11_capture_engine.h"
#include "main/platform/x11/platform_selection.h"
#include "main/platform/x11/x11_platform.h"
#include "main/popup/app/first_start.h"
#include "main/popup/app/frm_main.h"
#include "main/popup/app/single_instance.h"
#include "main/popup/window/popup_window.h"
#include "main/popup/window/result_browser.h"
#include "main/settings/data_folder.h"
#include "main/tray/program_forms.h"

namespace {

// The whole argument text, as one string.
std::string argumentText(int argc, char** argv) {
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) text += ' ';
        text += argv[i];
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    // When handleProgramOptions has handled the arguments itself, it returns an exit code, and the
    // program ends before taking the lock.
    if (const auto exitCode = qv::handleProgramOptions(argc, argv, qv::kQuorvaneProgram)) return *exitCode;
    // The lock is held for the whole of main, so other copies stay out until this one returns.
    qv::SingleInstanceLock lock(qv::SingleInstanceLock::defaultPath());
    if (!lock.owns()) return 0;  // another copy runs: leave silently
    // Because the arguments are joined with spaces, /background must be the only argument; with
    // anything beside it, the start counts as a normal one.
    const bool background = argumentText(argc, argv) == "/background";

    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Quorvane"));
    // Closing the pop-up must not end the program; it ends only through endProgram.
    app.setQuitOnLastWindowClosed(false);
    const std::string programFolder = QCoreApplication::applicationDirPath().toStdString();

    qv::ensureKestruneRegistered();

    // These defaults keep the program running without capture; the X11 branch replaces them.
    qv::FrmMainServices services;
    services.createVoice = [] { return std::unique_ptr<qv::Speech>(new qv::espeak::EspeakSpeech()); };
    services.createMonitor = [] { return std::unique_ptr<qv::InputMonitor>(new qv::IdleInputMonitor()); };
    services.createCaptureEngine = [] { return std::unique_ptr<qv::CaptureEngine>(new qv::EmptyCaptureEngine()); };
    services.keyState = std::make_shared<qv::NoKeyState>();
    services.desktop = std::make_shared<qv::QtDesktop>();

    // Word capture on X11 (and XWayland); elsewhere the program runs with capture off.
    qv::x11::X11Platform x11;
    std::string noCaptureReason;
    // When the platform is not X11, noCaptureReason holds the reason, and it is shown once the
    // main form exists.
    const bool onX11 = qv::x11::choosePlatform(&noCaptureReason) == qv::x11::PlatformKind::X11;
    if (onX11) {
        // Applications started from now on expose their text to accessibility.
        qv::enableAccessibilityForNewApplications();
        // The lambdas capture x11 by reference, which holds because x11 lives until main returns,
        // after app.exec.
        services.createMonitor = [&x11] { return x11.createMonitor(); };
        services.createCaptureEngine = [&x11] {
            auto engine = std::make_unique<qv::X11CaptureEngine>();
            qv::X11CaptureEngine* raw = engine.get();
            x11.setPressListener([raw](qv::WindowId window, int x, int y) { raw->notePress(window, x, y); });
            return std::unique_ptr<qv::CaptureEngine>(std::move(engine));
        };
        // If the key state fails, the program keeps the NoKeyState default and still starts.
        try {
            services.keyState = x11.createKeyState();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "quorvane: keys F10, F12 and Esc will not work: %s\n", e.what());
        }
        services.desktop = x11.createDesktop();
    }
    services.createCipher = [] { return qv::createKestruneService(); };
    services.messages = std::make_shared<qv::QtMessageBoxes>();
    // The tray form and the two dialogs; made once frmMain exists, before it loads.
    std::unique_ptr<qv::ProgramForms> forms;
    // These lambdas read forms only when they are called, and forms is set only after frmMain has
    // been constructed.
    services.createTray = [&forms](qv::FrmMain&) { return forms->createTray(); };
    services.isOnline = [] { return qv::IsOnline(); };
    services.showOptions = [&forms] { forms->showOptions(); };
    services.showGlossaries = [&forms] { forms->showGlossaries(); };
    services.endProgram = [] { QCoreApplication::exit(0); };
    qv::FrmMain* frmMainPtr = nullptr;
    // printPage reaches the form through frmMainPtr, which is filled in once frmMain has been
    // constructed.
    services.printPage = [&frmMainPtr] {
        QPrinter printer(QPrinter::ScreenResolution);
        QPrintDialog dialog(&printer, &frmMainPtr->window());
        if (dialog.exec() == QDialog::Accepted) frmMainPtr->window().browser()->print(&printer);
    };
    services.programFolder = QString::fromStdString(programFolder).toStdU16String();
    services.dataFolder = qv::DataFolder();
    services.backgroundStart = background;

    try {
        // If the voice probe fails, the voice index stays 0; a failure of the data-folder setup is
        // only printed, and the start goes on.
        int voiceIndex = 0;
        try {
            qv::espeak::EspeakSpeech probe;
            voiceIndex = qv::englishVoiceIndex(probe.voices());
        } catch (const std::exception&) {
        }
        qv::prepareDataFolder(services.dataFolder, qv::findSampleGlossary(programFolder), voiceIndex);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quorvane: %s\n", e.what());
    }

    qv::FrmMain frmMain(services);
    frmMainPtr = &frmMain;
    qv::ProgramFormsServices formServices;
    formServices.messages = services.messages;
    formServices.createVoice = [] { return std::unique_ptr<qv::Speech>(new qv::espeak::EspeakSpeech()); };
    forms = std::make_unique<qv::ProgramForms>(frmMain, std::move(formServices));
    // The message is shown after the forms exist and before Load.
    if (!onX11) {
        std::fprintf(stderr, "quorvane: %s\n", noCaptureReason.c_str());
        services.messages->show(qv::MessageBoxes::Icon::Information, QStringLiteral("Quorvane"),
                                QString::fromStdString(noCaptureReason));
    }
    frmMain.Load();
    // QUORVANE_OPEN=options,glossaries,traymenu,popup opens those forms (scripts, screenshots).
    QTimer::singleShot(0, [&forms] { forms->openNamed(qEnvironmentVariable("QUORVANE_OPEN")); });
    // The window is hidden as the loop ends; frmMain itself is destroyed only when main returns.
    QObject::connect(&app, &QApplication::aboutToQuit, [&frmMain] { frmMain.window().hide(); });
    return app.exec();
}
