/*
 * Builds the Options dialog: every control is placed in twips, converted to pixels with the
 * screen's logical DPI, and its pixel rectangle is kept in `design_`. `Load` fills the drop-down
 * lists, applies the language pack, then sets the controls from Config.ini, while `loading_` keeps
 * the language list from switching the program's language. `applyLanguage` translates the list
 * entries and calls `fitTexts`, which starts again from the designed rectangles and widens
 * controls whose texts grew. Apply writes every value to Config.ini, reloads the language pack
 * into the forms, rereads the settings, restarts the monitor and sets auto start; Cancel puts back
 * the language held at load.
 */
#include "main/forms/frm_settings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyleOptionComboBox>
#include <algorithm>
#include <optional>

#include "common/error.h"
#include "common/error_report.h"
#include "common/numbers.h"
#include "common/text.h"
#include "main/language/languages_folder.h"
#include "main/language/qt/qt_text.h"
#include "main/language/qt/set_language_in_form.h"
#include "common/twips_geometry.h"
#include "main/settings/config_file.h"
#include "main/settings/config_keys.h"
#include "main/forms/pack_text.h"

namespace qv {

namespace {

// At 96 dots per inch this gives 15 twips per pixel.
constexpr double kTwipsPerInch = 1440.0;
const QColor kBackground(0xEC, 0xE9, 0xD8);
const QColor kDimmedLabel(0xAC, 0xA8, 0x99);

// A stored switch: a whole number 0 or 1 (a fraction rounded, halves to
// even); nothing for any other text.
std::optional<bool> storedSwitch(const std::u16string& text) {
    try {
        const std::int16_t value = textToInt16(text);
        if (value == 0) return false;
        if (value == 1) return true;
    } catch (const Error&) {
    }
    return std::nullopt;
}

// A value that is not a switch leaves the box as it was built or last set.
void setStoredSwitch(QCheckBox* box, const std::u16string& text) {
    if (const auto state = storedSwitch(text)) box->setChecked(*state);
}

// Selects the entry whose stored word is text (exact, case-sensitive);
// another text leaves the selection as it is.
void selectEntry(QComboBox* list, const std::u16string& text) {
    // Matches the stored word in the item data, not the shown text, which `translateLists` may
    // have translated.
    const int index = list->findData(q(text), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) list->setCurrentIndex(index);
}

// The stored word of the selected entry; empty when none is selected.
std::u16string storedWord(const QComboBox* list) { return u(list->currentData().toString()); }

// Each entry's data and text start as the same word; only the text is later translated.
void addEntries(QComboBox* list, std::initializer_list<const char16_t*> words) {
    for (const char16_t* word : words) list->addItem(q(word), q(word));
}

std::u16string switchText(const QCheckBox* box) { return box->isChecked() ? config::kOn : config::kOff; }

// Sets the label's text colour through its palette role.
void setTextColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// The width a drop-down list needs to show its widest entry whole.
int listWidth(const QComboBox& list) {
    // Measures every entry's text and lets the style add the frame and arrow around the widest
    // one.
    int text = 0;
    for (int i = 0; i < list.count(); ++i)
        text = std::max(text, list.fontMetrics().horizontalAdvance(list.itemText(i)));
    QStyleOptionComboBox option;
    option.initFrom(&list);
    option.editable = false;
    option.frame = true;
    const QSize contents(text, list.fontMetrics().height());
    return list.style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, &list).width();
}

}  // namespace

// Lowercases all but the first letter, drops ".lpk" and uppercases the first letter: "gERMAN.LPK"
// becomes "German". Lowercasing comes first, so an uppercase extension is removed too; an empty
// name is returned as it is.
QString languageListEntry(const QString& fileName) {
    if (fileName.isEmpty()) return fileName;
    QString rest = fileName.mid(1).toLower();
    rest.remove(QStringLiteral(".lpk"));
    return fileName.left(1).toUpper() + rest;
}

