/*
 * Dialog that lists the dictionaries convert::findDictionaries finds in the configured folders and
 * installs one of them, or a chosen file, as a glossary of the data folder. Load() scans, fills
 * the list and marks rows whose glossary file the map already names. An install runs the reader
 * and installGlossary on worker_; progress and the outcome come back to the UI thread through
 * queued calls, the outcome through pending_ under pendingMutex_, so that finishPending() handles
 * it once, whether from the queued call or from closeEvent. install() refuses while an install
 * runs, so at most one runs.
 */
#include "main/forms/frm_add_glossary.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "common/codepage.h"
#include "common/error.h"
#include "common/error_report.h"
#include "common/html_text.h"
#include "common/text.h"
#include "convert/convert_error.h"
#include "import/import_source.h"
#include "import/map_entry.h"
#include "main/glossary/map_file.h"
#include "main/language/qt/qt_text.h"
#include "main/language/qt/set_language_in_form.h"
#include "main/forms/pack_text.h"

namespace qv {

namespace {

// Column order of lstDictionaries_; the header labels set in Load() follow it.
enum Column { NameColumn, EntriesColumn, SizeColumn, StatusColumn };

// Debian packages a machine without dictionaries can install; the commands
// are the same in every language.
constexpr const char* kSuggestedPackages[] = {"dict-freedict-eng-deu", "dict-freedict-eng-fra",
                                              "dict-freedict-deu-eng", "dict-wn"};

// Not auto-default, so Enter does not press whichever button has focus.
QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QLabel* label(QWidget* parent, const char* name, const QString& caption) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    // Dictionary names and messages come from the dictionaries' own files;
    // markup in them is shown as it is, never drawn.
    l->setTextFormat(Qt::PlainText);
    return l;
}

// A tool tip showing text as it is: a tool tip would draw anything that
// looks like markup (a dictionary named "<img src=...>"), so it is escaped.
QString plainToolTip(const QString& text) {
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

// The map entry a glossary file is listed under, without the "|".
QString mapKeyFor(const std::string& glossaryFileName) {
    // Example: "x.glossary" gives "data\x.glossary", the form in which markInstalled compares map
    // entries.
    return QStringLiteral("data\\") + QString::fromStdString(glossaryFileName);
}

}  // namespace

// What the worker thread hands back to the window.
struct FrmAddGlossary::Outcome {
    bool cancelled = false;
    // Set when the read or install threw anything but a cancellation; mapEntry and title are
    // filled only on success.
    std::optional<Error> error;
    QString mapEntry;
    QString title;
};

FrmAddGlossary::FrmAddGlossary(ProgramHost& main, AddGlossaryServices services, QWidget* parent)
    : QDialog(parent), main_(main), services_(std::move(services)) {
    setObjectName(QStringLiteral("frmAddGlossary"));
    setWindowTitle(QStringLiteral("Add Glossary"));
    // On top like the glossary manager it is opened from.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    // Defaults when the caller gives none: read with the active code page, choose with the
    // standard open dialog.
    if (!services_.readSource)
        services_.readSource = [](const std::string& path, const convert::ProgressCallback& progress,
                                  const std::atomic<bool>* cancel) {
            return importer::readImportSource(path, CodePage::active(), progress, cancel);
        };
    if (!services_.chooseFile)
        services_.chooseFile = [](QWidget* parent, const QString& title, const QString& filter) {
            return QFileDialog::getOpenFileName(parent, title, QString(), filter);
        };

    lblFound_ = label(this, "lblFound", QStringLiteral("Dictionaries found on this computer:"));
    lstDictionaries_ = new QTreeWidget(this);
    lstDictionaries_->setObjectName(QStringLiteral("lstDictionaries"));
    lstDictionaries_->setColumnCount(4);
    lstDictionaries_->setRootIsDecorated(false);
    lstDictionaries_->setSelectionMode(QAbstractItemView::SingleSelection);
    lstDictionaries_->header()->setStretchLastSection(false);
    lstDictionaries_->header()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    for (int column : {EntriesColumn, SizeColumn})
        lstDictionaries_->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    // The status of an unreadable dictionary carries its problem: shown in
    // part here, whole in the row's tool tip.
    lstDictionaries_->header()->setSectionResizeMode(StatusColumn, QHeaderView::Interactive);
    // Interactive with a starting width of 160, so a long problem does not widen the list.
    lstDictionaries_->header()->resizeSection(StatusColumn, 160);
    lblNothingFound_ = label(this, "lblNothingFound", QString());
    lblNothingFound_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblNothingFound_->hide();
    prgInstall_ = new QProgressBar(this);
    prgInstall_->setObjectName(QStringLiteral("prgInstall"));
    prgInstall_->setRange(0, 100);
    prgInstall_->hide();
    lblStatus_ = label(this, "lblStatus", QString());

    cmdInstall_ = button(this, "cmdInstall", QStringLiteral("&Install"));
    cmdFromFile_ = button(this, "cmdFromFile", QStringLiteral("From &file\u2026"));
    cmdCancel_ = button(this, "cmdCancel", QStringLiteral("Cancel"));
    cmdClose_ = button(this, "cmdClose", QStringLiteral("&Close"));
    // Enabled only while an install runs; setBusy switches it.
    cmdCancel_->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdInstall_);
    buttons->addWidget(cmdFromFile_);
    buttons->addStretch();
    buttons->addWidget(cmdCancel_);
    buttons->addWidget(cmdClose_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblFound_);
    layout->addWidget(lstDictionaries_, 1);
    layout->addWidget(lblNothingFound_);
    layout->addWidget(prgInstall_);
    layout->addWidget(lblStatus_);
    layout->addLayout(buttons);
    resize(560, 340);

