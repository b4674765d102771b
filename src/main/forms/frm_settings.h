// The Options dialog frmSettings: shows the settings stored in Config.ini,
// writes them back on Apply or OK, makes the program read them again, and
// sets or removes the start-at-log-in entry. Not modal. OK, Cancel and the
// close button unload it, so every opening shows what Config.ini holds; Cancel
// and the close button also take back a language chosen in the list.
#pragma once

#include <QDialog>
#include <QString>
#include <QRect>
#include <functional>
#include <memory>
#include <vector>

#include "common/error.h"
#include "main/language/language_pack.h"
#include "main/platform/speech.h"
#include "main/forms/message_boxes.h"
#include "main/forms/program_host.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace qv {


// What the dialog gets from outside.
struct OptionsServices {
    std::function<std::unique_ptr<Speech>()> createVoice;  // lists the installed voices
    std::shared_ptr<MessageBoxes> messages;                // a failed settings read
    std::function<void()> enableAutoStart;
    std::function<void()> disableAutoStart;
    // Applies the reloaded language pack to the tray form.
    std::function<void(const LanguagePack&)> applyLanguageToTray;
};

// The language list's entry for a file of the Languages folder: the first
// character in upper case, the rest in lower case without any ".lpk"
// (english.lpk gives English, TURKISH.LPK gives Turkish, odd.txt gives Odd.txt).
QString languageListEntry(const QString& fileName);

class FrmSettings : public QDialog {
    Q_OBJECT

public:
    // Client area in twips.
    static constexpr int kWidthTwips = 5940;
    static constexpr int kHeightTwips = 6225;

    FrmSettings(ProgramHost& main, OptionsServices services, QWidget* parent = nullptr);
    ~FrmSettings() override;

    // Form_Load: language pack, lists, stored values, voices. A stored value
    // that is missing, not a number or not a list entry leaves its control as
    // designed; so does a voice index outside the voice list. The mouse
    // buttons and the language names show in the interface language, while
    // the lists keep the stored words ("Left", "German") as their entries' data.
    void Load();

    // Writes the controls to Config.ini (each failing write skipped), hides
    // the pop-up in title-bar mode, and reloads the language pack into this
    // dialog, the pop-up and the tray form.
    void SaveSettings();

    void cmdApply_Click();
    void cmdOk_Click();
    void cmdCancel_Click();
    void chkAutoLocation_Click();
    void cboLanguage_Click();

    // The twips-per-pixel factor of the dialog's screen (15 at 96 dpi), and
    // twips to whole pixels with it.
    double twipsPerPixel() const;
    int twipsToPixelsX(int twips) const;
    int twipsToPixelsY(int twips) const;

signals:
    // OK, Cancel or the window's close button: the owner destroys the
    // dialog, so the next opening loads it afresh.
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;  // Escape = Cancel

private:
    void buildControls();
    template <typename T>
    T* place(T* control, const char* name, int left, int top, int width, int height);
    // The texts the pack gives for list entries, then fitTexts.
    void applyLanguage();
    void translateLists();
    // Lays the controls out from the design geometry again, then lets every
    // caption fit in the current font: a control grows to its text, the ones
    // after it in its row move right, and a frame's controls move down below
    // its title when the title needs more room than designed.
    void fitTexts();
    void unload();
    void applyLocationRule();
    void apply();
    void fillLanguageList();
    void fillVoiceList();
    void readStoredValues();
    std::string configFile() const;

    void showError(const Error& error);

    ProgramHost& main_;
    OptionsServices services_;
    std::unique_ptr<Speech> voice_;
    bool loading_ = false;
    std::u16string languageAtLoad_;  // Cancel takes a language chosen in the list back
    struct DesignPlace {
        QWidget* control;
        QRect rect;  // pixels
    };
    std::vector<DesignPlace> design_;

    QGroupBox* fmGeneral_ = nullptr;
    QCheckBox* chkAutoStart_ = nullptr;
    QCheckBox* chkCloseWindow_ = nullptr;
    QCheckBox* chkTitleBarMode_ = nullptr;
    QCheckBox* chkAutoLocation_ = nullptr;
    QLabel* lblX_ = nullptr;
    QLineEdit* txtX_ = nullptr;
    QLabel* lblY_ = nullptr;
    QLineEdit* txtY_ = nullptr;
    QLabel* lblUnit_ = nullptr;
    QLabel* lblLanguage_ = nullptr;
    QComboBox* cboLanguage_ = nullptr;
    QGroupBox* fmCapture_ = nullptr;
    QLabel* lblKey_ = nullptr;
    QComboBox* cboKey_ = nullptr;
    QLabel* lblMouse_ = nullptr;
    QComboBox* cboMouse_ = nullptr;
    QCheckBox* chkMouseGesture_ = nullptr;
    QGroupBox* fmVoice_ = nullptr;
    QComboBox* cmbEngineList_ = nullptr;
    QLabel* lblSpeed_ = nullptr;
    QSlider* sldSpeed_ = nullptr;
    QPushButton* cmdOk_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QPushButton* cmdApply_ = nullptr;
};

}  // namespace qv