FrmSettings::FrmSettings(ProgramHost& main, OptionsServices services, QWidget* parent)
    : QDialog(parent), main_(main), services_(std::move(services)) {
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(QStringLiteral("Options"));
    // A fixed-size dialog without minimize and maximize buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The window colour is only painted because auto-fill is on.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    setPalette(palette);
    setAutoFillBackground(true);
    // The controls' sizes were laid out for an 8-point dialog font.
    QFont font = this->font();
    font.setPointSize(8);
    setFont(font);
    // The dialog's size is fixed, in pixels worked out from twips like every control.
    setFixedSize(twipsToPixelsX(kWidthTwips), twipsToPixelsY(kHeightTwips));
    buildControls();
}

FrmSettings::~FrmSettings() = default;

// Uses the horizontal DPI only.
double FrmSettings::twipsPerPixel() const { return kTwipsPerInch / logicalDpiX(); }

// Each axis uses its own DPI: at 15 twips per pixel the general frame's width of 5655 twips comes
// to about 377 pixels.
int FrmSettings::twipsToPixelsX(int twips) const { return twipsToPixels(twips, kTwipsPerInch / logicalDpiX()); }
int FrmSettings::twipsToPixelsY(int twips) const { return twipsToPixels(twips, kTwipsPerInch / logicalDpiY()); }

// Coordinates are relative to the control's parent; the pixel rectangle is recorded so `fitTexts`
// can return to it before growing.
template <typename T>
T* FrmSettings::place(T* control, const char* name, int left, int top, int width, int height) {
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(twipsToPixelsX(left), twipsToPixelsY(top), twipsToPixelsX(width), twipsToPixelsY(height));
    design_.push_back({control, control->geometry()});
    return control;
}

void FrmSettings::buildControls() {
    fmGeneral_ = place(new QGroupBox(this), "fmGeneral", 120, 40, 5655, 2850);
    chkAutoStart_ = place(new QCheckBox(QStringLiteral("Auto start application at system start up"), fmGeneral_),
                          "chkAutoStart", 135, 260, 5280, 255);
    chkCloseWindow_ = place(new QCheckBox(QStringLiteral("Auto close window on mouse left"), fmGeneral_),
                            "chkCloseWindow", 135, 590, 5400, 255);
    chkTitleBarMode_ = place(new QCheckBox(QStringLiteral("Activate title bar mode"), fmGeneral_),
                             "chkTitleBarMode", 135, 880, 4800, 315);
    chkAutoLocation_ = place(new QCheckBox(QStringLiteral("Set window location automaticly"), fmGeneral_),
                             "chkAutoLocation", 135, 1240, 5040, 255);
    lblX_ = place(new QLabel(QStringLiteral("X Point"), fmGeneral_), "lblX", 120, 1635, 465, 375);
    txtX_ = place(new QLineEdit(QStringLiteral("300"), fmGeneral_), "txtX", 705, 1725, 555, 285);
    lblY_ = place(new QLabel(QStringLiteral("Y point"), fmGeneral_), "lblY", 1470, 1635, 465, 465);
    txtY_ = place(new QLineEdit(QStringLiteral("300"), fmGeneral_), "txtY", 2010, 1725, 600, 285);
    // The boxes hold screen pixels: the point the pop-up is placed next to.
    lblUnit_ = place(new QLabel(QStringLiteral("pixels"), fmGeneral_), "lblUnit", 2700, 1725, 900, 285);
    // The labels start dimmed; `applyLocationRule` later sets their colour from the location box.
    setTextColour(lblX_, kDimmedLabel);
    setTextColour(lblY_, kDimmedLabel);
    setTextColour(lblUnit_, kDimmedLabel);
    lblLanguage_ = place(new QLabel(QStringLiteral("Language"), fmGeneral_), "lblLanguage", 180, 2355, 960, 240);
    cboLanguage_ = place(new QComboBox(fmGeneral_), "cboLanguage", 1080, 2280, 2010, 315);

    fmCapture_ = place(new QGroupBox(this), "fmCapture", 120, 2960, 5550, 1240);
    lblKey_ = place(new QLabel(QStringLiteral("Key"), fmCapture_), "lblKey", 60, 360, 555, 255);
    cboKey_ = place(new QComboBox(fmCapture_), "cboKey", 660, 315, 975, 315);
    lblMouse_ = place(new QLabel(QStringLiteral("+  Mouse"), fmCapture_), "lblMouse", 1680, 360, 735, 255);
    cboMouse_ = place(new QComboBox(fmCapture_), "cboMouse", 2440, 315, 1095, 315);
    chkMouseGesture_ = place(new QCheckBox(QStringLiteral("Allow selection with mouse gesture"), fmCapture_),
                             "chkMouseGesture", 180, 810, 5175, 255);

    fmVoice_ = place(new QGroupBox(this), "fmVoice", 120, 4260, 5550, 1290);
    cmbEngineList_ = place(new QComboBox(fmVoice_), "cmbEngineList", 240, 330, 3300, 315);
    lblSpeed_ = place(new QLabel(fmVoice_), "lblSpeed", 255, 780, 1515, 400);
    sldSpeed_ = place(new QSlider(Qt::Horizontal, fmVoice_), "sldSpeed", 1740, 720, 1455, 375);
    // Twenty-one steps from -10 to 10; `Load` sets the position from the settings' voice rate.
    sldSpeed_->setRange(-10, 10);
    sldSpeed_->setTickPosition(QSlider::TicksBelow);

    cmdOk_ = place(new QPushButton(QStringLiteral("&Ok"), this), "cmdOk", 2160, 5700, 1095, 375);
    cmdCancel_ = place(new QPushButton(QStringLiteral("&Cancel"), this), "cmdCancel", 3360, 5700, 1095, 375);
    cmdApply_ = place(new QPushButton(QStringLiteral("&Apply"), this), "cmdApply", 4560, 5700, 1095, 375);
    for (QPushButton* button : {cmdOk_, cmdCancel_, cmdApply_}) button->setAutoDefault(false);

    // `toggled` fires only when the state changes, which is why `readStoredValues` calls
    // `applyLocationRule` itself as well.
    connect(chkAutoLocation_, &QCheckBox::toggled, this, &FrmSettings::chkAutoLocation_Click);
    // Filling the list and selecting the stored entry during `Load` change the index too;
    // `loading_` keeps those changes from switching the program's language. After loading, each
    // pick switches it at once, and Cancel switches it back.
    connect(cboLanguage_, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_) cboLanguage_Click();
    });
    connect(cmdOk_, &QPushButton::clicked, this, &FrmSettings::cmdOk_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &FrmSettings::cmdCancel_Click);
    connect(cmdApply_, &QPushButton::clicked, this, &FrmSettings::cmdApply_Click);
}

