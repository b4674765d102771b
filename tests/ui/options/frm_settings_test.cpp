/*
 * Checks the Options dialog FrmSettings against the design. It checks each control's frame, place
 * and size in twips, and the captions of the language pack. It then checks how stored Config.ini
 * values are shown, how wrong values leave the design state, and what OK, Apply, Cancel, Esc and
 * the close button save, read and unload. OptionsTest opens the dialog on the fixture's forms,
 * loading FrmMain first if needed, and finds controls by object name. It reads back Config.ini
 * with ReadConfigValue. PlacementTest then checks that the X and Y boxes are screen pixels, and
 * checks their unit label and tooltips.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QHelpEvent>
#include <cmath>
#include <map>
#include <filesystem>

#include "forms_fixture.h"
#include "main/settings/config_file.h"

namespace qv::test {
namespace {

class OptionsTest : public FormsTest {
protected:
    FrmSettings& open(const std::string& configText = kGoodConfig) {
        // FrmMain is loaded only once, so a later open reuses its config and only shows the dialog
        // again.
        if (!frm) load(configText);
        forms->showOptions();
        return *forms->options();
    }
    template <typename T = QWidget>
    T* control(const char* name) {
        // Looks up the control by its object name, so a renamed control gives nullptr.
        return forms->options()->findChild<T*>(name);
    }
    QCheckBox* box(const char* name) { return control<QCheckBox>(name); }
    QComboBox* list(const char* name) { return control<QComboBox>(name); }
    void click(const char* name) { control<QPushButton>(name)->click(); }
    std::string stored(const char16_t* section, const char16_t* key) {
        // Reads straight from Config.ini in the data folder, so it shows what was saved, not what
        // the form holds.
        return toUtf8(ReadConfigValue(section, key, data.path() + "Config.ini"));
    }
    // Runs the deleteLater deletions now, so a dialog that unloads is really gone before the next
    // check.
    void unloadDeferred() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

// Laid out from the design: each control in its frame at its designed place
// and size, except that captions may grow their control (moving the rest of
// the row right) and a frame's controls may move down, together, below its
// title. Lists, boxes and the slider keep their designed size.
TEST_F(OptionsTest, EveryControlHasItsFrameAndItsDesignedPlaceAndSize) {
    FrmSettings& d = open();
    // At 15 twips per pixel, every designed value below is divided by 15 and rounded.
    ASSERT_DOUBLE_EQ(d.twipsPerPixel(), 15.0);  // the offscreen screen has 96 dpi
    EXPECT_EQ(d.size(), QSize(396, 415));
    EXPECT_EQ(d.minimumSize(), d.maximumSize());
    EXPECT_EQ(d.palette().color(QPalette::Window), QColor(0xEC, 0xE9, 0xD8));
    struct Expected {
        const char* name;
        const char* frame;
        int left, top, width, height;  // twips
    };
    const Expected controls[] = {
        {"fmGeneral", "frmSettings", 120, 40, 5655, 2850},   {"chkAutoStart", "fmGeneral", 135, 260, 5280, 255},
        {"chkCloseWindow", "fmGeneral", 135, 590, 5400, 255}, {"chkTitleBarMode", "fmGeneral", 135, 880, 4800, 315},
        {"chkAutoLocation", "fmGeneral", 135, 1240, 5040, 255}, {"lblX", "fmGeneral", 120, 1635, 465, 375},
        {"txtX", "fmGeneral", 705, 1725, 555, 285},           {"lblY", "fmGeneral", 1470, 1635, 465, 465},
        {"txtY", "fmGeneral", 2010, 1725, 600, 285},          {"lblLanguage", "fmGeneral", 180, 2355, 960, 240},
        {"cboLanguage", "fmGeneral", 1080, 2280, 2010, 315},  {"fmCapture", "frmSettings", 120, 2960, 5550, 1240},
        {"lblKey", "fmCapture", 60, 360, 555, 255},           {"cboKey", "fmCapture", 660, 315, 975, 315},
        {"lblMouse", "fmCapture", 1680, 360, 735, 255},       {"cboMouse", "fmCapture", 2440, 315, 1095, 315},
        {"chkMouseGesture", "fmCapture", 180, 810, 5175, 255}, {"fmVoice", "frmSettings", 120, 4260, 5550, 1290},
        {"cmbEngineList", "fmVoice", 240, 330, 3300, 315},    {"lblSpeed", "fmVoice", 255, 780, 1515, 400},
        {"sldSpeed", "fmVoice", 1740, 720, 1455, 375},        {"cmdOk", "frmSettings", 2160, 5700, 1095, 375},
        {"cmdCancel", "frmSettings", 3360, 5700, 1095, 375},  {"cmdApply", "frmSettings", 4560, 5700, 1095, 375},
    };
    std::map<std::string, int> frameShift;  // how far a frame's controls moved down
    for (const Expected& e : controls) {
        SCOPED_TRACE(e.name);
        QWidget* w = control(e.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->parentWidget()->objectName().toStdString(), e.frame);
        // Example: fmGeneral at 120, 40, 5655, 2850 twips becomes 8, 3, 377, 190 pixels, because
        // 40 / 15 = 2.67 rounds to 3.
        const QRect designed(qRound(e.left / 15.0), qRound(e.top / 15.0), qRound(e.width / 15.0),
                             qRound(e.height / 15.0));
        // A name that starts with "fm" is a frame. rfind at 0 matches only at the start of the
        // name.
        const bool frame = std::string(e.name).rfind("fm", 0) == 0;
        const bool caption = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w);
        if (frame) {
            // Frames must sit exactly at their designed rectangle, with no shift and no growth.
            EXPECT_EQ(w->geometry(), designed);
            continue;
        }
        if (std::string(e.frame) != "frmSettings") {
            // The same shift for every control of the frame, a few pixels at most.
            const int shift = w->geometry().center().y() - designed.center().y();
            // The first control met in a frame sets the shift that the other controls of that
            // frame must match within a pixel.
            if (!frameShift.count(e.frame)) frameShift[e.frame] = shift;
            EXPECT_NEAR(shift, frameShift[e.frame], 1);
            EXPECT_GE(shift, 0);
            EXPECT_LE(shift, 8);
        }
        // Only captioned controls may start left of the design, by up to 24 pixels.
        EXPECT_GE(w->x(), designed.x() - (caption ? 24 : 0));  // the buttons grow to the left
        EXPECT_GE(w->width(), designed.width());
        // Lists may grow wider but keep their designed height. Other controls without a caption
        // keep both width and height.
        if (qobject_cast<QComboBox*>(w)) {
            EXPECT_EQ(w->height(), designed.height());
        } else if (!caption) {
            EXPECT_EQ(w->size(), designed.size());
        }
    }
    // In English the lists and the X box need no more room than designed.
    EXPECT_EQ(control("cboKey")->geometry().size(), QSize(65, 21));
    // 555 by 285 twips gives 37 by 19 pixels.
    EXPECT_EQ(control("txtX")->geometry().size(), QSize(37, 19));
    // The English pack's captions.
    EXPECT_EQ(d.windowTitle().toStdString(), "Options");
    EXPECT_EQ(control<QGroupBox>("fmCapture")->title().toStdString(), "Capture");
    EXPECT_EQ(control<QLabel>("lblSpeed")->text().toStdString(), "Speed");
    EXPECT_EQ(control<QPushButton>("cmdApply")->text().toStdString(), "&Apply");
    EXPECT_EQ(control<QSlider>("sldSpeed")->minimum(), -10);
    EXPECT_EQ(control<QSlider>("sldSpeed")->maximum(), 10);
}

TEST_F(OptionsTest, LoadShowsTheStoredValuesAndTheProgramsRateAndVoice) {
    open(
        "[General]\nAutoStart=1\nAutoCloseWindow=1\nTitleBarMode=0\nLanguage=German\nWindowLocation=Auto\n"
        "WindowLocationX=12abc\nWindowLocationY=-7\n"
        "[CaptureSettings]\nMouseSelection=1\nHookKey=Shift\nHookMouse=Left\n"
        "[VoiceSettings]\nSpeed=-4\nEngine=1\n");
    EXPECT_TRUE(box("chkAutoStart")->isChecked());
    EXPECT_TRUE(box("chkCloseWindow")->isChecked());
    EXPECT_TRUE(box("chkCloseWindow")->isEnabled());
    EXPECT_FALSE(box("chkTitleBarMode")->isChecked());
    EXPECT_TRUE(box("chkAutoLocation")->isChecked());
    EXPECT_TRUE(box("chkMouseGesture")->isChecked());
    // Shown in the interface language (German here), kept as the stored words.
    EXPECT_EQ(list("cboLanguage")->currentData().toString().toStdString(), "German");
    EXPECT_EQ(list("cboLanguage")->currentText().toStdString(), "Deutsch");
    EXPECT_EQ(list("cboKey")->currentText().toStdString(), "Shift");
    EXPECT_EQ(list("cboMouse")->currentData().toString().toStdString(), "Left");
    EXPECT_EQ(list("cboMouse")->currentText().toStdString(), "Links");
    // The X box shows the stored text as it is, not a parsed number.
    EXPECT_EQ(control<QLineEdit>("txtX")->text().toStdString(), "12abc");
    EXPECT_EQ(control<QLineEdit>("txtY")->text().toStdString(), "-7");
    // WindowLocation=Auto leaves the X box disabled.
    EXPECT_FALSE(control<QLineEdit>("txtX")->isEnabled());
    EXPECT_EQ(control<QSlider>("sldSpeed")->value(), -4);
    EXPECT_EQ(list("cmbEngineList")->count(), 2);
    // Engine=1 selects the second of the two voices.
    EXPECT_EQ(list("cmbEngineList")->currentText().toStdString(), "Beta (de)");
    QStringList keys;
    for (int i = 0; i < list("cboKey")->count(); ++i) keys << list("cboKey")->itemText(i);
    // The key names are not translated, unlike the mouse entries below.
    EXPECT_EQ(keys, QStringList({"Ctrl", "Shift", "Alt"}));
    EXPECT_EQ(list("cboMouse")->itemText(0).toStdString(), "Links");
    EXPECT_EQ(list("cboMouse")->itemText(1).toStdString(), "Rechts");
    EXPECT_EQ(list("cboLanguage")->itemText(list("cboLanguage")->findData("Turkish")).toStdString(), "Türkisch");
}

TEST_F(OptionsTest, StoredValuesThatAreMissingOrWrongLeaveTheDesignState) {
    open(
        "[General]\nAutoStart=yes\nAutoCloseWindow=2\nTitleBarMode=\nLanguage=Klingon\nWindowLocation=Auto\n"
        "[CaptureSettings]\nMouseSelection=0.5\nHookKey=ctrl\nHookMouse=Middle\n"
        "[VoiceSettings]\nSpeed=0\nEngine=7\n");
    // AutoStart=yes is not a checked value, so the box keeps its design state.
    EXPECT_FALSE(box("chkAutoStart")->isChecked());
    EXPECT_FALSE(box("chkCloseWindow")->isChecked());
    EXPECT_FALSE(box("chkTitleBarMode")->isChecked());
    EXPECT_FALSE(box("chkMouseGesture")->isChecked());  // 0.5 rounds to 0 (halves to even)
    // Klingon, the lower-case "ctrl" and Middle match no entry, so the three lists have no
    // selection.
    EXPECT_EQ(list("cboLanguage")->currentIndex(), -1);
    EXPECT_EQ(list("cboKey")->currentIndex(), -1);
    EXPECT_EQ(list("cboMouse")->currentIndex(), -1);
    // With no X and Y stored, the boxes keep their design text, 300.
    EXPECT_EQ(control<QLineEdit>("txtX")->text().toStdString(), "300");
    EXPECT_EQ(control<QLineEdit>("txtY")->text().toStdString(), "300");
    EXPECT_EQ(list("cmbEngineList")->count(), 2);
    EXPECT_EQ(list("cmbEngineList")->currentIndex(), -1);  // voice 7 is not in the list
}

TEST_F(OptionsTest, ManuelWithAutoCloseOpensWithAutoCloseOffAndOkStoresIt) {
    open(
        "[General]\nAutoCloseWindow=1\nTitleBarMode=0\nLanguage=English\nWindowLocation=Manuel\n"
        "WindowLocationX=300\nWindowLocationY=300\n"
        "[CaptureSettings]\nMouseSelection=0\nHookKey=Ctrl\nHookMouse=Right\n[VoiceSettings]\nSpeed=0\nEngine=0\n");
    EXPECT_FALSE(box("chkAutoLocation")->isChecked());
    // Manuel location forces auto-close off and greyed out, even though AutoCloseWindow=1 is
    // stored.
    EXPECT_FALSE(box("chkCloseWindow")->isChecked());
    EXPECT_FALSE(box("chkCloseWindow")->isEnabled());
    EXPECT_TRUE(control<QLineEdit>("txtX")->isEnabled());
    EXPECT_EQ(control<QLabel>("lblX")->palette().color(QPalette::WindowText), QColor(Qt::black));
    click("cmdOk");
    EXPECT_EQ(stored(u"General", u"AutoCloseWindow"), "0");
    EXPECT_EQ(stored(u"General", u"WindowLocation"), "Manuel");
    // After OK the program reads AutoCloseWindow=0, so the position timer stops.
    EXPECT_FALSE(frm->positionTimerActive());
    unloadDeferred();
    EXPECT_EQ(forms->options(), nullptr);  // OK unloads: the next opening loads afresh
}

TEST_F(OptionsTest, TheLocationBoxTogglesTheLocationControls) {
    open();
    ASSERT_TRUE(box("chkAutoLocation")->isChecked());
    box("chkCloseWindow")->setChecked(true);
    box("chkAutoLocation")->click();
    // Unticking the automatic location also unticks and disables auto-close, and enables X and Y.
    EXPECT_FALSE(box("chkCloseWindow")->isChecked());
    EXPECT_FALSE(box("chkCloseWindow")->isEnabled());
    EXPECT_TRUE(control("txtX")->isEnabled());
    EXPECT_TRUE(control("txtY")->isEnabled());
    EXPECT_EQ(control<QLabel>("lblY")->palette().color(QPalette::WindowText), QColor(Qt::black));
    box("chkAutoLocation")->click();
    // Ticking it again enables auto-close but leaves it unticked.
    EXPECT_TRUE(box("chkCloseWindow")->isEnabled());
    EXPECT_FALSE(box("chkCloseWindow")->isChecked());
    EXPECT_FALSE(control("txtX")->isEnabled());
    EXPECT_FALSE(control("txtY")->isEnabled());
    // While disabled, the labels are drawn in the colour ACA899 instead of black.
    EXPECT_EQ(control<QLabel>("lblX")->palette().color(QPalette::WindowText), QColor(0xAC, 0xA8, 0x99));
    EXPECT_EQ(control<QLabel>("lblY")->palette().color(QPalette::WindowText), QColor(0xAC, 0xA8, 0x99));
}

TEST_F(OptionsTest, CancelUnloadsSoTheNextOpeningShowsWhatIsStored) {
    FrmSettings& d = open();
    control<QLineEdit>("txtX")->setText("123");
    box("chkMouseGesture")->setChecked(true);
    list("cboMouse")->setCurrentIndex(0);
    click("cmdCancel");
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(forms->options(), nullptr);  // forgotten at once, deleted later
    unloadDeferred();
    // Nothing was written by Cancel, so X is still the stored 300.
    EXPECT_EQ(stored(u"General", u"WindowLocationX"), "300");
    FrmSettings& again = open();
    EXPECT_TRUE(again.isVisible());
    EXPECT_EQ(control<QLineEdit>("txtX")->text().toStdString(), "300");
    EXPECT_FALSE(box("chkMouseGesture")->isChecked());
    EXPECT_EQ(list("cboMouse")->currentData().toString().toStdString(), "Right");
    // A later Apply saves what was stored, not the cancelled edits.
    click("cmdApply");
    EXPECT_EQ(stored(u"General", u"WindowLocationX"), "300");
    EXPECT_EQ(stored(u"CaptureSettings", u"HookMouse"), "Right");
    EXPECT_EQ(stored(u"CaptureSettings", u"MouseSelection"), "0");
}

TEST_F(OptionsTest, EscapeCancelsLikeTheCancelButton) {
    FrmSettings& d = open();
    control<QLineEdit>("txtY")->setText("77");
    // Esc on the dialog itself unloads it without saving.
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(forms->options(), nullptr);
    EXPECT_EQ(open().findChild<QLineEdit*>("txtY")->text().toStdString(), "300");
}

TEST_F(OptionsTest, ApplySavesEveryValueReadsThemAndRestartsTheMonitor) {
    FrmSettings& d = open();
    // Unticking the automatic location stores WindowLocation as Manuel.
    box("chkAutoLocation")->click();
    control<QLineEdit>("txtX")->setText("640");
    control<QLineEdit>("txtY")->setText("480");
    // Index 1 of cboKey is Shift.
    list("cboKey")->setCurrentIndex(1);
    // Index 0 of cboMouse is Left, matching the Links, Rechts order.
    list("cboMouse")->setCurrentIndex(0);
    box("chkMouseGesture")->setChecked(true);
    control<QSlider>("sldSpeed")->setValue(7);
    list("cmbEngineList")->setCurrentIndex(0);
    monitor->calls.clear();
    click("cmdApply");
    EXPECT_EQ(stored(u"General", u"WindowLocation"), "Manuel");
    EXPECT_EQ(stored(u"General", u"WindowLocationX"), "640");
    EXPECT_EQ(stored(u"General", u"WindowLocationY"), "480");
    EXPECT_EQ(stored(u"General", u"AutoStart"), "0");
    EXPECT_EQ(stored(u"General", u"TitleBarMode"), "0");
    EXPECT_EQ(stored(u"General", u"AutoCloseWindow"), "0");
    EXPECT_EQ(stored(u"General", u"Language"), "English");
    EXPECT_EQ(stored(u"CaptureSettings", u"MouseSelection"), "1");
    EXPECT_EQ(stored(u"CaptureSettings", u"HookKey"), "Shift");
    EXPECT_EQ(stored(u"CaptureSettings", u"HookMouse"), "Left");
    EXPECT_EQ(stored(u"VoiceSettings", u"Speed"), "7");
    EXPECT_EQ(stored(u"VoiceSettings", u"Engine"), "0");
    // The program read them.
    EXPECT_EQ(frm->settings().hookKey, kHookKeyShift);
    EXPECT_EQ(frm->settings().hookMouse, kHookMouseLeft);
    EXPECT_TRUE(frm->settings().fixedLocation);
    // The X box less 30: 640 gives 610.
    EXPECT_EQ(frm->settings().anchorX, 610);
    EXPECT_EQ(frm->settings().voiceIndex, 0);
    EXPECT_EQ(monitor->calls, std::vector<std::string>({"Stop", "Start 4 1"}));
    // The autostart box is unticked, so Apply logs "autostart off".
    EXPECT_EQ(log.back(), "autostart off");
    EXPECT_TRUE(d.isVisible());  // Apply keeps the dialog open
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(OptionsTest, TickedAutoStartRegistersAtEveryApply) {
    open();
    box("chkAutoStart")->setChecked(true);
    click("cmdApply");
    click("cmdApply");
    // Each Apply with the box ticked registers the entry again, so two Applies give two logs.
    EXPECT_EQ(std::count(log.begin(), log.end(), "autostart on"), 2);
    EXPECT_EQ(stored(u"General", u"AutoStart"), "1");
}

TEST_F(OptionsTest, AStartUpEntryThatCannotBeWrittenIsShownAndTheBoxStaysSaved) {
    // Made with err::PathFileAccess, which is shown as Err No:75.
    autoStartFails = Error(err::PathFileAccess, u"The start-up entry /x/Quorvane.desktop cannot be written: disk full");
    FrmSettings& d = open();
    box("chkAutoStart")->setChecked(true);
    click("cmdApply");
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_NE(messages->shown[0].find("/x/Quorvane.desktop cannot be written: disk full Err No:75"), std::string::npos)
        << messages->shown[0];
    // The box's value is saved even though registering the entry failed.
    EXPECT_EQ(stored(u"General", u"AutoStart"), "1");
    EXPECT_TRUE(d.isVisible());
}

TEST_F(OptionsTest, ApplyWithTitleBarModeHidesThePopupAtOnce) {
    open();
    popup().show();
    box("chkTitleBarMode")->setChecked(true);
    click("cmdApply");
    // Applying title-bar mode hides a visible pop-up at once.
    EXPECT_FALSE(popup().isVisible());
    EXPECT_TRUE(frm->settings().titleBarMode);
    EXPECT_EQ(stored(u"General", u"TitleBarMode"), "1");
}

TEST_F(OptionsTest, WithoutVoicesTheListIsEmptyAndEngineIsSavedAsMinusOne) {
    dialogVoices.clear();
    open();
    EXPECT_EQ(list("cmbEngineList")->count(), 0);
    EXPECT_EQ(list("cmbEngineList")->currentIndex(), -1);
    click("cmdApply");
    // With no voice selected, the index -1 is stored and read back as the program's voice index.
    EXPECT_EQ(stored(u"VoiceSettings", u"Engine"), "-1");
    EXPECT_EQ(frm->settings().voiceIndex, -1);
}

TEST_F(OptionsTest, AMissingSpeechServiceLeavesTheVoiceListEmpty) {
    dialogVoicesFail = true;
    open();
    EXPECT_EQ(list("cmbEngineList")->count(), 0);
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(OptionsTest, TheLanguageListComesFromEveryFileOfTheLanguagesFolder) {
    pack("english.lpk", "[frmSettings]\nCaption=\"Options\"\n[frmSettings.End]\n");
    pack("TURKISH.LPK", "[frmSettings]\nCaption=\"Se\xC3\xA7" "enekler\"\n[frmSettings.End]\n");
    pack("odd.txt", "not a pack");
    pack("deutsch.lpk.bak", "not a pack");
    open("[General]\nLanguage=English\n[VoiceSettings]\nSpeed=0\nEngine=0\n");
    QStringList entries;
    for (int i = 0; i < list("cboLanguage")->count(); ++i) entries << list("cboLanguage")->itemText(i);
    // One entry per file, whatever its ending, in this order.
    EXPECT_EQ(entries, QStringList({"Deutsch.bak", "English", "Odd.txt", "Turkish"}));
    EXPECT_EQ(list("cboLanguage")->currentText().toStdString(), "English");
}

TEST(LanguageListEntry, FollowsTheCaseRule) {
    const std::pair<const char*, const char*> cases[] = {
        {"english.lpk", "English"}, {"TURKISH.LPK", "Turkish"}, {"odd.txt", "Odd.txt"},
        {"a.lpk.lpk", "A"},         {"x", "X"},                 {"", ""},
    };
    // Each ".lpk" is removed without regard to case, and the first letter is made upper case with
    // the rest lower. "a.lpk.lpk" gives "A", and "odd.txt" gives "Odd.txt".
    for (const auto& [file, entry] : cases) EXPECT_EQ(languageListEntry(file).toStdString(), entry) << file;
}

TEST_F(OptionsTest, ChoosingALanguageSetsTheCurrentNameAtOnceAndCancelTakesItBack) {
    open();
    ASSERT_EQ(frm->settings().language, u"English");
    const int german = list("cboLanguage")->findText("German");
    ASSERT_GE(german, 0);
    list("cboLanguage")->setCurrentIndex(german);
    // Choosing a language changes the program's current name before anything is saved.
    EXPECT_EQ(frm->settings().language, u"German");
    click("cmdCancel");
    // Cancel restores the name the dialog opened with.
    EXPECT_EQ(frm->settings().language, u"English");
    EXPECT_EQ(stored(u"General", u"Language"), "English");
}

TEST_F(OptionsTest, CancelAfterApplyKeepsTheAppliedLanguage) {
    open();
    list("cboLanguage")->setCurrentIndex(list("cboLanguage")->findData("French"));
    click("cmdApply");
    click("cmdCancel");
    // Apply sets a new starting point, so a later Cancel keeps French.
    EXPECT_EQ(frm->settings().language, u"French");
    EXPECT_EQ(stored(u"General", u"Language"), "French");
}

TEST_F(OptionsTest, SavingReloadsTheLanguagePackIntoTheThreeForms) {
    FrmSettings& d = open();
    list("cboLanguage")->setCurrentIndex(list("cboLanguage")->findText("German"));
    click("cmdApply");
    // The lists follow the new language; the stored words stay.
    EXPECT_EQ(list("cboLanguage")->currentText().toStdString(), "Deutsch");
    EXPECT_EQ(list("cboMouse")->currentText().toStdString(), "Rechts");
    // The list shows "Rechts", but "Right" is still what is stored.
    EXPECT_EQ(stored(u"CaptureSettings", u"HookMouse"), "Right");
    LanguagePack german;
    german.LoadLanguagePack(fromUtf8(QV_PROGRAM_FOLDER "/Languages/German.lpk"));
    auto caption = [&](const char16_t* form, const char16_t* name) {
        const LanguageFormRecord* record = german.recordForForm(form);
        for (const LanguageControlRecord& c : record->controls)
            if (c.name == name) return QString::fromStdU16String(c.caption);
        return QString();
    };
    ASSERT_FALSE(caption(u"frmSettings", u"cmdCancel").isEmpty());
    // Guards the check below: the German caption must exist and differ from the English one, or
    // the comparison would prove nothing.
    ASSERT_NE(caption(u"frmSettings", u"cmdCancel").toStdString(), "&Cancel");
    EXPECT_EQ(control<QPushButton>("cmdCancel")->text(), caption(u"frmSettings", u"cmdCancel"));
    EXPECT_EQ(d.windowTitle(), QString::fromStdU16String(german.recordForForm(u"frmSettings")->caption));
    EXPECT_EQ(tray().action("mnuExit")->text(), caption(u"frmTray", u"mnuExit"));
    EXPECT_EQ(popup().caption("lblNoResult"), caption(u"frmMain", u"lblNoResult"));
    // The tray's window title is not taken from the pack.
    EXPECT_EQ(tray().windowTitle().toStdString(), "Quorvane tray");
}

TEST_F(OptionsTest, ASettingsReadThatFailsAfterTheSaveIsShownAndTheDialogStaysUsable) {
    FrmSettings& d = open();
    // The file now holds no valid speed and refuses every write of the save.
    config("[General]\nLanguage=English\nWindowLocation=Auto\n[VoiceSettings]\nSpeed=abc\nEngine=0\n");
    std::filesystem::permissions(data.path() + "Config.ini", std::filesystem::perms::owner_read |
                                                                 std::filesystem::perms::group_read |
                                                                 std::filesystem::perms::others_read);
    monitor->calls.clear();
    click("cmdApply");
    // The file is read-only, so the save could not replace the stored "abc".
    EXPECT_EQ(stored(u"VoiceSettings", u"Speed"), "abc");
    ASSERT_EQ(messages->shown.size(), 1u);
    // Reported naming the file and the value; the first start's settings are used.
    EXPECT_TRUE(messages->shown[0].starts_with("Quorvane|")) << messages->shown[0];
    EXPECT_NE(messages->shown[0].find("Config.ini"), std::string::npos) << messages->shown[0];
    EXPECT_NE(messages->shown[0].find("Speed"), std::string::npos) << messages->shown[0];
    // The read after the save fails, so the monitor is restarted with the first start's trigger.
    EXPECT_EQ(monitor->calls, std::vector<std::string>({"Stop", "Start 2 2"}));
    EXPECT_TRUE(d.isVisible());
    control<QLineEdit>("txtX")->setText("5");
    click("cmdCancel");
    EXPECT_FALSE(d.isVisible());
    forms->showOptions();  // loaded again: the file holds no X, so the box shows its design text
    EXPECT_EQ(control<QLineEdit>("txtX")->text().toStdString(), "300");
}

TEST_F(OptionsTest, TheCloseButtonUnloadsWithoutSaving) {
    FrmSettings& d = open();
    control<QLineEdit>("txtY")->setText("999");
    d.close();
    unloadDeferred();
    EXPECT_EQ(forms->options(), nullptr);
    // Closing saves nothing, so the stored Y stays 300.
    EXPECT_EQ(stored(u"General", u"WindowLocationY"), "300");
    FrmSettings& again = open();
    EXPECT_EQ(again.findChild<QLineEdit*>("txtY")->text().toStdString(), "300");
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

class PlacementTest : public OptionsTest {};

// The X and Y boxes hold screen pixels: the point the pop-up is placed beside,
// as it is beside the pointer (centred on the point less 30, its top 40 pixels
// below that). X=600, Y=100 with a pop-up 265 pixels wide gives 438, 110.
TEST_F(PlacementTest, ManualNumbersArePixelsOfThePointThePopupOpensBeside) {
    open();
    box("chkAutoLocation")->click();
    auto placeAt = [&](const char* x, const char* y) {
        control<QLineEdit>("txtX")->setText(x);
        control<QLineEdit>("txtY")->setText(y);
        click("cmdApply");
        frm->openPopupForTyping();
        return popup().pos();
    };
    // The pop-up's width in pixels: its twips divided by twips per pixel on X.
    const double width = popup().widthTwips() / popup().twipsPerPixelX();
    const QPoint first = placeAt("600", "100");
    // 600 less 30 is 570. Less half of 265 that gives 437.5, which nearbyint rounds to the even
    // 438.
    EXPECT_EQ(first, QPoint(static_cast<int>(std::nearbyint(570 - width / 2)), 110));
    if (width == 265) {
        EXPECT_EQ(first, QPoint(438, 110));
    }
    // One more pixel in a box is one pixel on the screen.
    EXPECT_EQ(placeAt("700", "250"), first + QPoint(100, 150));
}

TEST_F(PlacementTest, TheUnitStandsBesideTheBoxesAndTheBoxesExplainThePoint) {
    FrmSettings& d = open();
    auto* unit = control<QLabel>("lblUnit");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->text().toStdString(), "pixels");
    EXPECT_TRUE(unit->isVisible());
    EXPECT_EQ(unit->parentWidget()->objectName().toStdString(), "fmGeneral");
    // The unit label starts right of the Y box and lines up with its centre within 3 pixels.
    EXPECT_GT(unit->x(), control("txtY")->geometry().right());
    EXPECT_LT(std::abs(unit->geometry().center().y() - control("txtY")->geometry().center().y()), 3);
    for (const char* name : {"txtX", "txtY"}) {
        EXPECT_NE(control(name)->toolTip().indexOf("Pixels"), -1) << name;
    }
    // Dimmed with the X and Y labels while the location is automatic.
    EXPECT_EQ(unit->palette().color(QPalette::WindowText), QColor(0xAC, 0xA8, 0x99));
    box("chkAutoLocation")->click();
    EXPECT_EQ(unit->palette().color(QPalette::WindowText), QColor(Qt::black));
    (void)d;
}

TEST_F(PlacementTest, TheGreyedAutoCloseBoxSaysWhy) {
    open();
    box("chkAutoLocation")->click();
    QCheckBox* autoClose = box("chkCloseWindow");
    ASSERT_FALSE(autoClose->isEnabled());
    EXPECT_NE(autoClose->toolTip().indexOf("automatic window location"), -1) << autoClose->toolTip().toStdString();
    // A disabled widget still gets its tooltip event.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), autoClose->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(autoClose, &help);
    // Accepted only when the disabled box has a tooltip of its own to show.
    EXPECT_TRUE(help.isAccepted());  // an empty tooltip would leave the event ignored
}

TEST_F(PlacementTest, UnitAndTooltipsFollowTheLanguage) {
    open("[General]\nLanguage=Turkish\nWindowLocation=Manuel\n[CaptureSettings]\nHookKey=Ctrl\nHookMouse=Left\n"
         "[VoiceSettings]\nSpeed=0\nEngine=0\n");
    EXPECT_EQ(control<QLabel>("lblUnit")->text().toStdString(), "piksel");
    EXPECT_NE(control("txtX")->toolTip().indexOf("piksel"), -1);
    EXPECT_NE(box("chkCloseWindow")->toolTip().indexOf("otomatik"), -1);
    // Sol is the Turkish caption for the stored Left.
    EXPECT_EQ(list("cboMouse")->currentText().toStdString(), "Sol");
    EXPECT_EQ(list("cboLanguage")->currentText().toStdString(), "Türkçe");
}

}  // namespace
}  // namespace qv::test
