#include "main/app/frm_main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <cstdio>

#include "common/casefold.h"
#include "common/error.h"
#include "common/error_report.h"
#include "common/text.h"
#include "common/web_addresses.h"
#include "main/app/timing_marks.h"
#include "main/glossary/language_code.h"
#include "main/glossary/ocr_languages.h"
#include "main/glossary/result_page.h"
#include "main/glossary/show_translation.h"
#include "main/glossary/title_bar_text.h"
#include "main/language/languages_folder.h"
#include "main/language/qt/qt_text.h"
#include "main/language/qt/set_language_in_form.h"
#include "main/popup/logic/key_resize.h"
#include "main/popup/logic/placement.h"
#include "main/popup/speak_search_box.h"
#include "main/popup/speech_error_page.h"
#include "main/popup/window/own_window_word.h"
#include "main/popup/window/popup_window.h"
#include "main/popup/window/result_browser.h"
#include "main/settings/config_file.h"
#include "main/settings/config_keys.h"
#include "main/settings/first_start_settings.h"
#include "main/settings/read_settings.h"

namespace qv {

namespace {

constexpr int kKeyStrokeIntervalMs = 50;
constexpr int kPositionIntervalMs = 10;
constexpr int kFarAwayTwips = -50000;
constexpr int kUnloadAttempts = 3;

// The result view and search box of the pop-up, as the translation sees them.
class PopupResultView : public ResultView {
public:
    explicit PopupResultView(PopupWindow& window) : window_(window) {}
    void setDocument(const std::u16string& html) override { window_.browser()->setHtmlDocument(q(html)); }
    void setSearchText(const std::u16string& text) override { window_.searchBox()->setText(q(text)); }
    void focusSearchBox() override {
        window_.activateWindow();
        window_.searchBox()->setFocus(Qt::OtherFocusReason);
    }
    void moveSearchCaretToEnd() override { window_.searchBox()->end(false); }
    void processEvents() override { QCoreApplication::processEvents(); }
    std::u16string noResultCaption() override { return u(window_.caption("lblNoResult")); }

private:
    PopupWindow& window_;
};

}  // namespace

FrmMain::FrmMain(FrmMainServices services) : services_(std::move(services)), window_(std::make_unique<PopupWindow>()) {
    // Hidden and far off every screen until the first placement.
    window_->moveTwips(kFarAwayTwips, kFarAwayTwips);

    connect(window_.get(), &PopupWindow::searchRequested, this, &FrmMain::txtSearch_Enter);
    connect(window_.get(), &PopupWindow::exitClicked, this, &FrmMain::ImgExit_Click);
    connect(window_.get(), &PopupWindow::speakClicked, this, &FrmMain::imgVoice_Click);
    connect(window_->browser(), &ResultBrowser::rightButtonPressed, this, &FrmMain::Browser_RightButton);
    connect(window_->browser(), &ResultBrowser::contextMenuChosen, this, &FrmMain::Browser_MenuAction);
    connect(window_->browser(), &ResultBrowser::linkClicked, this, [this](const QUrl& url) {
        if (url == QUrl(QString::fromUtf16(web::kAddGlossaryAddress)) && services_.showAddGlossary)
            services_.showAddGlossary();
    });

    keyStrokeTimer_.setInterval(kKeyStrokeIntervalMs);
    connect(&keyStrokeTimer_, &QTimer::timeout, this, &FrmMain::KeyStrokeTimer_Timer);
    positionTimer_.setInterval(kPositionIntervalMs);
    connect(&positionTimer_, &QTimer::timeout, this, &FrmMain::PositionTimer_Timer);
    // The key-polling timer runs from the moment the window exists.
    keyStrokeTimer_.start();
}

FrmMain::~FrmMain() = default;

void FrmMain::Load() {
    try {
        voice_ = services_.platform.createVoice();
        dataFolder_ = services_.dataFolder;
        languageCode_ = GetSystemLanguageCode();
        // A missing or unlisted trigger keeps the one a first start writes.
        settings_.hookKey = kHookKeyCtrl;
        settings_.hookMouse = kHookMouseRight;
        ReadSettings();
        speakFlags_ = kSpeakFlags;
        monitor_ = services_.platform.createMonitor();
        monitor_->setListener(this);
        captureEngine_ = services_.platform.createCaptureEngine();
        noteMissingCaptureSources();
        captureEnabled_ = true;
        languagePack_.LoadLanguagePack(
            LanguagePackFile(LanguagesFolder(services_.programFolder), settings_.language));
        SetLanguageInForm(languagePack_, *window_);
        tray_ = services_.createTray(*this);
        tray_->Load();
        try {
            RestartMonitor();
        } catch (const Error& e) {
            // Typically the trigger held by another program: shown, and the
            // glossaries still load so the pop-up and F10 work.
            logError("watching the trigger", e);
            showError(e);
            captureEnabled_ = false;
            if (tray_) tray_->captureStateChanged(false);
        }
        // The rest of the sequence follows once the set is in: the glossaries
        // with an index at once, the others once their index is written.
        startPass({[this](const std::optional<Error>& error) { finishLoading(error); }}, PassKind::OpenOnly);
    } catch (...) {
        const Error error = asError(std::current_exception());
        logError("loading", error);
        showError(error);
    }
}

void FrmMain::finishLoading(const std::optional<Error>& error) {
    if (error) {
        logError("loading", *error);
        showError(*error);
        return;
    }
    try {
        // A lookup still waiting for a later pass keeps its loading line.
        if (!waitingLookup_ || waitingLookup_->titleBar) window_->browser()->setHtmlDocument(q(page::emptyPage()));
        for (const char* name : {"imgVoice", "ImgGoogle"})
            if (auto* button = window_->findChild<QWidget*>(name)) button->setCursor(Qt::PointingHandCursor);
    } catch (...) {
        const Error shown = asError(std::current_exception());
        logError("loading", shown);
        showError(shown);
    }
}

void FrmMain::showError(const Error& error) {
    services_.messages->show(MessageBoxes::Icon::Critical, QStringLiteral("Quorvane"), q(errNoText(error)));
}

void FrmMain::ReadSettings() {
    const std::string file = dataFolder_ + "Config.ini";
    // A Config.ini that cannot be used is reported, and the settings of a
    // first start keep the program usable (tray, Options to repair it).
    const std::u16string problem = readSettingsOrFirstStart(settings_, file, services_.firstStartVoiceIndex);
    applySettingsEffects(!problem.empty());
    announceSettingsRead();
    if (!problem.empty()) {
        logError("reading the settings", err::TypeMismatch, problem);
        services_.messages->show(MessageBoxes::Icon::Warning, QStringLiteral("Quorvane"), q(problem));
    }
}

void FrmMain::announceSettingsRead() {
    if (tray_) tray_->settingsRead();
    emit settingsRead();
}

void FrmMain::applySettingsEffects(bool firstStartSettings) {
    // The timer follows the stored switch; any other value leaves it as it is.
    const std::u16string autoClose =
        firstStartSettings ? (settings_.autoClose ? config::kOn : config::kOff)
                           : ReadConfigValue(config::kGeneral, config::kAutoCloseWindow, dataFolder_ + "Config.ini");
    if (autoClose == config::kOn) positionTimer_.start();
    else if (autoClose == config::kOff) positionTimer_.stop();
    if (voice_) voice_->setRate(settings_.voiceRate);
}

void FrmMain::RestartMonitor() {
    if (!monitor_) return;
    monitor_->Stop();
    monitor_->Start(settings_.hookKey, settings_.hookMouse);
}

void FrmMain::LoadGlossaries(GlossariesLoaded done) {
    std::vector<GlossariesLoaded> asked;
    if (done) asked.push_back(std::move(done));
    if (passRunning_) {
        // The running pass may have read the map before it was rewritten.
        passQueued_ = true;
        for (auto& d : asked) queuedDone_.push_back(std::move(d));
        return;
    }
    startPass(std::move(asked));
}

void FrmMain::startPass(std::vector<GlossariesLoaded> done, PassKind kind) {
    passRunning_ = true;
    runningKind_ = kind;
    runningDone_ = std::move(done);
    // The pass owns copies of all it reads; the texts of the set are shared,
    // never copied.
    GlossaryLoader::Pass pass = [start = glossaries_, folder = dataFolder_, factory = services_.createCipher,
                                 keystream = services_.createKeystream, openOnly = kind == PassKind::OpenOnly] {
        try {
            return loadGlossarySet(start, folder, factory, CodePage::active(), keystream, openOnly);
        } catch (...) {
            // Not an error of the glossaries (memory, threads): the set stays.
            return LoadedGlossaries{start, asError(std::current_exception())};
        }
    };
    try {
        if (!loader_)
            loader_ = services_.createGlossaryLoader ? services_.createGlossaryLoader()
                                                     : std::make_unique<ThreadGlossaryLoader>();
        loader_->start(pass, [this](LoadedGlossaries outcome) { passEnded(std::move(outcome)); });
    } catch (...) {
        // No thread to run it on: loaded here, the program waits meanwhile.
        logException("starting a loading thread", std::current_exception());
        passEnded(pass());
    }
}

void FrmMain::passEnded(LoadedGlossaries outcome) {
    passRunning_ = false;
    if (unloading_) return;  // the program is ending: the set is not needed
    glossaries_ = std::move(outcome.set);
    timingMark("glossaries in");
    // Words on the screen are read in the glossaries' source languages too
    // (English data alone reads "Häuser" as "Hauser"); the engine reloads its
    // model only when that list changed.
    if (captureEngine_) {
        try {
            captureEngine_->setRecognitionLanguages(ocrLanguagesOf(glossaries_));
        } catch (...) {
            logException("choosing the languages of words on the screen", std::current_exception());
        }
    }
    // A background pass has nobody waiting for it: its error is logged.
    if (outcome.error && runningDone_.empty()) logError("writing the glossaries' index files", *outcome.error);
    for (GlossariesLoaded& done : std::exchange(runningDone_, {})) {
        try {
            done(outcome.error);
        } catch (...) {
            logException("after loading the glossaries", std::current_exception());
        }
    }
    if (passQueued_ && !passRunning_) {
        passQueued_ = false;
        startPass(std::exchange(queuedDone_, {}));
    } else if (outcome.notIndexed > 0 && !passRunning_) {
        // Glossaries installed since the last start: written and opened in
        // the background while the lookups use the ones already open.
        startPass({}, PassKind::IndexBuild);
    }
    if (!glossariesLoading()) afterLastPass();
}

void FrmMain::afterLastPass() {
    for (auto& [context, then] : std::exchange(afterLoad_, {})) {
        if (!context) continue;
        try {
            then();
        } catch (...) {
            logException("after loading the glossaries", std::current_exception());
        }
    }
    if (!waitingLookup_ || glossariesLoading()) return;
    const WaitingLookup lookup = *std::exchange(waitingLookup_, std::nullopt);
    try {
        if (lookup.titleBar) writeTitleBar(lookup.foreground, lookup.word);
        else ShowTranslation(lookup.word, lookup.fromSearchBox);
    } catch (...) {
        logException("a lookup that waited for the glossaries", std::current_exception());
    }
}

void FrmMain::whenGlossariesLoaded(QObject* context, std::function<void()> then) {
    if (!glossariesLoading()) {
        then();
        return;
    }
    afterLoad_.emplace_back(QPointer<QObject>(context), std::move(then));
}

void FrmMain::showLoadingLine(const std::u16string& word, bool fromSearchBox) {
    if (!fromSearchBox) window_->searchBox()->setText(q(word));
    const QString line = labelCaption("lblLoading");
    window_->browser()->setHtmlDocument(q(page::head() + page::noResultBody(toLower(word), u(line)) + page::tail()));
}

void FrmMain::writeTitleBar(WindowId foreground, const std::u16string& word) {
    services_.platform.desktop->setWindowTitle(
        foreground, GetTitleBarTranslation(word, glossaries_, u(labelCaption("lblNoResult"))));
}

void FrmMain::ReloadLanguagePack() {
    languagePack_.LoadLanguagePack(LanguagePackFile(LanguagesFolder(services_.programFolder), settings_.language));
}

void FrmMain::applyLanguageToPopup() { SetLanguageInForm(languagePack_, *window_); }

void FrmMain::hidePopup() {
    window_->hide();
    // Away from the pointer, so that the position timer does not show it again.
    window_->moveTwips(kFarAwayTwips, kFarAwayTwips);
}

void FrmMain::openPopupForTyping() {
    ShowPopupAt(settings_.anchorX, settings_.anchorY);
    // Far from the pointer at the fixed anchor: auto-close waits until the
    // pointer has come near the pop-up once.
    autoCloseArmed_ = false;
    QCoreApplication::processEvents();
    window_->activateWindow();
    window_->searchBox()->setFocus(Qt::ShortcutFocusReason);
    // Typing replaces the word shown, it does not append to it.
    window_->searchBox()->selectAll();
}

void FrmMain::monitor_WEvent(WindowId window, int x1, int y1, int x2, int y2) {
    CaptureRequest request;
    request.Window = window;
    request.sweptText = settings_.mouseSelection == 1;
    request.X1 = x1;
    request.Y1 = y1;
    request.X2 = x2;
    request.Y2 = y2;
    // QUORVANE_TIMING=1 prints how long each trigger took to reach its page.
    static const bool timing = qEnvironmentVariableIsSet("QUORVANE_TIMING");
    QElapsedTimer elapsed;
    elapsed.start();
    try {
        if (!captureEngine_) return;
        // A word in one of our own windows is read from the widgets themselves.
        const std::optional<QString> own = ownWindowWordAt(QPoint(x1, y1));
        const std::u16string word = own ? u(*own) : captureEngine_->Capture(request).Word;
        if (settings_.titleBarMode) {
            const WindowId foreground = services_.platform.desktop->foregroundWindow();
            // While the glossaries load, the title is written once they are in.
            if (glossariesLoading()) waitingLookup_ = WaitingLookup{word, false, true, foreground};
            else writeTitleBar(foreground, word);
            return;
        }
        if (word.empty()) return;
        int x = x1, y = y1;
        if (settings_.fixedLocation) {
            x = settings_.anchorX;
            y = settings_.anchorY;
        }
        const double px = window_->twipsPerPixelX(), py = window_->twipsPerPixelY();
        const PixelRect popup{window_->leftTwips() / px, window_->topTwips() / py, window_->widthTwips() / px,
                              window_->heightTwips() / py};
        if (!(window_->isVisible() && !window_->isMinimized() && anchorNear(popup, x, y))) ShowPopupAt(x, y);
        ShowTranslation(word, false);
        if (timing)
            std::fprintf(stderr, "quorvane: capture %s %.1f ms\n", toUtf8(word).c_str(), elapsed.nsecsElapsed() / 1e6);
    } catch (...) {
        // A failed capture shows nothing; a placement already done stays.
        logException("capture", std::current_exception());
    }
}

void FrmMain::noteMissingCaptureSources() {
    if (!captureEngine_) return;
    missingSources_ = captureEngine_->missingSources();
    // Logged once here; the tray's start balloon tells the user what to install.
    if (missingSources_.accessibility)
        logError("capture", err::FileNotFound,
                 u"the accessibility bus does not answer (package at-spi2-core): words are read from the screen only");
    if (missingSources_.ocr)
        logError("capture", err::FileNotFound,
                 u"Tesseract's English data is missing (package tesseract-ocr-eng): words are read only from "
                 u"applications that expose their text");
}

void FrmMain::ShowPopupAt(int anchorX, int anchorY) {
    const ScreenSize screen = services_.platform.desktop->primaryScreenSize();
    const double width = window_->widthTwips() / window_->twipsPerPixelX();
    const double height = window_->heightTwips() / window_->twipsPerPixelY();
    const ScreenPoint topLeft = popupPosition(anchorX, anchorY, width, height, screen);
    if (!window_->isVisible()) services_.platform.desktop->keepOffTaskbar(window_->winId());
    window_->move(topLeft.x, topLeft.y);
    // Restored if the user minimized it: every way of showing it shows it.
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    window_->activateWindow();
    autoCloseArmed_ = true;
}

void FrmMain::ShowTranslation(std::u16string word, bool fromSearchBox) {
    if (glossariesLoading()) {
        // Looked up once the set is in; a later word replaces this one.
        showLoadingLine(word, fromSearchBox);
        waitingLookup_ = WaitingLookup{std::move(word), fromSearchBox};
        return;
    }
    PopupResultView view(*window_);
    PageEnvironment environment{services_.platform.isOnline, [this] { return languageCode_; }};
    qv::ShowTranslation(word, fromSearchBox, glossaries_, view, environment);
    if (timingMarksOn()) timingMark("answered " + toUtf8(word));
}

void FrmMain::txtSearch_Enter(const QString& text) { ShowTranslation(u(text), true); }

void FrmMain::keyStep(const char* what, const std::function<void()>& step) {
    // Each key is handled on its own: one failing key never stops the others.
    try {
        step();
    } catch (...) {
        logException(what, std::current_exception());
    }
}

void FrmMain::KeyStrokeTimer_Timer() {
    KeyState& keys = *services_.platform.keyState;
    // The keys latch presses until asked: asking every tick forgets the
    // presses made while the pop-up was hidden (they were meant for others).
    const bool visible = window_->isVisible();
    keyStep("F12 key", [&] {
        if (keys.pressed(vk::F12) && visible) speak(false);
    });
    keyStep("F10 key", [&] {
        if (keys.pressed(vk::F10)) openPopupForTyping();
    });
    keyStep("Esc key", [&] {
        if (keys.pressed(vk::Escape)) hidePopup();
    });
    keyStep("resize keys", [&] {
        const bool control = keys.pressed(vk::Control);
        const bool add = keys.pressed(vk::Add);
        const bool subtract = keys.pressed(vk::Subtract);
        if (visible && window_->isVisible() && control) {
            TwipsSize size{static_cast<double>(window_->widthTwips()), static_cast<double>(window_->heightTwips())};
            if (add)
                size = grownByKey(size, window_->twipsPerPixelX(),
                                  services_.platform.desktop->primaryScreenSize().width);
            if (subtract) size = shrunkByKey(size);
            if (size.width != window_->widthTwips() || size.height != window_->heightTwips())
                window_->setSizeTwips(static_cast<int>(size.width), static_cast<int>(size.height));
        }
    });
}

void FrmMain::PositionTimer_Timer() {
    if (window_->isMinimized()) return;
    const double px = window_->twipsPerPixelX(), py = window_->twipsPerPixelY();
    const PixelRect popup{window_->leftTwips() / px, window_->topTwips() / py, window_->widthTwips() / px,
                          window_->heightTwips() / py};
    const bool far = pointerFarFrom(popup, services_.platform.desktop->pointerPosition());
    if (!autoCloseArmed_) {
        // Opened away from the pointer (F10, the tray): closes only after
        // the pointer has once come near it.
        if (far) return;
        autoCloseArmed_ = true;
    }
    if (far && !window_->moveInProgress()) {
        if (window_->isVisible()) window_->hide();
        window_->moveTwips(kFarAwayTwips, kFarAwayTwips);
    } else if (!window_->isVisible()) {
        window_->show();
    }
}

void FrmMain::ImgExit_Click() {
    // Auto-close stays off until the settings are read again.
    positionTimer_.stop();
    window_->hide();
}

void FrmMain::imgVoice_Click() { speak(true); }

void FrmMain::speak(bool fromButton) {
    if (!voice_) return;
    auto page = speakSearchBox(*voice_, settings_.voiceIndex, u(window_->searchBox()->text()), speakFlags_,
                               fromButton ? SpeechRequester::SpeakButton : SpeechRequester::F12Key);
    // The notice goes above the translation, which stays readable.
    if (page) window_->browser()->setHtmlDocument(q(withSpeechNotice(u(window_->browser()->htmlDocument()))));
}

void FrmMain::Browser_RightButton() {
    QList<QPair<QString, int>> entries;
    entries.append({labelCaption("lblPrint"), 0});
    entries.append({QString(), ResultBrowser::kSeparatorState});
    entries.append({labelCaption("lblOptions"), 0});
    entries.append({labelCaption("lblGlossary"), 0});
    entries.append({QString(), ResultBrowser::kSeparatorState});
    entries.append({labelCaption(captureEnabled_ ? "lblDisable" : "lblEnable"), 0});
    window_->browser()->setContextMenuEntries(entries);
}

void FrmMain::Browser_MenuAction(int index) {
    switch (index) {
        case 0:
            if (services_.printPage) services_.printPage();
            break;
        case 2:
            if (services_.showOptions) services_.showOptions();
            break;
        case 3:
            if (services_.showGlossaries) services_.showGlossaries();
            break;
        case 5:
            setCaptureEnabled(!captureEnabled_);
            break;
        default:
            break;
    }
}

void FrmMain::setCaptureEnabled(bool enabled) {
    if (!monitor_) return;
    try {
        if (enabled) monitor_->Start(settings_.hookKey, settings_.hookMouse);
        else monitor_->Stop();
    } catch (...) {
        // Typically the trigger held by another program: capture stays as it was.
        const Error error = asError(std::current_exception());
        logError(enabled ? "switching capture on" : "switching capture off", error);
        showError(error);
        return;
    }
    captureEnabled_ = enabled;
    if (tray_) tray_->captureStateChanged(enabled);
    emit captureToggled(enabled);
}

void FrmMain::stopMonitor() {
    if (monitor_) monitor_->Stop();
}

QString FrmMain::labelCaption(const char* name) const { return window_->caption(name); }

void FrmMain::runUnloadStep(const std::function<void()>& step) {
    // A failing step is reported and tried again, a bounded number of times,
    // so that it can never keep the program from ending.
    for (int attempt = 0; attempt < kUnloadAttempts; ++attempt) {
        try {
            step();
            return;
        } catch (...) {
            const Error error = asError(std::current_exception());
            logError("ending the program", error);
            services_.messages->show(MessageBoxes::Icon::Information, QStringLiteral("Advisory"),
                                     q(advisoryText(error.number(), error.description())));
        }
    }
}

void FrmMain::Unload() {
    if (unloading_) return;
    unloading_ = true;
    keyStrokeTimer_.stop();
    positionTimer_.stop();
    // A monitor that loading never created has nothing to stop.
    runUnloadStep([this] {
        if (monitor_) monitor_->Stop();
    });
    runUnloadStep([this] {
        if (tray_) tray_->RemoveIcon();
    });
    window_->hide();
    if (services_.endProgram) services_.endProgram();
}

}  // namespace qv
