// The program's central object: the pop-up window frmMain with its settings,
// input monitor, capture engine, voice, timers and glossary set. It loads
// hidden at start, shows translations at capture triggers and keys, and ends
// the program when it unloads.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/error.h"
#include "main/app/glossary_loader.h"
#include "main/glossary/glossary_set.h"
#include "main/glossary/load_glossaries.h"
#include "main/language/language_pack.h"
#include "main/forms/message_boxes.h"
#include "main/forms/program_host.h"
#include "main/forms/tray_form.h"
#include "main/platform/platform.h"
#include "main/settings/settings_state.h"

namespace qv {

class PopupWindow;
class FrmMain;

// Everything frmMain gets from outside: the platform, the program's folders
// and the other forms.
struct FrmMainServices {
    Platform platform;
    DeciphererFactory createCipher;
    // Makes the keystream for loading passes in place of the cipher object's
    // own view (none given: the cipher's, when it offers one).
    KeystreamFactory createKeystream;
    std::shared_ptr<MessageBoxes> messages;
    std::function<std::unique_ptr<TrayForm>(FrmMain&)> createTray;
    std::function<void()> showOptions;
    std::function<void()> showGlossaries;
    std::function<void()> showAddGlossary;    // the no-glossary page's link: the window that adds glossaries
    std::function<void()> printPage;          // prints the result page with a print dialog
    std::function<void()> endProgram;         // ends the process
    // Where loading passes run; a ThreadGlossaryLoader when not given.
    std::function<std::unique_ptr<GlossaryLoader>()> createGlossaryLoader;
    std::u16string programFolder;             // Languages/ lies beside it
    std::string dataFolder;                   // ends in "/"
    bool backgroundStart = false;
    int firstStartVoiceIndex = 0;             // the voice a first start's settings speak with
};

class FrmMain : public QObject, public ProgramHost, public TriggerListener {
    Q_OBJECT

public:
    explicit FrmMain(FrmMainServices services);
    ~FrmMain() override;

    // The loading sequence; an error shows "<description> Err No:<number>"
    // titled "Quorvane" and skips the rest. The window stays hidden. The
    // glossaries load away from the user-interface thread: Load returns with
    // the tray and capture working, and the last steps (an error of loading
    // shown as above, else the empty page) follow once the set is in.
    void Load();
    // Unloads: stops the monitor, removes the tray icon, ends the program.
    void Unload() override;

    void ReadSettings() override;
    // Starts watching the trigger again (nothing when loading made no monitor).
    void RestartMonitor() override;

    // Handlers.
    void monitor_WEvent(WindowId window, int x1, int y1, int x2, int y2);
    void WEvent(WindowId window, int x1, int y1, int x2, int y2) override { monitor_WEvent(window, x1, y1, x2, y2); }
    void KeyStrokeTimer_Timer();
    void PositionTimer_Timer();
    void txtSearch_Enter(const QString& text);
    void ImgExit_Click();
    void imgVoice_Click();
    void Browser_RightButton();
    void Browser_MenuAction(int index);

    // Places the pop-up beside the anchor (pixels), topmost, and shows it.
    void ShowPopupAt(int anchorX, int anchorY);
    void ShowTranslation(std::u16string word, bool fromSearchBox);
    // Turns capture off (stopping the monitor) or on (starting it). A trigger
    // that cannot be watched is logged and shown, and capture stays as it was.
    void setCaptureEnabled(bool enabled) override;
    void stopMonitor() override;

    // Loads the glossaries again (after the glossary manager changed the
    // map). Lookups asked for meanwhile wait for the new set: the pop-up says
    // "Loading glossaries…" and the last word asked for is looked up once the
    // last pass is in.
    void LoadGlossaries(GlossariesLoaded done) override;
    void LoadGlossaries() { LoadGlossaries(GlossariesLoaded()); }
    bool glossariesLoading() const override {
        return passQueued_ || (passRunning_ && runningKind_ != PassKind::IndexBuild);
    }
    void whenGlossariesLoaded(QObject* context, std::function<void()> then) override;

