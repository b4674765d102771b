// The forms around the pop-up window: the tray form, the Options dialog and
// the glossary manager. Creates the tray form for frmMain's start-up and
// opens the two dialogs without making them modal and in front of every
// other window: an open dialog is brought to the front; one that was closed
// (OK, Cancel or its close button) is loaded afresh.
#pragma once

#include <QList>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/platform/speech.h"
#include "main/forms/message_boxes.h"
#include "main/forms/program_host.h"
#include "main/forms/tray_form.h"
#include "main/forms/frm_settings.h"
#include "main/forms/frm_glossary.h"
#include "main/forms/frm_tray.h"

namespace qv {


struct ProgramFormsServices {
    std::shared_ptr<MessageBoxes> messages;
    std::function<void(const QUrl&)> openUrl;                       // default: QDesktopServices::openUrl
    std::function<std::unique_ptr<TrayIconHost>()> createIconHost;  // default: QtTrayIconHost
    std::function<std::unique_ptr<Speech>()> createVoice;           // the Options dialog's voice list
    std::function<void()> enableAutoStart;                          // default: EnableAutoStart
    std::function<void()> disableAutoStart;                         // default: DisableAutoStart
    // Where the Add window looks for dictionaries. Default: the folders in
    // QUORVANE_DICTIONARY_DIRS (separated by ":") when it is set, else
    // convert::dictionaryFolders.
    std::optional<std::vector<std::string>> dictionaryFolders;
    std::function<QString(QWidget*, const QString&, const QString&)> chooseFile;  // default: QFileDialog
    ReadInstallSource readSource;                                    // default: importer::readImportSource
};

class ProgramForms {
public:
    ProgramForms(ProgramHost& main, ProgramFormsServices services);
    ~ProgramForms();

    // This start made the data folder: the start balloon may point to the
    // Add window (see TrayServices::offerDictionaries).
    void setFirstStart(bool firstStart) { firstStart_ = firstStart; }

    // For FrmMainServices::createTray: the tray form, wired to these dialogs.
    std::unique_ptr<TrayForm> createTray();
    // For FrmMainServices::showOptions and showGlossaries.
    void showOptions();
    void showGlossaries();
    // The no-glossary page's link: the glossary manager with its Add window in front.
    void showAddGlossary();

    // Opens forms by name, for scripts (screenshots, end-to-end tests): a
    // comma-separated list of "options", "glossaries", "addglossary", "traymenu" (the tray
    // menu at the pointer, as the right button opens it) and "popup" (as a
    // double click on the icon does). Unknown names are ignored. The program
    // passes the environment variable QUORVANE_OPEN here once it has loaded.
    void openNamed(const QString& names);

    // The forms while they are loaded (nullptr otherwise).
    FrmTray* tray() const { return tray_; }
    FrmSettings* options() const { return options_; }
    FrmGlossary* glossaryManager() const { return glossary_; }

private:
    // A closed dialog is deleted later (it may be inside its own handler),
    // and deleted with the forms if that never happened.
    void forget(QWidget* dialog);

    ProgramHost& main_;
    ProgramFormsServices services_;
    QPointer<FrmTray> tray_;
    QPointer<FrmSettings> options_;
    QPointer<FrmGlossary> glossary_;
    QList<QPointer<QWidget>> closing_;
    bool firstStart_ = false;
};

}  // namespace qv
