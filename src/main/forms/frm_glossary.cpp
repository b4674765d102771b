/*
 * Lists the glossary set's titles in one column, each row carrying its map entry as hidden data,
 * and lets Up, Down and Remove reorder or drop rows while `changed_` records that the list differs
 * from the map. Apply writes the rows' keys, in order, over the map file and asks the host to load
 * the glossaries again. Closing goes through `mayClose`, which may apply first, and also closes
 * the Add window it opened. The Add window's `installed` signal appends a row for each new
 * glossary.
 */
#include "main/forms/frm_glossary.h"

#include <QCloseEvent>
#include <algorithm>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/error.h"
#include "common/error_report.h"
#include "common/files.h"
#include "common/html_text.h"
#include "common/text.h"
#include "main/language/qt/qt_text.h"
#include "main/language/qt/set_language_in_form.h"
#include "main/forms/pack_text.h"

namespace qv {

namespace {

// Each row's map entry is kept under this role, apart from the shown text, which the " to "
// replacement changes.
constexpr int kKeyRole = Qt::UserRole;
// The row counter of the listing is 16 bits wide: it stops there.
constexpr std::size_t kMaxListedIndex = 32767;

// Auto-default is off, so a focused button does not become the dialog's default and Enter does not
// press it.
QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// The captions set here are English defaults; `Load` replaces them from the language pack.
FrmGlossary::FrmGlossary(ProgramHost& main, GlossaryManagerServices services, QWidget* parent)
    : QDialog(parent), main_(main), services_(std::move(services)) {
    setObjectName(QStringLiteral("frmGlossary"));
    setWindowTitle(QStringLiteral("Glossaries..."));
    // On top like the Options dialog: opened from the stay-on-top pop-up's
    // menu, it must not open behind the pop-up.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);

    // A flat one-column list without an expander indent, one row selected at a time.
    lstGLossary_ = new QTreeWidget(this);
    lstGLossary_->setObjectName(QStringLiteral("lstGLossary"));
    lstGLossary_->setColumnCount(1);
    lstGLossary_->setHeaderLabels({QStringLiteral("Glossary Title")});
    lstGLossary_->setRootIsDecorated(false);
    lstGLossary_->setSelectionMode(QAbstractItemView::SingleSelection);
    lstGLossary_->setDragEnabled(false);

    cmdUp_ = button(this, "cmdUp", QStringLiteral("&Up"));
    cmdDown_ = button(this, "cmdDown", QStringLiteral("&Down"));
    cmdRemove_ = button(this, "cmdRemove", QStringLiteral("&Remove"));
    cmdApply_ = button(this, "cmdApply", QStringLiteral("&Apply Changes"));
    cmdDownload_ = button(this, "cmdDownload", QStringLiteral("Add &Glossary"));
    lblOrder_ = new QLabel(QStringLiteral("You can drag and drop the glossary line to put in order glossaries"), this);
    lblOrder_->setObjectName(QStringLiteral("lblOrder"));
    lblOrder_->setWordWrap(true);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdUp_, cmdDown_, cmdRemove_}) buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton* b : {cmdApply_, cmdDownload_}) buttons->addWidget(b);
    auto* row = new QHBoxLayout;
    row->addWidget(lstGLossary_, 1);
    row->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row, 1);
    layout->addWidget(lblOrder_);
    resize(440, 300);

    connect(cmdUp_, &QPushButton::clicked, this, &FrmGlossary::cmdUp_Click);
    connect(cmdDown_, &QPushButton::clicked, this, &FrmGlossary::cmdDown_Click);
    connect(cmdRemove_, &QPushButton::clicked, this, &FrmGlossary::cmdRemove_Click);
    connect(cmdApply_, &QPushButton::clicked, this, &FrmGlossary::cmdApply_Click);
    connect(cmdDownload_, &QPushButton::clicked, this, &FrmGlossary::cmdDownload_Click);
}

// Scans every row for the key, so adding is linear in the row count; a key already present leaves
// the list unchanged and returns false.
bool FrmGlossary::addRow(const QString& key, const QString& text) {
    for (int i = 0; i < lstGLossary_->topLevelItemCount(); ++i)
        if (lstGLossary_->topLevelItem(i)->data(0, kKeyRole).toString() == key) return false;
    auto* item = new QTreeWidgetItem(lstGLossary_, {text});
    item->setData(0, kKeyRole, key);
    return true;
}