std::string FrmSettings::configFile() const { return main_.dataFolder() + "Config.ini"; }

// `loading_` is set before any list is filled and cleared only at the end, so every index change
// made here is ignored.
void FrmSettings::Load() {
    loading_ = true;
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Recorded before anything can change it, for Cancel to restore.
    languageAtLoad_ = main_.settings().language;
    SetLanguageInForm(main_.languagePack(), *this);
    addEntries(cboKey_, {config::kCtrl, config::kShift, config::kAlt});
    addEntries(cboMouse_, {config::kLeft, config::kRight});
    // No key or mouse entry is selected unless Config.ini names one; an unselected list is saved
    // as an empty word.
    cboKey_->setCurrentIndex(-1);
    cboMouse_->setCurrentIndex(-1);
    fillLanguageList();
    applyLanguage();
    readStoredValues();
    sldSpeed_->setValue(main_.settings().voiceRate);
    fillVoiceList();
    loading_ = false;
}

// The names come back joined by "|"; an empty result is skipped because splitting it would give
// one empty entry.
void FrmSettings::fillLanguageList() {
    LanguagePack lister;  // no hooks: a missing folder gives an empty list, silently
    std::u16string folder = LanguagesFolder(main_.programFolder());
    const QString names = q(lister.EnumLanguagePacks(folder, u"*"));
    if (!names.isEmpty())
        for (const QString& name : names.split(QLatin1Char('|'))) {
            const QString entry = languageListEntry(name);
            // The normalised name is the entry's data as well as its text, so a stored language
            // must match that spelling, case included, to be selected.
            cboLanguage_->addItem(entry, entry);
        }
    cboLanguage_->setCurrentIndex(-1);
}

