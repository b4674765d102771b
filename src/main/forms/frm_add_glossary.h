// The glossary manager's Add window frmAddGlossary: the dictd and StarDict
// dictionaries found on the machine with their name, entries and size, the
// installed ones marked, and "From file…" for any glossary or dictionary
// file. Installing converts in a worker thread behind a progress bar, then
// installs through the importer's steps (the file copied whole, the map
// entry added) and loads the glossaries again, so the new one is looked up
// at once. Cancel during the conversion leaves the data folder untouched.
#pragma once

#include <QDialog>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "convert/convert_dictionary.h"
#include "convert/find_dictionaries.h"
#include "import/install_glossary.h"
#include "main/forms/program_host.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace qv {

// Reads a glossary file or converts a dictionary (on the worker thread).
using ReadInstallSource = std::function<importer::GlossaryFile(
    const std::string& path, const convert::ProgressCallback& progress, const std::atomic<bool>* cancel)>;

// Failures are shown in the window's status line (and logged), not in boxes.
struct AddGlossaryServices {
    // Folders searched for dictionaries (convert::dictionaryFolders by default).
    std::vector<std::string> dictionaryFolders;
    // The file chooser: a path, or "" when the user cancelled.
    std::function<QString(QWidget* parent, const QString& title, const QString& filter)> chooseFile;
    // Default: importer::readImportSource with the active code page.
    ReadInstallSource readSource;
};

class FrmAddGlossary : public QDialog {
    Q_OBJECT

public:
    FrmAddGlossary(ProgramHost& main, AddGlossaryServices services, QWidget* parent = nullptr);
    // Cancels a running conversion and waits for its thread.
    ~FrmAddGlossary() override;

    // Applies the language pack and lists the dictionaries of the folders;
    // with none, says which Debian packages provide them.
    void Load();

    // Installs the selected dictionary.
    void cmdInstall_Click();
    // Asks for a .glossary, .ifo or .index file and installs it.
    void cmdFromFile_Click();
    // Stops a running conversion; nothing is installed.
    void cmdCancel_Click();

    // Installs the file at path (a glossary, a dictd .index or a StarDict .ifo).
    void install(const std::string& path);

    bool installing() const { return worker_.joinable(); }
    QTreeWidget* list() const { return lstDictionaries_; }
    QProgressBar* progressBar() const { return prgInstall_; }
    QLabel* statusLabel() const { return lblStatus_; }
    QLabel* nothingFoundLabel() const { return lblNothingFound_; }
    // The listed dictionaries, row by row.
    const std::vector<convert::FoundDictionary>& dictionaries() const { return found_; }
    // Whether row i is marked installed.
    bool isMarkedInstalled(int row) const;

signals:
    // A glossary was installed and the set loaded again: its map entry and title.
    void installed(const QString& mapEntry, const QString& title);
    // The install of the last install() call ended (installed, cancelled or failed).
    void installFinished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    struct Outcome;
    QString text(const char16_t* name, const QString& fallback) const;
    void markInstalled();
    void setBusy(bool busy);
    void showProgress(std::size_t done, std::size_t total);
    // Shows the outcome the worker left, if any (after its thread ended).
    void finishPending();
    void finish(const Outcome& outcome);
    void stopWorker();

    ProgramHost& main_;
    AddGlossaryServices services_;
    std::vector<convert::FoundDictionary> found_;
    QLabel* lblFound_ = nullptr;
    QTreeWidget* lstDictionaries_ = nullptr;
    QLabel* lblNothingFound_ = nullptr;
    QProgressBar* prgInstall_ = nullptr;
    QLabel* lblStatus_ = nullptr;
    QPushButton* cmdInstall_ = nullptr;
    QPushButton* cmdFromFile_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
    std::thread worker_;
    std::mutex pendingMutex_;
    std::shared_ptr<Outcome> pending_;  // the worker's outcome, not shown yet
    std::atomic<bool> cancel_{false};
    std::atomic<int> shownPercent_{-1};
    QString installingName_;
};

}  // namespace qv