// Looks `name` up in the pack's frmGlossary section, with `fallback` used as the default text.
QString FrmGlossary::text(const char16_t* name, const QString& fallback) const {
    return packText(main_.languagePack(), u"frmGlossary", name, fallback);
}

// The header label is set again after `SetLanguageInForm` because it lives in the tree's header,
// not in a widget of its own.
void FrmGlossary::Load() {
    SetLanguageInForm(main_.languagePack(), *this);
    lstGLossary_->setHeaderLabels({text(u"lstGLossary", QStringLiteral("Glossary Title"))});
    listGlossaries();
    if (main_.glossariesLoading()) {
        // The rows would show a set about to be replaced: they are listed
        // again from the new one, and nothing is edited or saved before.
        setEditing(false);
        // The rows are cleared before relisting: otherwise `addRow` would reject the first key
        // already shown and end the new listing at once.
        main_.whenGlossariesLoaded(this, [this] {
            lstGLossary_->clear();
            listGlossaries();
            setEditing(true);
        });
    }
}

// Walks titles and map entries by the same index, so title i belongs to map entry i.
void FrmGlossary::listGlossaries() {
    const QString to = text(u"lblTo", QStringLiteral(" to "));
    const GlossarySet& set = main_.glossaries();
    // At most 32768 titles are looked at (indices 0 to 32767).
    for (std::size_t i = 0; i < set.titles.size() && i <= kMaxListedIndex; ++i) {
        if (set.titles[i].empty()) continue;
        // A title past the end of the map entries ends the listing, as no key exists for it or any
        // later one.
        if (i >= set.mapEntries.size()) break;
        // A title is HTML for the page (a converted one writes "&" as "&amp;"): the list shows its text.
        QString title = QString::fromStdU16String(htmlToLine(set.titles[i], u" "));
        // For example "English-German" is shown as "English to German" with the default " to ".
        title.replace(QLatin1Char('-'), to);
        // The list keeps its keys unique: a repeated entry ends the listing.
        if (!addRow(QString::fromStdU16String(set.mapEntries[i]), title)) break;
    }
}

// Add Glossary is not in this set and stays usable while the glossaries load.
void FrmGlossary::setEditing(bool enabled) {
    for (QPushButton* b : {cmdUp_, cmdDown_, cmdRemove_, cmdApply_}) b->setEnabled(enabled);
}

// Works only on a row that is both current and selected; a current row without a selection does
// nothing.
void FrmGlossary::moveSelected(int offset) {
    QTreeWidgetItem* selected = lstGLossary_->currentItem();
    if (selected == nullptr || !selected->isSelected()) return;
    const int from = lstGLossary_->indexOfTopLevelItem(selected);
    const int to = from + offset;
    if (to < 0 || to >= lstGLossary_->topLevelItemCount()) {
        lstGLossary_->setFocus();  // already first (Up) or last (Down)
        return;
    }
    // The row is taken out before it is put back, so `to` is its final index in both directions:
    // row 2 moved up is taken from 2 and inserted at 1.
    QTreeWidgetItem* row = lstGLossary_->takeTopLevelItem(from);
    lstGLossary_->insertTopLevelItem(to, row);
    lstGLossary_->setCurrentItem(row);
    row->setSelected(true);
    lstGLossary_->setFocus();
    cmdApply_->setEnabled(true);
    changed_ = true;
}

void FrmGlossary::cmdUp_Click() { moveSelected(-1); }
void FrmGlossary::cmdDown_Click() { moveSelected(+1); }

// After a removal the row that took its place is selected, or the new last row: removing row 2 of
// 3 leaves 2 rows and selects row 1 (min(2, 1)).
void FrmGlossary::cmdRemove_Click() {
    QTreeWidgetItem* selected = lstGLossary_->currentItem();
    if (selected != nullptr && selected->isSelected()) {
        const int at = lstGLossary_->indexOfTopLevelItem(selected);
        delete lstGLossary_->takeTopLevelItem(at);
        changed_ = true;
        const int count = lstGLossary_->topLevelItemCount();
        if (count > 0) {
            QTreeWidgetItem* next = lstGLossary_->topLevelItem(std::min(at, count - 1));
            lstGLossary_->setCurrentItem(next);
            next->setSelected(true);
        }
        lstGLossary_->setFocus();
    }
    cmdApply_->setEnabled(true);
}

