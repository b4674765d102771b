/*
 * Builds the tray form and opens the Options dialog and the glossary manager for the program,
 * wiring each to the ProgramHost and to the services given, whose unset entries the constructor
 * fills with defaults. Each dialog is created on first demand and tracked by a QPointer. When it
 * emits unloaded, its pointer is cleared so the next request loads a new one, and forget queues it
 * for deferred deletion. closing_ keeps those queued dialogs so the destructor can delete any
 * whose deferred delete never ran. openNamed maps names from a script onto the same calls.
 */
#include "main/forms/program_forms.h"

#include <QDesktopServices>
#include <cstdlib>

#include "common/codepage.h"
#include "common/error.h"
#include "common/text.h"
#include "convert/find_dictionaries.h"
#include "main/glossary/map_file.h"
#include "main/settings/data_folder_setup.h"

#include "main/settings/autostart.h"

namespace qv {

namespace {

void bringToFront(QWidget* form) {
    form->show();
    form->raise();
    form->activateWindow();
}

// The map lists the sample glossary and nothing else, as a first start writes it.
bool onlySampleInstalled(const std::string& dataFolder) {
    // Any Error while reading the map answers false.
    try {
        std::vector<std::u16string> entries = splitMapText(readMapFile(dataFolder + "dbMap.mp", CodePage::active()));
        entries.pop_back();  // the text after the last "|" is never read
        return entries.size() == 1 && entries[0] == fromUtf8(std::string("data\\") + kSampleGlossaryName);
    } catch (const Error&) {
        return false;  // no map: not the set a first start makes
    }
}

}  // namespace

ProgramForms::ProgramForms(ProgramHost& main, ProgramFormsServices services)
    : main_(main), services_(std::move(services)) {
    // Each service left empty is given its default here, so later code can call every one without
    // a null check.
    if (!services_.openUrl) services_.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    if (!services_.createIconHost)
        services_.createIconHost = [] { return std::unique_ptr<TrayIconHost>(new QtTrayIconHost()); };
    if (!services_.enableAutoStart) services_.enableAutoStart = [] { EnableAutoStart(); };
    if (!services_.disableAutoStart) services_.disableAutoStart = [] { DisableAutoStart(); };
    if (!services_.dictionaryFolders) {
        // QUORVANE_DICTIONARY_DIRS replaces the usual folders (scripts, tests).
        const QString chosen = qEnvironmentVariable("QUORVANE_DICTIONARY_DIRS");
        // A variable set to separators only, such as "::", still replaces the defaults, but with
        // an empty folder list.
        if (!chosen.isEmpty()) {
            std::vector<std::string> folders;
            for (const QString& folder : chosen.split(QLatin1Char(':'), Qt::SkipEmptyParts))
                folders.push_back(folder.toStdString());
            services_.dictionaryFolders = std::move(folders);
        } else {
            services_.dictionaryFolders = convert::dictionaryFolders([](const char* name) { return std::getenv(name); });
        }
    }
}

ProgramForms::~ProgramForms() {
    delete options_.data();
    delete glossary_.data();
    // Once a deferred delete has run, its QPointer reads null and deleting it does nothing.
    for (const QPointer<QWidget>& dialog : closing_) delete dialog.data();  // their deferred delete never ran
}

void ProgramForms::forget(QWidget* dialog) {
    // Entries whose dialogs are already gone are pruned first, so the list holds only deletions
    // still pending.
    closing_.removeAll(nullptr);
    closing_.append(dialog);
    dialog->deleteLater();
}

std::unique_ptr<TrayForm> ProgramForms::createTray() {
    TrayServices services;
    services.iconHost = services_.createIconHost();
    services.messages = services_.messages;
    services.openUrl = services_.openUrl;
    services.showOptions = [this] { showOptions(); };
    services.showGlossaries = [this] { showGlossaries(); };
    // This is evaluated at each call rather than at creation, so it follows the current map and
    // folders.
    services.offerDictionaries = [this] {
        return firstStart_ && onlySampleInstalled(main_.dataFolder()) &&
               convert::anyDictionaryIn(*services_.dictionaryFolders);
    };
    auto tray = std::make_unique<FrmTray>(main_, std::move(services));
    // The caller owns the tray. The QPointer only watches it and reads null once it is destroyed.
    tray_ = tray.get();
    return tray;
}

void ProgramForms::showOptions() {
    if (!options_) {
        OptionsServices services;
        services.createVoice = services_.createVoice;
        services.messages = services_.messages;
        services.enableAutoStart = services_.enableAutoStart;
        services.disableAutoStart = services_.disableAutoStart;
        services.applyLanguageToTray = [this](const LanguagePack& pack) {
            if (tray_) tray_->applyLanguagePack(pack);
        };
        auto* dialog = new FrmSettings(main_, std::move(services));
        options_ = dialog;
        // Forgotten at once, not only when the deferred delete runs: an
        // opening right after OK or Cancel loads afresh.
        QObject::connect(dialog, &FrmSettings::unloaded, dialog, [this, dialog] {
            // The check means only this dialog's own unload clears the pointer. The lambda has the
            // dialog as its context, so it is dropped with the dialog.
            if (options_ == dialog) options_ = nullptr;
            forget(dialog);
        });
        options_->Load();
    }
    bringToFront(options_);
}

void ProgramForms::showGlossaries() {
    if (!glossary_) {
        GlossaryManagerServices services;
        services.messages = services_.messages;
        services.add.dictionaryFolders = *services_.dictionaryFolders;
        services.add.chooseFile = services_.chooseFile;
        services.add.readSource = services_.readSource;
        auto* dialog = new FrmGlossary(main_, std::move(services));
        glossary_ = dialog;
        // The same unload handling as for the Options dialog.
        QObject::connect(dialog, &FrmGlossary::unloaded, dialog, [this, dialog] {
            if (glossary_ == dialog) glossary_ = nullptr;
            forget(dialog);
        });
        glossary_->Load();
    }
    bringToFront(glossary_);
}

void ProgramForms::showAddGlossary() {
    showGlossaries();
    // glossary_ is set here because showGlossaries has just loaded or kept the manager.
    glossary_->cmdDownload_Click();
}

}  // namespace qv

namespace qv {

void ProgramForms::openNamed(const QString& names) {
    // For example, "Options, popup" opens the Options dialog and then the pop-up. Names are
    // trimmed and lower-cased, and traymenu and popup do nothing until a tray exists.
    for (const QString& name : names.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString what = name.trimmed().toLower();
        if (what == QLatin1String("options")) showOptions();
        else if (what == QLatin1String("glossaries")) showGlossaries();
        else if (what == QLatin1String("addglossary")) showAddGlossary();
        else if (what == QLatin1String("traymenu") && tray_) tray_->Form_MouseMove(tray_message::RightButtonUp);
        else if (what == QLatin1String("popup") && tray_) tray_->Form_MouseMove(tray_message::LeftButtonDoubleClick);
    }
}

}  // namespace qv