// Any value missing or not matching leaves the control's default from `buildControls` or `Load`.
void FrmSettings::readStoredValues() {
    const std::string file = configFile();
    auto read = [&file](const char16_t* section, const char16_t* key) { return ReadConfigValue(section, key, file); };
    setStoredSwitch(chkAutoStart_, read(config::kGeneral, config::kAutoStart));
    setStoredSwitch(chkTitleBarMode_, read(config::kGeneral, config::kTitleBarMode));
    setStoredSwitch(chkCloseWindow_, read(config::kGeneral, config::kAutoCloseWindow));
    selectEntry(cboLanguage_, read(config::kGeneral, config::kLanguage));
    setStoredSwitch(chkMouseGesture_, read(config::kCaptureSettings, config::kMouseSelection));
    selectEntry(cboKey_, read(config::kCaptureSettings, config::kHookKey));
    selectEntry(cboMouse_, read(config::kCaptureSettings, config::kHookMouse));
    // Any stored value other than the automatic one unticks the box.
    chkAutoLocation_->setChecked(read(config::kGeneral, config::kWindowLocation) == config::kLocationAuto);
    // Runs after the close-window switch was read, so a fixed location unticks that switch
    // whatever Config.ini holds.
    applyLocationRule();  // also when the box did not change
    const std::u16string x = read(config::kGeneral, config::kWindowLocationX);
    const std::u16string y = read(config::kGeneral, config::kWindowLocationY);
    // An empty stored coordinate keeps the text already in the box, "300" at first.
    if (!x.empty()) txtX_->setText(q(x));
    if (!y.empty()) txtY_->setText(q(y));
}

// Any exception from creating the voice service or listing voices is logged and leaves the list
// empty.
void FrmSettings::fillVoiceList() {
    try {
        voice_ = services_.createVoice ? services_.createVoice() : nullptr;
        if (voice_)
            for (const VoiceInfo& voice : voice_->voices()) cmbEngineList_->addItem(q(voice.description));
    } catch (...) {
        // No speech service: the list stays empty.
        logException("listing the voices", std::current_exception());
    }
    const int index = main_.settings().voiceIndex;
    // A stored index outside the list selects nothing, which Apply saves as "-1".
    cmbEngineList_->setCurrentIndex(index >= 0 && index < cmbEngineList_->count() ? index : -1);
}

void FrmSettings::applyLanguage() {
    translateLists();
    fitTexts();
}

// Looks up the prefix followed by the stored word and changes only the shown text; the key list is
// not translated.
void FrmSettings::translateLists() {
    const LanguagePack& pack = main_.languagePack();
    // "cboMouseLeft", "cboLanguageGerman": records no control carries.
    auto translate = [&pack](QComboBox* list, const QString& prefix) {
        for (int i = 0; i < list->count(); ++i) {
            const QString word = list->itemData(i).toString();
            list->setItemText(i, packText(pack, u"frmSettings", u(prefix + word), word));
        }
    };
    translate(cboMouse_, QStringLiteral("cboMouse"));
    translate(cboLanguage_, QStringLiteral("cboLanguage"));
}