    connect(cmdInstall_, &QPushButton::clicked, this, &FrmAddGlossary::cmdInstall_Click);
    connect(cmdFromFile_, &QPushButton::clicked, this, &FrmAddGlossary::cmdFromFile_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &FrmAddGlossary::cmdCancel_Click);
    connect(cmdClose_, &QPushButton::clicked, this, &FrmAddGlossary::close);
    // A double click installs like the button; cmdInstall_Click itself skips unreadable rows.
    connect(lstDictionaries_, &QTreeWidget::itemDoubleClicked, this, &FrmAddGlossary::cmdInstall_Click);
}

FrmAddGlossary::~FrmAddGlossary() { stopWorker(); }

QString FrmAddGlossary::text(const char16_t* name, const QString& fallback) const {
    return packText(main_.languagePack(), u"frmAddGlossary", name, fallback);
}

void FrmAddGlossary::Load() {
    SetLanguageInForm(main_.languagePack(), *this);
    lstDictionaries_->setHeaderLabels({text(u"lstDictionaries", QStringLiteral("Name")),
                                       text(u"lblEntries", QStringLiteral("Entries")),
                                       text(u"lblSize", QStringLiteral("Size")),
                                       text(u"lblState", QStringLiteral("Status"))});
    // Load() can run again: the list is cleared and found_ replaced, so rows and found_ keep the
    // same order and index.
    lstDictionaries_->clear();
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);  // each index is read to count its headwords
        found_ = convert::findDictionaries(services_.dictionaryFolders);
        QApplication::restoreOverrideCursor();
    }
    const QLocale locale;
    for (const convert::FoundDictionary& d : found_) {
        auto* row = new QTreeWidgetItem(lstDictionaries_);
        row->setText(NameColumn, q(htmlToLine(d.name, u" ")));  // the title's text, not its HTML
        row->setText(EntriesColumn, locale.toString(static_cast<qulonglong>(d.entries)));
        row->setText(SizeColumn, locale.formattedDataSize(static_cast<qint64>(d.bytes), 1));
        row->setTextAlignment(EntriesColumn, Qt::AlignRight | Qt::AlignVCenter);
        row->setTextAlignment(SizeColumn, Qt::AlignRight | Qt::AlignVCenter);
        QString tip = QString::fromStdString(d.path);
        // The tip holds the description, if any, then the path, then any problem, one per line.
        if (!d.description.empty()) tip = QString::fromStdString(d.description) + QLatin1Char('\n') + tip;
        if (!d.error.empty()) {
            // Listed so the user sees it was found and why it cannot be installed.
            const QString problem = QString::fromStdString(d.error);
            // The column is narrow: files of the dictionary's own folder by name (the tip has the paths).
            const QString folder = QFileInfo(QString::fromStdString(d.path)).path() + QLatin1Char('/');
            // Example: a problem naming a file in the dictionary's own folder shows just the
            // file's name.
            row->setText(StatusColumn, text(u"lblUnreadable", QStringLiteral("Cannot be read")) + QStringLiteral(": ") +
                                           QString(problem).replace(folder, QString()));
            tip += QLatin1Char('\n') + problem;
            // A disabled row cannot be selected or installed, and markInstalled leaves its status
            // alone.
            row->setFlags(row->flags() & ~Qt::ItemIsEnabled);
        }
        for (int column = 0; column < lstDictionaries_->columnCount(); ++column) row->setToolTip(column, plainToolTip(tip));
    }
    markInstalled();
    const bool none = found_.empty();
    lblNothingFound_->setVisible(none);
    if (none) {
        QString message = text(u"lblNothingFound", QStringLiteral("No dictd or StarDict dictionaries were found on this "
                                                                  "computer. Debian packages provide them, for example:"));
        message += QLatin1Char('\n');
        for (const char* package : kSuggestedPackages)
            message += QStringLiteral("\n    sudo apt install ") + QLatin1String(package);
        message += QStringLiteral("\n\n") + text(u"lblMorePackages", QStringLiteral("The command apt search "
                                                                                   "dict-freedict lists every language pair."));
        lblNothingFound_->setText(message);
    }
    // Selects the first readable row; if every row is unreadable none is current and Install does
    // nothing.
    for (int i = 0; i < lstDictionaries_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lstDictionaries_->topLevelItem(i);
        if (row->flags() & Qt::ItemIsEnabled) {
            lstDictionaries_->setCurrentItem(row);
            break;
        }
    }
    // Enabled whenever anything was found, even when every row is unreadable.
    cmdInstall_->setEnabled(!none);
}

