// The tray form frmTray: a window that is never shown, owning the
// notification-area icon and its menu. Its window id is recorded in
// Config.ini ("Advanced", "LastHwnd") at every start so that the importer can
// close the running program by sending that window WM_DELETE_WINDOW; closing
// the window unloads the program like the menu's Exit.
#pragma once

#include <QIcon>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

#include "main/language/language_pack.h"
#include "main/forms/message_boxes.h"
#include "main/forms/program_host.h"
#include "main/forms/tray_form.h"
#include "main/forms/tray_icon_host.h"

class QAction;
class QLabel;
class QMenu;

namespace qv {


// What the tray form gets from outside.
struct TrayServices {
    std::unique_ptr<TrayIconHost> iconHost;            // the notification-area icon
    std::shared_ptr<MessageBoxes> messages;            // the "Advisory" boxes
    std::function<void(const QUrl&)> openUrl;          // the default handler (the help page)
    std::function<void()> showOptions;                 // frmSettings, not modal
    std::function<void()> showGlossaries;              // frmGlossary, not modal
    // Whether the start balloon also points to the Add window (a first start
    // with only the sample glossary, on a machine that has dictionaries).
    std::function<bool()> offerDictionaries;
};

class FrmTray : public QWidget, public TrayForm {
    Q_OBJECT

public:
    // The window's fixed title and role (WM_WINDOW_ROLE), by which the
    // importer recognises the window stored in LastHwnd as ours.
    static constexpr char kWindowTitle[] = "Quorvane tray";
    static constexpr char kWindowRole[] = "quorvane-tray";

    FrmTray(ProgramHost& main, TrayServices services);
    ~FrmTray() override;  // removes the icon once more

    // Form_Load: applies the language pack, records LastHwnd, adds the icon
    // with its tooltip (and balloon unless started in the background, with
    // the line "Add your dictionaries: ..." when offerDictionaries says so), sets
    // the capture item's caption and stays hidden. An error shows an
    // "Advisory" box and skips the remaining steps.
    void Load() override;
    void RemoveIcon() override;
    // The capture flag changed elsewhere (the pop-up's menu): the item's
    // caption, the icon and the tooltip follow it.
    void captureStateChanged(bool enabled) override;
    // The tooltip names the trigger read last.
    void settingsRead() override { refreshToolTip(); }

    // The icon's mouse messages: 0x203 (double click) shows the pop-up at the
    // fixed anchor with the focus in its search box; 0x205 (right button)
    // opens the menu at the pointer; anything else does nothing.
    void Form_MouseMove(int message);

    void mnuHelp_Click();
    void mnuDonate_Click();
    void mnuglossaries_Click();
    void mnuOptions_Click();
    // Switches capture off or on, exchanging the captions of mnuDisable and
    // mnuEnable and changing the icon and the tooltip (which says when
    // capture is off).
    void mnuDisable_Click();
    // Stops the monitor and unloads the form, which ends the program.
    void mnuExit_Click();
    // Form_Unload: removes the icon and unloads the pop-up window.
    void Unload();

    // Applies a language pack to the form: the menu takes the pack's
    // captions again, whatever the capture state.
    void applyLanguagePack(const LanguagePack& pack);

    QMenu* trayMenu() const { return mnuTray_; }
    QAction* action(const char* name) const;
    const TrayNotification& notification() const { return record_; }
    const QIcon& captureOnIcon() const { return onIcon_; }
    const QIcon& captureOffIcon() const { return offIcon_; }
    TrayIconHost& iconHost() { return *services_.iconHost; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void exchangeCaptions();
    void showCaptureState(bool enabled);
    // The tray text for the current template, trigger and language: while
    // capture is off, the template that says so.
    QString currentTrayText(bool captureOn) const;
    // The start balloon's lines for sources of words this desktop lacks.
    QString missingSourcesText() const;
    // Rewrites the tooltip after the settings were read again (no balloon).
    void refreshToolTip();
    void showAdvisory(std::int32_t number, const QString& description, const QString& where);
    // The installed help page, at section when not empty; a missing page is reported.
    void openHelp(const QString& section);

    ProgramHost& main_;
    TrayServices services_;
    TrayNotification record_;
    QIcon onIcon_;
    QIcon offIcon_;
    QMenu* mnuTray_ = nullptr;
    QLabel* lblNotify_ = nullptr;
    QLabel* lblNotifyOff_ = nullptr;
    QLabel* mnuEnable_ = nullptr;
    QAction* mnuDisable_ = nullptr;
    bool captionsExchanged_ = false;  // mnuDisable shows mnuEnable's caption
    bool togglingFromMenu_ = false;
    bool unloading_ = false;
    bool iconAdded_ = false;
};

}  // namespace qv