// Writes the list as it is, even when it is empty, which gives an empty map file.
bool FrmGlossary::cmdApply_Click() {
    const std::string path = main_.dataFolder() + "dbMap.mp";
    QString map;
    // Keys "a" and "b" give the text "a|b|".
    for (const QString& key : keys()) map += key + QLatin1Char('|');
    try {
        // The map is replaced, never created: a missing map was removed on purpose.
        if (!fileExists(path)) qv::raise(err::FileNotFound);
        writeFileAtomic(path, toUtf8(map.toStdU16String()));
    } catch (const Error& e) {
        logError("saving the glossary order to " + path, e);
        if (services_.messages)
            services_.messages->show(MessageBoxes::Icon::Warning, QStringLiteral("Quorvane"),
                                     text(u"lblNotSaved", QStringLiteral("The glossary order could not be saved to")) +
                                         QLatin1Char(' ') + QString::fromStdString(path) + QStringLiteral(".\n\n") +
                                         QString::fromStdU16String(errNoText(e)));
        return false;
    }
    // Only a written map clears the change flag and disables Apply; a failure keeps both for
    // another try.
    cmdApply_->setEnabled(false);
    changed_ = false;
    // The callback captures the message service, not `this`, so it does not use the dialog when
    // the load ends.
    main_.LoadGlossaries([messages = services_.messages](const std::optional<Error>& error) {
        if (!error) return;
        // The set keeps what loaded; the dialog's rows stay as they are.
        logError("loading the glossaries", *error);
        if (messages) messages->show(MessageBoxes::Icon::Critical, QStringLiteral("Quorvane"), q(errNoText(*error)));
    });
    return true;
}

// At most one Add window exists at a time; a second click only brings it forward.
void FrmGlossary::cmdDownload_Click() {
    if (!addWindow_) {
        auto* window = new FrmAddGlossary(main_, services_.add, this);
        // With delete-on-close the window is destroyed when it closes, and the `QPointer` then
        // reads null, so the next click creates a fresh one.
        window->setAttribute(Qt::WA_DeleteOnClose);
        addWindow_ = window;
        // A key already listed is not added again, as `addRow` rejects it.
        connect(window, &FrmAddGlossary::installed, this, [this](const QString& key, const QString& title) {
            // The set was loaded again with the new map; the rows keep any
            // change not applied yet, and the new glossary comes last, as in the map.
            QString shown = title;
            shown.replace(QLatin1Char('-'), text(u"lblTo", QStringLiteral(" to ")));
            addRow(key, shown);
        });
        window->Load();
    }
    addWindow_->show();
    addWindow_->raise();
    addWindow_->activateWindow();
}

// The map entries in list order, as `cmdApply_Click` writes them.
QStringList FrmGlossary::keys() const {
    QStringList result;
    for (int i = 0; i < lstGLossary_->topLevelItemCount(); ++i)
        result << lstGLossary_->topLevelItem(i)->data(0, kKeyRole).toString();
    return result;
}

QStringList FrmGlossary::texts() const {
    QStringList result;
    for (int i = 0; i < lstGLossary_->topLevelItemCount(); ++i) result << lstGLossary_->topLevelItem(i)->text(0);
    return result;
}

// An unchanged list closes without asking.
bool FrmGlossary::mayClose() {
    if (!changed_) return true;
    MessageBoxes::Question question;
    question.title = windowTitle();
    question.text = text(u"lblApplyQuestion", QStringLiteral("The order of the glossaries was changed. Apply the changes?"));
    question.yes = text(u"lblYes", QStringLiteral("&Yes"));
    question.no = text(u"lblNo", QStringLiteral("&No"));
    question.cancel = text(u"lblCancel", QStringLiteral("Cancel"));
    // Without a message service the answer is Cancel, so a list with an unapplied change keeps the
    // dialog open.
    const auto answer = services_.messages ? services_.messages->ask(question) : MessageBoxes::Answer::Cancel;
    switch (answer) {
        case MessageBoxes::Answer::Yes: return cmdApply_Click();  // a map not written keeps the dialog open
        case MessageBoxes::Answer::No: return true;
        case MessageBoxes::Answer::Cancel: break;
    }
    return false;
}

// Every close, including Escape through `reject`, passes through here, so `mayClose` can stop it
// by ignoring the event.
void FrmGlossary::closeEvent(QCloseEvent* event) {
    if (!mayClose()) {
        event->ignore();
        return;
    }
    if (addWindow_) addWindow_->close();  // its install, if one runs, ends first
    event->accept();
    hide();
    emit unloaded();
}

// Routes Escape through `close()` and `closeEvent`, rather than letting `QDialog` hide the window
// without asking.
void FrmGlossary::reject() { close(); }

}  // namespace qv
