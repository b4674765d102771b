// The glossary manager frmGlossary: the installed glossaries in lookup order,
// moved up and down or removed with buttons, and saved back to the map file
// dbMap.mp, after which the glossaries are loaded again. Not modal, and on
// top of other windows (the stay-on-top pop-up included); closing it unloads
// it, so the next opening lists the glossaries afresh. Closing it with a
// change not yet applied asks first whether to apply it. "Add Glossary" opens
// the Add window (frm_add_glossary.h).
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <memory>

#include "main/forms/frm_add_glossary.h"
#include "main/forms/message_boxes.h"
#include "main/forms/program_host.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace qv {


struct GlossaryManagerServices {
    std::shared_ptr<MessageBoxes> messages;  // a map file that cannot be written
    AddGlossaryServices add;                 // the Add window's
};

class FrmGlossary : public QDialog {
    Q_OBJECT

public:
    FrmGlossary(ProgramHost& main, GlossaryManagerServices services, QWidget* parent = nullptr);

    // Form_Load: applies the language pack (the column header and the " to "
    // that stands for "-" in titles come from it too) and lists the glossary
    // set's titles, keyed by their map entries. An empty title is not listed;
    // a repeated map entry stops the listing. Opened while the glossaries
    // load, it lists them again once they are in, and its buttons wait.
    void Load();

    void cmdUp_Click();
    void cmdDown_Click();
    void cmdRemove_Click();
    // Writes every row's key followed by "|" as the whole map file (through
    // a temporary file and a rename, so the map is never lost), disables the
    // button and loads the glossaries again (a failing load is reported once
    // it has ended; the rows stay). When the map cannot be written
    // (it is missing, or its folder is not writable) a message box says so
    // and the rows stay for another try. Returns whether the map was written.
    bool cmdApply_Click();
    // "Add Glossary": opens the Add window (or brings it to the front). A
    // glossary it installs is loaded at once and gets a row at the end.
    void cmdDownload_Click();
    // The Add window while it is open (nullptr otherwise).
    FrmAddGlossary* addWindow() const { return addWindow_; }

    // The rows in list order: their keys (map entries) and texts.
    QStringList keys() const;
    QStringList texts() const;
    QTreeWidget* list() const { return lstGLossary_; }
    // Up, Down or Remove changed the rows since the load or the last Apply.
    bool hasUnappliedChange() const { return changed_; }

signals:
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;  // Escape closes the dialog

private:
    void listGlossaries();
    // Up, Down, Remove and Apply.
    void setEditing(bool enabled);
    void moveSelected(int offset);
    bool addRow(const QString& key, const QString& text);
    QString text(const char16_t* name, const QString& fallback) const;
    // Yes applies (and closes only once the map is written), No closes
    // without applying, Cancel keeps the dialog open.
    bool mayClose();

    ProgramHost& main_;
    GlossaryManagerServices services_;
    QTreeWidget* lstGLossary_ = nullptr;
    QPushButton* cmdUp_ = nullptr;
    QPushButton* cmdDown_ = nullptr;
    QPushButton* cmdRemove_ = nullptr;
    QPushButton* cmdApply_ = nullptr;
    QPushButton* cmdDownload_ = nullptr;
    QLabel* lblOrder_ = nullptr;
    QPointer<FrmAddGlossary> addWindow_;
    bool changed_ = false;
};

}  // namespace qv