bool FrmAddGlossary::isMarkedInstalled(int row) const {
    const QTreeWidgetItem* item = lstDictionaries_->topLevelItem(row);
    // Compares with the same translated text markInstalled writes, so the two must stay in step.
    return item != nullptr && item->text(StatusColumn) == text(u"lblInstalled", QStringLiteral("Installed"));
}

void FrmAddGlossary::markInstalled() {
    // Installed: its glossary file is among the entries of the map that the
    // program reads (up to the first blank one, never the text after the last "|").
    QStringList keys;
    try {
        std::vector<std::u16string> entries =
            splitMapText(readMapFile(main_.dataFolder() + "dbMap.mp", CodePage::active()));
        // Drops the last piece, the text after the last "|"; example: pieces a, b, blank, c and
        // that text give the keys a and b.
        entries.pop_back();
        for (const std::u16string& entry : entries) {
            const QString key = q(entry).trimmed();
            if (key.isEmpty()) break;
            keys << key;
        }
    } catch (const Error& e) {
        logError("reading the glossary map", e);  // then nothing counts as installed
    }
    const QString installedText = text(u"lblInstalled", QStringLiteral("Installed"));
    for (std::size_t i = 0; i < found_.size(); ++i) {
        QTreeWidgetItem* row = lstDictionaries_->topLevelItem(static_cast<int>(i));
        // Unreadable rows keep their problem as their status.
        if (row == nullptr || !found_[i].error.empty()) continue;
        const bool installed = keys.contains(mapKeyFor(found_[i].glossaryFileName));
        // A row no longer installed is cleared and unbolded, so calling this again after an
        // install refreshes every row.
        row->setText(StatusColumn, installed ? installedText : QString());
        QFont font = row->font(NameColumn);
        font.setBold(installed);
        row->setFont(NameColumn, font);
    }
}

void FrmAddGlossary::cmdInstall_Click() {
    QTreeWidgetItem* row = lstDictionaries_->currentItem();
    if (row == nullptr || !(row->flags() & Qt::ItemIsEnabled)) return;
    const int index = lstDictionaries_->indexOfTopLevelItem(row);
    // Guards against a row that found_ has no entry for.
    if (index < 0 || static_cast<std::size_t>(index) >= found_.size()) return;
    installingName_ = q(found_[index].name);
    install(found_[index].path);
}

void FrmAddGlossary::cmdFromFile_Click() {
    // No file dialog while an install runs.
    if (installing()) return;
    const QString filter = text(u"lblFileTypes", QStringLiteral("Glossaries and dictionaries")) +
                           QStringLiteral(" (*.glossary *.ifo *.index)");
    const QString path =
        services_.chooseFile(this, text(u"lblChooseFile", QStringLiteral("Choose a glossary or dictionary")), filter);
    if (path.isEmpty()) return;
    // The file's name without its folder names the install in the status line.
    installingName_ = QFileInfo(path).fileName();
    install(path.toStdString());
}

// Only sets the flag: the reader sees it through the pointer it got, and the worker checks it once
// more after the read.
void FrmAddGlossary::cmdCancel_Click() { cancel_ = true; }

void FrmAddGlossary::setBusy(bool busy) {
    lstDictionaries_->setEnabled(!busy);
    // Install stays off when nothing was found, even when idle.
    cmdInstall_->setEnabled(!busy && !found_.empty());
    cmdFromFile_->setEnabled(!busy);
    cmdCancel_->setEnabled(busy);
    prgInstall_->setVisible(busy);
}