    // Sets the current interface language name (the Options dialog's
    // language list does so at once, before its settings are saved).
    void setLanguageName(std::u16string name) override { settings_.language = std::move(name); }
    // Loads the pack of the current interface language into the program's
    // language pack, replacing it; raises qv::Error when the file cannot be
    // read. Applying it to the forms is the caller's part.
    void ReloadLanguagePack() override;
    void applyLanguageToPopup() override;
    // F10 and the tray's double click: the pop-up at the fixed anchor with
    // the focus in its search box.
    void openPopupForTyping() override;
    void hidePopup() override;

    PopupWindow& window() { return *window_; }
    const FrmMainServices& services() const { return services_; }
    // The data folder Load will use.
    const std::string& dataFolderToLoad() const { return services_.dataFolder; }
    void setFirstStartVoiceIndex(int index) { services_.firstStartVoiceIndex = index; }
    const SettingsState& settings() const override { return settings_; }
    bool captureEnabled() const override { return captureEnabled_; }
    MissingCaptureSources missingCaptureSources() const override { return missingSources_; }
    bool backgroundStart() const override { return services_.backgroundStart; }
    const GlossarySet& glossaries() const override { return glossaries_; }
    const LanguagePack& languagePack() const override { return languagePack_; }
    InputMonitor* monitor() { return monitor_.get(); }
    Speech* voice() { return voice_.get(); }
    TrayForm* tray() { return tray_.get(); }
    bool positionTimerActive() const { return positionTimer_.isActive(); }
    const std::string& dataFolder() const override { return dataFolder_; }
    const std::u16string& languageCode() const { return languageCode_; }
    const std::u16string& programFolder() const override { return services_.programFolder; }
    // Shows an error where the user acted: "<description> Err No:<number>".
    void showError(const Error& error);

signals:
    void captureToggled(bool enabled);
    // After every ReadSettings, also one that stopped at an error.
    void settingsRead();

private:
    void noteMissingCaptureSources();
    // A lookup asked for while the glossaries load: the word, and where its
    // answer goes (the pop-up, or the title of the window that was in front).
    struct WaitingLookup {
        std::u16string word;
        bool fromSearchBox = false;
        bool titleBar = false;
        WindowId foreground = 0;
    };

    // Load: the whole pass (indexes written where missing). OpenOnly: the
    // start's first pass, which opens the indexed glossaries at once and
    // leaves the others to an IndexBuild pass; lookups do not wait for that
    // one, they search the set in place meanwhile.
    enum class PassKind { Load, OpenOnly, IndexBuild };
    void startPass(std::vector<GlossariesLoaded> done, PassKind kind = PassKind::Load);
    void passEnded(LoadedGlossaries outcome);
    void afterLastPass();
    void finishLoading(const std::optional<Error>& error);
    void showLoadingLine(const std::u16string& word, bool fromSearchBox);
    void writeTitleBar(WindowId foreground, const std::u16string& word);
    void applySettingsEffects(bool firstStartSettings);
    void announceSettingsRead();
    void speak(bool fromButton);
    void runUnloadStep(const std::function<void()>& step);
    void keyStep(const char* what, const std::function<void()>& step);
    QString labelCaption(const char* name) const;

    FrmMainServices services_;
    std::unique_ptr<PopupWindow> window_;
    std::unique_ptr<Speech> voice_;
    std::unique_ptr<InputMonitor> monitor_;
    std::unique_ptr<CaptureEngine> captureEngine_;
    MissingCaptureSources missingSources_;
    std::unique_ptr<TrayForm> tray_;
    SettingsState settings_;
    LanguagePack languagePack_;
    GlossarySet glossaries_;
    std::string dataFolder_;
    std::u16string languageCode_;
    int speakFlags_ = 0;
    bool captureEnabled_ = false;
    bool unloading_ = false;
    bool autoCloseArmed_ = true;  // false while a pop-up opened away from the pointer waits for it
    QTimer keyStrokeTimer_;
    QTimer positionTimer_;
    // Loading passes: one runs at a time; asks meanwhile share the next one.
    bool passRunning_ = false;
    bool passQueued_ = false;
    PassKind runningKind_ = PassKind::Load;
    std::vector<GlossariesLoaded> runningDone_;
    std::vector<GlossariesLoaded> queuedDone_;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> afterLoad_;
    std::optional<WaitingLookup> waitingLookup_;
    // Last: destroyed first, it waits for a running pass and drops its outcome.
    std::unique_ptr<GlossaryLoader> loader_;
};

}  // namespace qv
