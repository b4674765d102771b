/*
 * Builds a window that is never shown: it holds the tray menu and hidden labels whose texts serve
 * as tooltip templates and as the spare menu caption. Load applies the language pack, records the
 * window id and adds the notification icon, and the icon host's mouse callback then leads into
 * Form_MouseMove. A capture switch arrives through mnuDisable_Click or captureStateChanged; both
 * keep the menu captions in step and call showCaptureState, which sends the changed icon record to
 * the host. While mnuDisable_Click switches, togglingFromMenu_ makes any captureStateChanged call
 * it causes do nothing, and unloading_ lets Unload run only once.
 */
#include "main/forms/frm_tray.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStringList>

#include "common/error.h"
#include "common/error_report.h"
#include "main/language/qt/qt_text.h"
#include "main/language/qt/set_language_in_form.h"
#include "main/settings/config_file.h"
#include "main/settings/config_keys.h"
#include "main/forms/help_page.h"
#include "main/forms/pack_text.h"
#include "main/forms/tray_icons.h"
#include "main/forms/tray_text.h"

namespace qv {

namespace {

// Goes through UTF-16 so that fitField can cut the text to the size of the notification field it
// is meant for.
QString fit(const QString& text, std::size_t field) { return q(fitField(text.toStdU16String(), field)); }

// The object name is what action() later looks the item up by.
QAction* addItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

QAction* addSeparator(QMenu* menu, const char* name) {
    QAction* separator = menu->addSeparator();
    separator->setObjectName(QString::fromLatin1(name));
    return separator;
}

// A child label that stays hidden: its text is only read, as a tooltip template by currentTrayText
// or as the caption exchangeCaptions swaps into the menu.
QLabel* hiddenLabel(QWidget* form, const char* name, const QString& caption) {
    auto* label = new QLabel(caption, form);
    label->setObjectName(QString::fromLatin1(name));
    label->hide();
    return label;
}

// Passed as the place of failure to the advisory box for errors raised in the icon's mouse
// handler.
const QString kMouseHandlerNote = QStringLiteral("during Form_MouseMove, in frmLoadToSystray");

}  // namespace

FrmTray::FrmTray(ProgramHost& main, TrayServices services)
    : main_(main), services_(std::move(services)), onIcon_(trayIcon(true)), offIcon_(trayIcon(false)) {
    setObjectName(QStringLiteral("frmTray"));
    setWindowTitle(QString::fromLatin1(kWindowTitle));
    setWindowRole(QString::fromLatin1(kWindowRole));
    setWindowIcon(onIcon_);

    auto* picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setPixmap(offIcon_.pixmap(32, 32));
    picIcon->hide();
    lblNotify_ = hiddenLabel(this, "lblNotify", QString());
    lblNotifyOff_ = hiddenLabel(this, "lblNotifyOff",
                                QStringLiteral("Quorvane is running. Capture is off: choose Enable in this "
                                               "icon's menu to translate words again."));
    mnuEnable_ = hiddenLabel(this, "mnuEnable", QStringLiteral("Enable"));

    mnuTray_ = new QMenu(QStringLiteral("Tray"), this);
    mnuTray_->setObjectName(QStringLiteral("mnuTray"));
    connect(addItem(mnuTray_, "mnuHelp", QStringLiteral("Help")), &QAction::triggered, this, &FrmTray::mnuHelp_Click);
    connect(addItem(mnuTray_, "mnuDonate", QStringLiteral("Donate")), &QAction::triggered, this,
            &FrmTray::mnuDonate_Click);
    addSeparator(mnuTray_, "mnuSeperator2");
    connect(addItem(mnuTray_, "mnuglossaries", QStringLiteral("Glossarries")), &QAction::triggered, this,
            &FrmTray::mnuglossaries_Click);
    connect(addItem(mnuTray_, "mnuOptions", QStringLiteral("Options")), &QAction::triggered, this,
            &FrmTray::mnuOptions_Click);
    addSeparator(mnuTray_, "mnuSeperator3");
    mnuDisable_ = addItem(mnuTray_, "mnuDisable", QStringLiteral("Disable"));
    connect(mnuDisable_, &QAction::triggered, this, &FrmTray::mnuDisable_Click);
    connect(addItem(mnuTray_, "mnuExit", QStringLiteral("&Exit")), &QAction::triggered, this,
            &FrmTray::mnuExit_Click);

    // The callback holds this form, so the destructor clears it before removing the icon.
    services_.iconHost->mouseMessage = [this](int message) { Form_MouseMove(message); };
}

// Unload may already have removed the icon, so the host's remove can run a second time here.
FrmTray::~FrmTray() {
    services_.iconHost->mouseMessage = nullptr;
    services_.iconHost->remove();
}

QAction* FrmTray::action(const char* name) const { return mnuTray_->findChild<QAction*>(QString::fromLatin1(name)); }

void FrmTray::Load() {
    try {
        // Comes first because the tray text below is built from the label texts the pack sets.
        applyLanguagePack(main_.languagePack());
        // The id of the (never mapped) X window; winId() creates it.
        WriteConfigValue(config::kAdvanced, config::kLastHwnd, QString::number(winId()).toStdU16String(),
                         main_.dataFolder() + "Config.ini");
        const QString text = currentTrayText(main_.captureEnabled());
        record_.icon = onIcon_;
        record_.toolTip = fit(text, kToolTipField);
        // At a background start the balloon begins empty; it can still get the missing-source
        // lines.
        QString balloon = main_.backgroundStart() ? QString() : text;
        if (!main_.backgroundStart() && services_.offerDictionaries && services_.offerDictionaries())
            balloon += QLatin1Char('\n') + packText(main_.languagePack(), u"frmTray", u"lblAddDictionaries",
                                                     QStringLiteral("Add your dictionaries: Glossaries \u2192 Add Glossary"));
        // A missing source of words is said once, even at a background start.
        const QString missing = missingSourcesText();
        // The newline is added only between parts, so a background start with only OCR missing
        // gives just the OCR line.
        if (!missing.isEmpty()) balloon += (balloon.isEmpty() ? QString() : QStringLiteral("\n")) + missing;
        record_.balloonText = fit(balloon, kBalloonTextField);
        record_.balloonTitle = fit(QStringLiteral("Quorvane"), kBalloonTitleField);
        services_.iconHost->add(record_);
        // Set only after the add succeeds, so refreshToolTip never modifies an icon that was not
        // added.
        iconAdded_ = true;
        // applyLanguagePack has just reset the exchanged flag, so one exchange makes the menu
        // offer Enable when capture starts off.
        if (!main_.captureEnabled()) exchangeCaptions();
        hide();
    } catch (const Error& e) {
        showAdvisory(e.number(), q(e.description()), QString());
    } catch (const std::exception& e) {
        showAdvisory(err::InvalidCall, QString::fromUtf8(e.what()), QString());
    }
}

// One line for each missing source, joined by newlines; empty when nothing is missing, so Load
// then adds nothing.
QString FrmTray::missingSourcesText() const {
    const MissingCaptureSources missing = main_.missingCaptureSources();
    QStringList lines;
    if (missing.accessibility)
        lines << packText(main_.languagePack(), u"frmTray", u"lblNoAccessibility",
                          QStringLiteral("No accessibility: words come from the screen only (install at-spi2-core)."));
    if (missing.ocr)
        lines << packText(main_.languagePack(), u"frmTray", u"lblNoOcr",
                          QStringLiteral("No OCR data: words in terminals cannot be read (install tesseract-ocr-eng)."));
    return lines.join(QLatin1Char('\n'));
}

// The template follows the captureOn argument rather than the program's flag, so showCaptureState
// can describe the state it is about to show.
QString FrmTray::currentTrayText(bool captureOn) const {
    const SettingsState& settings = main_.settings();
    // The button's name from the pack ("lblButtonLeft"), else the built-in names.
    const QString button =
        packText(main_.languagePack(), u"frmTray", u"lblButton" + settings.hookMouseText,
                 q(triggerButtonName(settings.hookMouseText, settings.language)));
    const std::u16string trigger = triggerText(settings.hookKeyText, u(button), u"");  // named already
    const QLabel* templateLabel = captureOn ? lblNotify_ : lblNotifyOff_;
    return q(trayText(templateLabel->text().toStdU16String(), trigger));
}

void FrmTray::refreshToolTip() {
    // A trigger or language changed in the Options dialog shows at once,
    // not only after a restart; the start balloon is not shown again.
    if (!iconAdded_ || unloading_) return;
    record_.toolTip = fit(currentTrayText(main_.captureEnabled()), kToolTipField);
    // Only the sent copy loses its balloon text; record_ keeps it.
    TrayNotification update = record_;
    update.balloonText.clear();
    services_.iconHost->modify(update);
}

void FrmTray::applyLanguagePack(const LanguagePack& pack) {
    SetLanguageInForm(pack, *this);
    // The pack's captions replace any exchanged ones, so the menu again shows mnuDisable's own
    // caption.
    captionsExchanged_ = false;
}

void FrmTray::RemoveIcon() { services_.iconHost->remove(); }

void FrmTray::Form_MouseMove(int message) {
    try {
        // Any other message does nothing.
        if (message == tray_message::LeftButtonDoubleClick) {
            main_.openPopupForTyping();
        } else if (message == tray_message::RightButtonUp) {
            activateWindow();
            mnuTray_->popup(QCursor::pos());
        }
    } catch (const Error& e) {
        showAdvisory(e.number(), q(e.description()), kMouseHandlerNote);
    } catch (const std::exception& e) {
        showAdvisory(err::InvalidCall, QString::fromUtf8(e.what()), kMouseHandlerNote);
    }
}

void FrmTray::openHelp(const QString& section) {
    const QString folder = q(main_.programFolder());
    const QUrl page = helpPageAddress(folder, section);
    // An invalid address means neither of the two candidate files exists.
    if (!page.isValid()) {
        // A program installed without its help page: said where it was looked for.
        const QDir dir(folder);
        const std::u16string text = u"The help page is missing: neither " +
                                    u(QDir::cleanPath(dir.filePath(QStringLiteral("help/index.html")))) + u" nor " +
                                    u(QDir::cleanPath(dir.filePath(QStringLiteral("../share/quorvane/help/index.html")))) +
                                    u" exists.";
        logError("opening the help page", err::FileNotFound, text);
        if (services_.messages) services_.messages->show(MessageBoxes::Icon::Warning, QStringLiteral("Quorvane"), q(text));
        return;
    }
    // Without an openUrl service the click does nothing.
    if (services_.openUrl) services_.openUrl(page);
}

void FrmTray::mnuHelp_Click() { openHelp(QString()); }
// The program takes no donations: Donate opens the help page's About section.
void FrmTray::mnuDonate_Click() { openHelp(QString::fromLatin1(kHelpAboutSection)); }

// Both menu items do nothing when their service was not given.
void FrmTray::mnuglossaries_Click() {
    if (services_.showGlossaries) services_.showGlossaries();
}

void FrmTray::mnuOptions_Click() {
    if (services_.showOptions) services_.showOptions();
}

// Swaps the texts of the action and the hidden label; two calls restore both captions and the
// flag.
void FrmTray::exchangeCaptions() {
    const QString disableCaption = mnuDisable_->text();
    mnuDisable_->setText(mnuEnable_->text());
    mnuEnable_->setText(disableCaption);
    captionsExchanged_ = !captionsExchanged_;
}

void FrmTray::showCaptureState(bool enabled) {
    record_.toolTip = fit(currentTrayText(enabled), kToolTipField);
    if (enabled) {
        record_.icon = onIcon_;
    } else {
        // Emptied so that changing the icon never shows the start balloon again.
        record_.icon = offIcon_;
        record_.balloonText.clear();
        record_.balloonTitle.clear();
    }
    services_.iconHost->modify(record_);
}

// Example: capture on, Disable clicked: the menu first shows Enable, then setCaptureEnabled(false)
// runs; if capture stays on, the captions are swapped back and the icon is left unchanged.
void FrmTray::mnuDisable_Click() {
    exchangeCaptions();
    const bool wasEnabled = main_.captureEnabled();
    // Any captureStateChanged call made during the switch returns at once, so the captions are not
    // exchanged a second time.
    togglingFromMenu_ = true;
    main_.setCaptureEnabled(!wasEnabled);  // stops the monitor, or starts it with Hook_Key, Hook_Mouse, -1
    togglingFromMenu_ = false;
    if (main_.captureEnabled() == wasEnabled) {
        exchangeCaptions();  // the monitor refused: the menu keeps telling the truth
        return;
    }
    showCaptureState(!wasEnabled);
}

// Keeps captionsExchanged_ equal to !enabled: capture off with no exchange yet swaps once so the
// menu offers Enable, and capture on with captions exchanged swaps them back.
void FrmTray::captureStateChanged(bool enabled) {
    if (togglingFromMenu_) return;
    if (captionsExchanged_ == enabled) exchangeCaptions();
    showCaptureState(enabled);
}

// The two steps are caught apart, so a failing monitor stop still lets the form unload.
void FrmTray::mnuExit_Click() {
    // The program ends whatever fails on the way; failures are logged.
    try {
        main_.stopMonitor();
    } catch (...) {
        logException("Exit: stopping the trigger", std::current_exception());
    }
    try {
        Unload();
    } catch (...) {
        logException("Exit", std::current_exception());
    }
}

void FrmTray::Unload() {
    // Exit and the window's close both end here; every call after the first returns at once, and
    // refreshToolTip also stops once this flag is set.
    if (unloading_) return;
    unloading_ = true;
    services_.iconHost->remove();
    main_.Unload();
}

void FrmTray::closeEvent(QCloseEvent* event) {
    // WM_DELETE_WINDOW from the importer, or any other close of the window.
    event->accept();
    Unload();
}

// Resetting the title raises another title change, but the title then matches, so the check stops
// the repetition.
void FrmTray::changeEvent(QEvent* event) {
    // The language pack gives the form a caption; the window keeps the title
    // by which the importer recognises it.
    if (event->type() == QEvent::WindowTitleChange && windowTitle() != QLatin1String(kWindowTitle))
        setWindowTitle(QString::fromLatin1(kWindowTitle));
    QWidget::changeEvent(event);
}

// The error is logged even when no message service is present to show the box.
void FrmTray::showAdvisory(std::int32_t number, const QString& description, const QString& where) {
    logError("tray", number, u(description));
    const QString text = q(advisoryText(number, u(description), u(where)));
    if (services_.messages) services_.messages->show(MessageBoxes::Icon::Information, QStringLiteral("Advisory"), text);
}

}  // namespace qv