void FrmAddGlossary::install(const std::string& path) {
    if (installing()) return;
    // With no name set, the whole path is shown.
    if (installingName_.isEmpty()) installingName_ = QString::fromStdString(path);
    cancel_ = false;
    // -1 matches no percent, so the first progress report, even 0, is posted.
    shownPercent_ = -1;
    prgInstall_->setValue(0);
    setBusy(true);
    lblStatus_->setText(text(u"lblInstalling", QStringLiteral("Converting and installing:")) + QLatin1Char(' ') +
                        installingName_);
    const std::string dataFolder = main_.dataFolder();
    // The worker gets copies of the data folder and the reader, so it uses neither services_ nor
    // main_.
    const ReadInstallSource read = services_.readSource;
    worker_ = std::thread([this, path, dataFolder, read] {
        auto outcome = std::make_shared<Outcome>();
        const convert::ProgressCallback progress = [this](std::size_t done, std::size_t total) {
            showProgress(done, total);
        };
        try {
            // The reader gets the address of cancel_ to stop early; ConvertCancelled from it or
            // from the check below marks the outcome cancelled.
            importer::GlossaryFile file = read(path, progress, &cancel_);
            // A cancel after this check no longer stops the install: the file is installed and the
            // outcome reports success.
            if (cancel_) throw convert::ConvertCancelled();
            // Written whole or not at all: the file, then the map entry.
            importer::installGlossary(file, dataFolder, CodePage::active());
            outcome->mapEntry = QStringLiteral("data\\") + q(file.name);
            outcome->title = q(htmlToLine(file.title, u" "));  // the title's text, not its HTML
        } catch (const convert::ConvertCancelled&) {
            outcome->cancelled = true;
        } catch (...) {
            // Any other exception becomes the outcome's error, so nothing escapes the thread.
            outcome->error = asError(std::current_exception());
        }
        {
            const std::lock_guard<std::mutex> lock(pendingMutex_);
            // Stored before the call is posted, so finishPending finds it whichever of its two
            // callers runs first.
            pending_ = outcome;
        }
        QMetaObject::invokeMethod(this, [this] { finishPending(); }, Qt::QueuedConnection);
    });
}

void FrmAddGlossary::showProgress(std::size_t done, std::size_t total) {
    // Called on the worker thread: only a change of the whole percent goes to the window.
    const int percent = total == 0 ? 0 : static_cast<int>(std::min<std::size_t>(100, done * 100 / total));
    // exchange stores the new percent and returns the old one, so an unchanged percent posts
    // nothing.
    if (shownPercent_.exchange(percent) == percent) return;
    // Only the queued call touches the progress bar, on the UI thread.
    QMetaObject::invokeMethod(this, [this, percent] { prgInstall_->setValue(percent); }, Qt::QueuedConnection);
}

void FrmAddGlossary::stopWorker() {
    // Tells a running read to stop, then waits for the thread; with no thread started it only sets
    // the flag.
    cancel_ = true;
    if (worker_.joinable()) worker_.join();
}

void FrmAddGlossary::finishPending() {
    std::shared_ptr<Outcome> outcome;
    {
        const std::lock_guard<std::mutex> lock(pendingMutex_);
        // Taking the outcome leaves pending_ empty, so a later call returns at once.
        outcome.swap(pending_);
    }
    if (!outcome) return;  // shown already
    // The thread has stored its outcome and is ending; joining frees worker_ for the next install.
    if (worker_.joinable()) worker_.join();
    finish(*outcome);
}

void FrmAddGlossary::finish(const Outcome& outcome) {
    setBusy(false);
    // installingName_ is read, then cleared, so the next install starts without a name.
    const QString name = installingName_;
    installingName_.clear();
    if (outcome.cancelled) {
        lblStatus_->setText(text(u"lblCancelled", QStringLiteral("Cancelled. Nothing was installed.")));
    } else if (outcome.error) {
        logError("installing " + name.toStdString(), *outcome.error);
        lblStatus_->setText(text(u"lblFailed", QStringLiteral("Not installed:")) + QLatin1Char(' ') + name +
                            QStringLiteral("\n") + q(errNoText(*outcome.error)));
    } else {
        lblStatus_->setText(text(u"lblDone", QStringLiteral("Installed and ready:")) + QLatin1Char(' ') +
                            outcome.title);
        // Reloads the set so the new glossary is usable; the QPointer leaves the status alone if
        // the window is gone when the callback runs.
        main_.LoadGlossaries([window = QPointer<FrmAddGlossary>(this)](const std::optional<Error>& error) {
            if (!error) return;
            // The glossary is installed; the set keeps what loaded.
            logError("loading the glossaries", *error);
            if (window)
                window->lblStatus_->setText(window->lblStatus_->text() + QStringLiteral("\n") + q(errNoText(*error)));
        });
        // Re-reads the map so the new glossary's row shows as installed.
        markInstalled();
        emit installed(outcome.mapEntry, outcome.title);
    }
    // Sent for every outcome; installed is sent only on success.
    emit installFinished();
}

void FrmAddGlossary::closeEvent(QCloseEvent* event) {
    // Closing cancels a conversion; its thread ends before the window goes,
    // and a glossary it installed all the same is loaded.
    stopWorker();
    // Handles an outcome the joined thread stored but whose queued call has not yet run.
    finishPending();
    event->accept();
}

// Escape goes through close(), so closeEvent stops the worker as the close button does.
void FrmAddGlossary::reject() { close(); }

}  // namespace qv
