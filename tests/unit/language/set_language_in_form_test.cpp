/*
 * Tests SetLanguageInForm on Qt forms built here with the object names and widget kinds of the
 * program's forms, using the shipped English and German pack files and small packs written inline.
 * Controls are found by object name; a caption goes to the text, title or window title the widget
 * kind offers, a tooltip to the tooltip, and a record's position picks a tab. The tests also pin
 * what is left alone: pictures, edit and list contents, controls without a record, and texts a
 * later pack does not name.
 */
#include "main/language/qt/set_language_in_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

#include "common/text.h"
#include "main/language/language_pack.h"
#include "main/language/languages_folder.h"

namespace qv {
namespace {

// Loads a pack file shipped with the program by language name; LanguagePackFile adds ".lpk" to the
// name.
LanguagePack shippedPack(const char* language) {
    LanguagePack pack;
    pack.LoadLanguagePack(LanguagePackFile(fromUtf8(QV_LANGUAGES_DIR "/"), fromUtf8(language)));
    return pack;
}

LanguagePack packOf(const char16_t* text) {
    LanguagePack pack;
    pack.LoadLanguagePackText(text);
    return pack;
}

// Each widget is created with a parent, so Qt deletes it with its form; the object name is what
// pack records are matched against.
template <typename T>
T* add(QWidget* parent, const char* name) {
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A filled, non-null pixmap, so tests can tell that a picture survived a language change.
QPixmap picture() {
    QPixmap p(16, 16);
    p.fill(Qt::red);
    return p;
}

// The Options dialog's controls, with their real names and kinds.
std::unique_ptr<QDialog> makeSettingsForm() {
    // Three group boxes hold the check boxes, labels, edits and lists, and three buttons sit at
    // form level.
    auto form = std::make_unique<QDialog>();
    form->setObjectName("frmSettings");
    auto* general = add<QGroupBox>(form.get(), "fmGeneral");
    for (const char* name : {"chkAutoStart", "chkCloseWindow", "chkTitleBarMode", "chkAutoLocation"}) {
        add<QCheckBox>(general, name);
    }
    for (const char* name : {"lblX", "lblY", "lblLanguage"}) add<QLabel>(general, name);
    add<QLineEdit>(general, "txtX")->setText("300");
    add<QLineEdit>(general, "txtY")->setText("300");
    add<QComboBox>(general, "cboLanguage")->addItems({"English", "German"});
    auto* capture = add<QGroupBox>(form.get(), "fmCapture");
    add<QLabel>(capture, "lblKey");
    add<QComboBox>(capture, "cboKey")->addItems({"Ctrl", "Shift", "Alt"});
    add<QLabel>(capture, "lblMouse");
    add<QComboBox>(capture, "cboMouse")->addItems({"Left", "Right"});
    add<QCheckBox>(capture, "chkMouseGesture");
    auto* voice = add<QGroupBox>(form.get(), "fmVoice");
    add<QComboBox>(voice, "cmbEngineList");
    add<QLabel>(voice, "lblSpeed");
    add<QSlider>(voice, "sldSpeed");
    for (const char* name : {"cmdOk", "cmdCancel", "cmdApply"}) add<QPushButton>(form.get(), name);
    // A design tooltip, so the test can see that a record without a tooltip clears it.
    form->findChild<QPushButton*>("cmdOk")->setToolTip("design tooltip");
    return form;
}

// The pop-up's translatable parts: picture buttons and hidden text holders.
std::unique_ptr<QWidget> makeMainForm() {
    auto form = std::make_unique<QWidget>();
    form->setObjectName("frmMain");
    form->setWindowTitle("quorvane_main_window");
    add<QLabel>(form.get(), "lblTitle");
    add<QLineEdit>(form.get(), "txtSearch");
    add<QTextBrowser>(form.get(), "Browser");
    // Picture controls get a pixmap or icon and no text; the pack must leave these in place.
    add<QLabel>(form.get(), "imgVoice")->setPixmap(picture());
    add<QToolButton>(form.get(), "ImgMinimize")->setIcon(picture());
    auto* exit = add<QLabel>(form.get(), "ImgExit");
    exit->setPixmap(picture());
    exit->setToolTip("design");
    for (const char* name : {"lblNoResult", "lblNoPhrasalFound", "lblAbout", "lblEnable", "lblPhrasal", "lblDisable",
                             "lblGlossary", "lblOptions", "lblPrint", "lblSave"}) {
        // Hidden labels only hold translated texts; a test checks they stay hidden after being
        // filled.
        add<QLabel>(form.get(), name)->hide();
    }
    return form;
}

// The tray form: a hidden label and the tray menu with its actions.
std::unique_ptr<QWidget> makeTrayForm() {
    auto form = std::make_unique<QWidget>();
    form->setObjectName("frmTray");
    add<QLabel>(form.get(), "lblNotify");
    add<QLabel>(form.get(), "picIcon")->setPixmap(picture());
    // This action is a child of the form but not of the menu, so it is reached by name alone.
    auto* enable = new QAction(form.get());
    enable->setObjectName("mnuEnable");
    auto* menu = add<QMenu>(form.get(), "mnuTray");
    for (const char* name : {"mnuHelp", "mnuDonate", "mnuSeperator2", "mnuglossaries", "mnuOptions", "mnuSeperator3",
                             "mnuDisable", "mnuExit"}) {
        QAction* action = menu->addAction(QString());
        action->setObjectName(name);
        // Actions whose names start with mnuSeperator become separators.
        action->setSeparator(QByteArray(name).startsWith("mnuSeperator"));
    }
    return form;
}

std::unique_ptr<QDialog> makeGlossaryForm() {
    auto form = std::make_unique<QDialog>();
    form->setObjectName("frmGlossary");
    add<QTreeWidget>(form.get(), "lstGLossary");
    for (const char* name : {"cmdUp", "cmdDown", "cmdRemove", "cmdApply", "cmdDownload"}) add<QPushButton>(form.get(), name);
    add<QLabel>(form.get(), "lblOrder");
    return form;
}

template <typename T>
T* child(QObject& form, const char* name) {
    // findChild searches all descendants, so controls inside group boxes and menus are found; a
    // missing one is reported as a test failure and null is returned.
    T* c = form.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Group box titles, check box texts, label texts and button captions all take the captions of the
// frmSettings section in the shipped English pack.
TEST(SetLanguageInForm, EnglishPackFillsTheOptionsDialog) {
    auto form = makeSettingsForm();
    SetLanguageInForm(shippedPack("English"), *form);

    EXPECT_EQ(form->windowTitle(), "Options");
    EXPECT_EQ(child<QGroupBox>(*form, "fmGeneral")->title(), "General");
    EXPECT_EQ(child<QGroupBox>(*form, "fmVoice")->title(), "Voice");
    EXPECT_EQ(child<QCheckBox>(*form, "chkAutoStart")->text(), "Auto start application at system start up");
    EXPECT_EQ(child<QCheckBox>(*form, "chkMouseGesture")->text(), "Allow selection with mouse gesture");
    EXPECT_EQ(child<QLabel>(*form, "lblMouse")->text(), "+  Mouse");
    EXPECT_EQ(child<QLabel>(*form, "lblSpeed")->text(), "Speed");
    EXPECT_EQ(child<QPushButton>(*form, "cmdOk")->text(), "&Ok");
    EXPECT_EQ(child<QPushButton>(*form, "cmdApply")->text(), "&Apply");
    // A control without a tooltip in the pack loses its design tooltip.
    EXPECT_EQ(child<QPushButton>(*form, "cmdOk")->toolTip(), "");
    // Text boxes and lists are left alone.
    EXPECT_EQ(child<QLineEdit>(*form, "txtX")->text(), "300");
    EXPECT_EQ(child<QComboBox>(*form, "cboKey")->currentText(), "Ctrl");
}

TEST(SetLanguageInForm, EnglishPackFillsThePopUpKeepingItsPictures) {
    auto form = makeMainForm();
    SetLanguageInForm(shippedPack("English"), *form);

    EXPECT_EQ(form->windowTitle(), "quorvane_main_window");
    EXPECT_EQ(child<QLabel>(*form, "lblNoResult")->text(), "No translation found.");
    EXPECT_EQ(child<QLabel>(*form, "lblPrint")->text(), "Print...");
    EXPECT_EQ(child<QLabel>(*form, "lblOptions")->text(), "Options...");
    EXPECT_EQ(child<QLabel>(*form, "lblGlossary")->text(), "Glossaries...");
    EXPECT_EQ(child<QLabel>(*form, "lblEnable")->text(), "Enable");
    EXPECT_EQ(child<QLabel>(*form, "lblDisable")->text(), "Disable");
    EXPECT_TRUE(child<QLabel>(*form, "lblNoResult")->isHidden());

    // Picture controls keep their pixmap or icon and show no caption, while their tooltips still
    // come from the pack.
    auto* exit = child<QLabel>(*form, "ImgExit");
    EXPECT_FALSE(exit->pixmap().isNull());  // the picture has no caption to replace
    EXPECT_EQ(exit->toolTip(), " Hide ");
    auto* minimize = child<QToolButton>(*form, "ImgMinimize");
    EXPECT_FALSE(minimize->icon().isNull());
    EXPECT_EQ(minimize->text(), "");
    EXPECT_EQ(minimize->toolTip(), " Minimize ");

    // Even a pack that gives the pictures captions leaves them pictures.
    SetLanguageInForm(packOf(u"[frmMain]\nCaption=\"quorvane_main_window\"\nImgExit.Caption=\"X\"\n"
                             u"ImgMinimize.Caption=\"_\"\nlblNoResult.Caption=\"Nothing found.\"\n"),
                      *form);
    // The second pack gives both picture controls captions, yet the label still shows its pixmap
    // with empty text and the tool button stays without text.
    EXPECT_FALSE(exit->pixmap().isNull());
    EXPECT_EQ(exit->text(), "");
    EXPECT_EQ(minimize->text(), "");
    EXPECT_EQ(child<QLabel>(*form, "lblNoResult")->text(), "Nothing found.");
}

// Captions go into labels as plain text and tooltips are HTML-escaped, so the img markup is
// displayed and nothing is loaded; a tooltip without markup is set unchanged.
TEST(SetLanguageInForm, MarkupInAPackIsShownAsTextNeverLoaded) {
    auto form = makeMainForm();
    SetLanguageInForm(packOf(u"[frmMain]\nCaption=\"quorvane_main_window\"\nlblNoResult.Caption=\"<img src=/dev/zero>None\"\n"
                             u"ImgExit.Caption=\"\"\nImgExit.ToolTip=\"<b>Hide</b> <img src=/dev/zero>\"\n"
                             u"lblPrint.Caption=\"Print\"\nlblPrint.ToolTip=\"Print it\"\n"),
                      *form);
    auto* label = child<QLabel>(*form, "lblNoResult");
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), "<img src=/dev/zero>None");
    const QString tip = child<QLabel>(*form, "ImgExit")->toolTip();
    EXPECT_TRUE(tip.contains("&lt;b&gt;Hide&lt;/b&gt; &lt;img")) << tip.toStdString();
    EXPECT_FALSE(tip.contains("<img")) << tip.toStdString();
    EXPECT_EQ(child<QLabel>(*form, "lblPrint")->toolTip(), "Print it");  // plain tips stay as they are
}

// The tray form's caption, the menu's title and each action's text come from the frmTray section,
// mnuEnable outside the menu included; the picture label keeps its pixmap.
TEST(SetLanguageInForm, EnglishPackFillsTheTrayMenuAndTheGlossaryManager) {
    const LanguagePack english = shippedPack("English");
    auto tray = makeTrayForm();
    SetLanguageInForm(english, *tray);
    EXPECT_EQ(tray->windowTitle(), "Quorvane");
    EXPECT_TRUE(child<QLabel>(*tray, "lblNotify")->text().contains("XXX"));
    EXPECT_EQ(child<QMenu>(*tray, "mnuTray")->title(), "Tray");
    EXPECT_EQ(child<QAction>(*tray, "mnuEnable")->text(), "Enable");
    EXPECT_EQ(child<QAction>(*tray, "mnuOptions")->text(), "Options");
    EXPECT_EQ(child<QAction>(*tray, "mnuExit")->text(), "&Exit");
    EXPECT_FALSE(child<QLabel>(*tray, "picIcon")->pixmap().isNull());

    // The same loaded pack serves a second form; only its frmGlossary section applies, tooltips
    // included.
    auto glossary = makeGlossaryForm();
    SetLanguageInForm(english, *glossary);
    EXPECT_EQ(glossary->windowTitle(), "Glossaries...");
    EXPECT_EQ(child<QPushButton>(*glossary, "cmdApply")->text(), "&Apply Changes");
    EXPECT_EQ(child<QPushButton>(*glossary, "cmdApply")->toolTip(), "Apply Changes");
    EXPECT_EQ(child<QPushButton>(*glossary, "cmdDownload")->text(), "Add &Glossary");
    EXPECT_EQ(child<QLabel>(*glossary, "lblOrder")->text(),
              "You can drag and drop the glossary line to put in order glossaries");
}

// A pack replaces only what it names: after the small pack, cmdCancel still has its English
// caption, and loading the German pack then replaces it.
TEST(SetLanguageInForm, SwitchingPacksKeepsTextsTheNewPackDoesNotName) {
    auto form = makeSettingsForm();
    SetLanguageInForm(shippedPack("English"), *form);
    // SetaLinguagemnoForm is called here with the same arguments as SetLanguageInForm.
    SetaLinguagemnoForm(packOf(u"[frmSettings]\nCaption=\"Optionen\"\ncmdOk.Caption=\"&OK\"\n"), *form);
    EXPECT_EQ(form->windowTitle(), "Optionen");
    EXPECT_EQ(child<QPushButton>(*form, "cmdOk")->text(), "&OK");
    EXPECT_EQ(child<QPushButton>(*form, "cmdCancel")->text(), "&Cancel");

    SetLanguageInForm(shippedPack("German"), *form);
    EXPECT_EQ(child<QPushButton>(*form, "cmdCancel")->text(), "&Abbrechen");
    EXPECT_EQ(child<QCheckBox>(*form, "chkCloseWindow")->text(), "Fenster automatisch schließen, wenn die Maus es verlässt");
}

// Captions for the edit, list and slider change nothing they show, though their tooltips are set;
// the unknown control and the record with an empty name are skipped, and lblKey, which comes after
// all of them, still gets its caption.
TEST(SetLanguageInForm, ControlsLackingAPropertyRefuseOnlyThatStep) {
    auto form = makeSettingsForm();
    SetLanguageInForm(packOf(u"[frmSettings]\nCaption=\"Options\"\n"
                             u"txtX.Caption=\"caption for a text box\"\ntxtX.ToolTip=\"Left edge in pixels\"\n"
                             u"cboKey.Caption=\"caption for a list\"\ncboKey.ToolTip=\"Trigger key\"\n"
                             u"sldSpeed.Caption=\"caption for a slider\"\nsldSpeed.ToolTip=\"Speech rate\"\n"
                             u"noSuchControl.Caption=\"x\"\nnoSuchControl.ToolTip=\"y\"\n"
                             u".Caption=\"no name\"\n"
                             u"lblKey.Caption=\"Trigger\"\n"),
                      *form);
    EXPECT_EQ(child<QLineEdit>(*form, "txtX")->text(), "300");
    EXPECT_EQ(child<QLineEdit>(*form, "txtX")->toolTip(), "Left edge in pixels");
    EXPECT_EQ(child<QComboBox>(*form, "cboKey")->currentText(), "Ctrl");
    // The list still has its three items, so the caption did not replace its contents.
    EXPECT_EQ(child<QComboBox>(*form, "cboKey")->count(), 3);
    EXPECT_EQ(child<QComboBox>(*form, "cboKey")->toolTip(), "Trigger key");
    EXPECT_EQ(child<QSlider>(*form, "sldSpeed")->toolTip(), "Speech rate");
    EXPECT_EQ(child<QLabel>(*form, "lblKey")->text(), "Trigger");  // steps after the refusals still ran
    EXPECT_EQ(child<QGroupBox>(*form, "fmGeneral")->title(), "");   // a nameless record reaches no control
}

TEST(SetLanguageInForm, TabCaptionUsesTheRecordsPositionAsTabIndex) {
    QWidget form;
    form.setObjectName("frmTabs");
    // Three tabs give tab indexes 0 to 2.
    auto* tabs = add<QTabWidget>(&form, "tabPages");
    for (const char* text : {"zero", "one", "two"}) tabs->addTab(new QWidget, text);
    add<QLabel>(&form, "lblFirst");

    // tabPages is the section's second record: its caption goes to tab 2.
    SetLanguageInForm(packOf(u"[frmTabs]\nCaption=\"Tabs\"\nlblFirst.Caption=\"first\"\n"
                             u"tabPages.Caption=\"deux\"\ntabPages.ToolTip=\"Pages\"\n"),
                      form);
    EXPECT_EQ(tabs->tabText(0), "zero");
    EXPECT_EQ(tabs->tabText(1), "one");
    EXPECT_EQ(tabs->tabText(2), "deux");
    EXPECT_EQ(tabs->toolTip(), "Pages");
    EXPECT_EQ(child<QLabel>(form, "lblFirst")->text(), "first");

    // A position beyond the last tab changes no tab.
    SetLanguageInForm(packOf(u"[frmTabs]\na.Caption=\"\"\nb.Caption=\"\"\nc.Caption=\"\"\ntabPages.Caption=\"x\"\n"), form);
    // Here tabPages is the fourth record, one past the last tab index 2, so all three tab texts
    // stay as set above.
    EXPECT_EQ(tabs->tabText(0), "zero");
    EXPECT_EQ(tabs->tabText(1), "one");
    EXPECT_EQ(tabs->tabText(2), "deux");
}

// An empty pack leaves the designed title; a pack whose sections do not include frmGlossary clears
// the title and changes no control, even one named in another section.
TEST(SetLanguageInForm, FormWithoutSectionLosesItsCaptionOnlyWhenThePackHasSections) {
    auto form = makeGlossaryForm();
    form->setWindowTitle("Glossaries...");
    child<QPushButton>(*form, "cmdUp")->setText("&Up");

    SetLanguageInForm(LanguagePack{}, *form);
    EXPECT_EQ(form->windowTitle(), "Glossaries...");

    SetLanguageInForm(packOf(u"[frmTray]\nCaption=\"Quorvane\"\ncmdUp.Caption=\"not this form\"\n"), *form);
    EXPECT_EQ(form->windowTitle(), "");
    EXPECT_EQ(child<QPushButton>(*form, "cmdUp")->text(), "&Up");
}

}  // namespace
}  // namespace qv