// Restores every designed rectangle first, so fitting again after a language change starts from
// the design and not from the last growth.
void FrmSettings::fitTexts() {
    for (const DesignPlace& place : design_) place.control->setGeometry(place.rect);
    constexpr int kGap = 4;  // pixels between a grown control and the next in its row
    // Drop-down lists widen to `listWidth`; labels and buttons widen to their size hint and grow
    // in height about their middle; every other control keeps its rectangle. A hint 5 pixels
    // taller moves the top up 2 and the bottom down 3.
    auto grow = [](QWidget* control, QRect& rect) {
        control->ensurePolished();
        if (auto* list = qobject_cast<QComboBox*>(control)) {
            rect.setWidth(std::max(rect.width(), listWidth(*list)));
            return;
        }
        if (!qobject_cast<QLabel*>(control) && !qobject_cast<QAbstractButton*>(control)) return;
        const QSize hint = control->sizeHint();
        rect.setWidth(std::max(rect.width(), hint.width()));
        const int extra = hint.height() - rect.height();
        if (extra > 0) rect.adjust(0, -extra / 2, 0, extra - extra / 2);  // grows about its middle
    };

    // Below each frame's title.
    for (QGroupBox* frame : {fmGeneral_, fmCapture_, fmVoice_}) {
        frame->ensurePolished();
        int firstTop = frame->height();
        for (const DesignPlace& place : design_)
            if (place.control->parentWidget() == frame) firstTop = std::min(firstTop, place.rect.top());
        const int down = frame->contentsRect().top() - firstTop;
        if (down <= 0) continue;
        for (const DesignPlace& place : design_)
            if (place.control->parentWidget() == frame) place.control->move(place.rect.topLeft() + QPoint(0, down));
    }

    // Left to right within a row.
    const std::vector<std::vector<QWidget*>> rows = {
        {chkAutoStart_},
        {chkCloseWindow_},
        {chkTitleBarMode_},
        {chkAutoLocation_},
        {lblX_, txtX_, lblY_, txtY_, lblUnit_},
        {lblLanguage_, cboLanguage_},
        {lblKey_, cboKey_, lblMouse_, cboMouse_},
        {chkMouseGesture_},
        {cmbEngineList_},
        {lblSpeed_, sldSpeed_},
    };
    // `right` starts at -1 so the first control of a row is never pushed; a later one starting
    // within `kGap` of the previous control's right edge moves to that edge plus `kGap`.
    for (const auto& row : rows) {
        int right = -1;
        for (QWidget* control : row) {
            QRect rect = control->geometry();
            if (right >= 0 && rect.left() < right + kGap) rect.moveLeft(right + kGap);
            grow(control, rect);
            // Never past the frame's edge (a voice name can be any length).
            rect.setRight(std::min(rect.right(), control->parentWidget()->contentsRect().right()));
            control->setGeometry(rect);
            // One past the control's right edge, after clamping.
            right = rect.x() + rect.width();
        }
    }

    // The buttons keep the right edge and grow to the left.
    const int gap = cmdApply_->x() - (cmdCancel_->x() + cmdCancel_->width());
    int rightEdge = cmdApply_->x() + cmdApply_->width();
    // Worked right to left: a button that grew keeps its right edge, or the left neighbour's
    // limit, and extends leftwards, then the next button's right limit is its new left edge minus
    // the gap.
    for (QPushButton* button : {cmdApply_, cmdCancel_, cmdOk_}) {
        QRect rect = button->geometry();
        grow(button, rect);
        const int right = std::min(button->x() + rect.width(), rightEdge);
        rect.moveLeft(std::min(rect.left(), right - rect.width()));
        button->setGeometry(rect);
        rightEdge = rect.x() - gap;
    }
}

void FrmSettings::chkAutoLocation_Click() { applyLocationRule(); }

// A ticked box disables and dims the coordinate boxes and their labels.
void FrmSettings::applyLocationRule() {
    const bool automatic = chkAutoLocation_->isChecked();
    txtX_->setEnabled(!automatic);
    txtY_->setEnabled(!automatic);
    setTextColour(lblX_, automatic ? kDimmedLabel : QColor(Qt::black));
    setTextColour(lblY_, automatic ? kDimmedLabel : QColor(Qt::black));
    setTextColour(lblUnit_, automatic ? kDimmedLabel : QColor(Qt::black));
    // A pop-up at a fixed place never closes itself when the pointer leaves.
    if (!automatic) chkCloseWindow_->setChecked(false);
    chkCloseWindow_->setEnabled(automatic);
}

// An entry with no selection would give an empty name, but the handler only runs for index changes
// after loading.
void FrmSettings::cboLanguage_Click() { main_.setLanguageName(storedWord(cboLanguage_)); }

