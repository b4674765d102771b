// The Options dialog frmSettings: shows the settings stored in Config.ini,
// writes them back on Apply or OK, makes the program read them again, and
// sets or removes the start-at-log-in entry. Not modal; Cancel only hides it
// (keeping the edits for the next opening), OK unloads it.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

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
    // designed; so does a voice index outside the voice list.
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
    // OK or the window's close button: the owner destroys the dialog, so the
    // next opening loads it afresh.
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;  // Escape = Cancel

private:
    void buildControls();
    template <typename T>
    T* place(T* control, const char* name, int left, int top, int width, int height);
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

    QGroupBox* fmGeneral_ = nullptr;
    QCheckBox* chkAutoStart_ = nullptr;
    QCheckBox* chkCloseWindow_ = nullptr;
    QCheckBox* chkTitleBarMode_ = nullptr;
    QCheckBox* chkAutoLocation_ = nullptr;
    QLabel* lblX_ = nullptr;
    QLineEdit* txtX_ = nullptr;
    QLabel* lblY_ = nullptr;
    QLineEdit* txtY_ = nullptr;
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