// Every value is written from the controls as they stand, the coordinates included even when their
// boxes are disabled; the slider at -3 is stored as "-3".
void FrmSettings::SaveSettings() {
    const std::string file = configFile();
    const std::pair<const char16_t*, std::pair<const char16_t*, std::u16string>> values[] = {
        {config::kGeneral,
         {config::kWindowLocation, chkAutoLocation_->isChecked() ? config::kLocationAuto : config::kLocationFixed}},
        {config::kGeneral, {config::kWindowLocationX, u(txtX_->text())}},
        {config::kGeneral, {config::kWindowLocationY, u(txtY_->text())}},
        {config::kGeneral, {config::kAutoStart, switchText(chkAutoStart_)}},
        {config::kGeneral, {config::kTitleBarMode, switchText(chkTitleBarMode_)}},
        {config::kGeneral, {config::kAutoCloseWindow, switchText(chkCloseWindow_)}},
        {config::kGeneral, {config::kLanguage, storedWord(cboLanguage_)}},
        {config::kCaptureSettings, {config::kMouseSelection, switchText(chkMouseGesture_)}},
        {config::kCaptureSettings, {config::kHookKey, storedWord(cboKey_)}},
        {config::kCaptureSettings, {config::kHookMouse, storedWord(cboMouse_)}},
        {config::kVoiceSettings, {config::kSpeedWritten, u(QString::number(sldSpeed_->value()))}},
        {config::kVoiceSettings, {config::kEngine, u(QString::number(cmbEngineList_->currentIndex()))}},
    };
    std::optional<Error> failedWrite;
    // A failing key does not stop the others; each failure is logged, and only the last is shown,
    // once, after all writes.
    for (const auto& [section, entry] : values) {
        try {
            WriteConfigValue(section, entry.first, entry.second, file);  // a failed write is skipped
        } catch (...) {
            failedWrite = asError(std::current_exception());
            logError("saving " + toUtf8(std::u16string(entry.first)) + " to " + file, *failedWrite);
        }
    }
    if (failedWrite) showError(*failedWrite);
    if (chkTitleBarMode_->isChecked()) main_.hidePopup();
    // The pack is applied to this form, the pop-up and the tray in that order; an exception at any
    // step skips the steps after it.
    try {
        main_.ReloadLanguagePack();
        SetLanguageInForm(main_.languagePack(), *this);
        applyLanguage();
        main_.applyLanguageToPopup();
        if (services_.applyLanguageToTray) services_.applyLanguageToTray(main_.languagePack());
    } catch (...) {
        // A pack that cannot be loaded leaves the forms' texts as they are.
        logException("loading the language pack", std::current_exception());
    }
}

// Without a message service nothing is shown; the callers have already logged the error.
void FrmSettings::showError(const Error& error) {
    if (services_.messages)
        services_.messages->show(MessageBoxes::Icon::Critical, QStringLiteral("Quorvane"), q(errNoText(error)));
}

// Each step runs even when an earlier one failed; each failure is logged and shown on its own.
void FrmSettings::apply() {
    SaveSettings();
    try {
        main_.ReadSettings();
    } catch (const Error& e) {
        logError("reading the settings", e);
        showError(e);
    }
    try {
        main_.RestartMonitor();
    } catch (const Error& e) {
        logError("watching the trigger", e);
        showError(e);
    }
    const bool enable = chkAutoStart_->isChecked();
    // The box picks which service runs; an absent service does nothing.
    const auto& autoStart = enable ? services_.enableAutoStart : services_.disableAutoStart;
    try {
        if (autoStart) autoStart();
    } catch (...) {
        // The box stays as ticked (it is saved); the user learns the entry is not.
        const Error error = asError(std::current_exception());
        logError(enable ? "starting with the system" : "no longer starting with the system", error);
        showError(error);
    }
    // Taken after the settings were read again, so a later Cancel returns to the applied language
    // and not to the one from the opening.
    languageAtLoad_ = main_.settings().language;  // applied: Cancel keeps it
}

void FrmSettings::cmdApply_Click() { apply(); }

// The dialog is hidden, not destroyed; `unloaded` tells the owner it has closed.
void FrmSettings::unload() {
    hide();
    emit unloaded();
}

// The dialog closes after applying even when a step reported an error.
void FrmSettings::cmdOk_Click() {
    apply();
    unload();
}

void FrmSettings::cmdCancel_Click() {
    // Nothing of a cancelled change stays: not the language chosen in the
    // list, and not the controls (the next opening reads Config.ini).
    if (main_.settings().language != languageAtLoad_) main_.setLanguageName(languageAtLoad_);
    unload();
}

// Escape acts as Cancel.
void FrmSettings::reject() { cmdCancel_Click(); }

// Closing the window is always accepted and acts as Cancel, putting back the language from the
// opening.
void FrmSettings::closeEvent(QCloseEvent* event) {
    event->accept();
    cmdCancel_Click();
}

}  // namespace qv
