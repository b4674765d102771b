// The packs shipped in data/Languages: each one parses, names the same forms
// and controls as English.lpk, and English.lpk carries the forms' design texts.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/text.h"
#include "main/language/language_pack.h"
#include "main/language/languages_folder.h"

namespace qv {
namespace {

// Joins the QV_LANGUAGES_DIR macro to a slash by literal concatenation, converts both parts to
// UTF-16 and loads the named pack into a fresh LanguagePack returned by value. The load result is
// not checked, so a pack that fails to load shows up only in the later assertions on its forms and
// controls.
LanguagePack loadShipped(const std::string& language) {
    LanguagePack pack;
    pack.LoadLanguagePack(LanguagePackFile(fromUtf8(QV_LANGUAGES_DIR "/"), fromUtf8(language)));
    return pack;
}

// Finds a control by form name and then control name, comparing names exactly, capitals included.
// Returns nullptr when either the form or the control is absent. The pointer refers into the
// pack's own record, so it is valid only while that pack lives; each test here keeps its packs in
// locals for its whole body.
const LanguageControlRecord* control(const LanguagePack& pack, const char16_t* form, const char16_t* name) {
    const LanguageFormRecord* record = pack.recordForForm(form);
    if (record == nullptr) return nullptr;
    for (const auto& c : record->controls) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

// Keeps the order of the form's controls, so comparing two of these vectors checks order and
// spelling, not just membership.
std::vector<std::u16string> controlNames(const LanguageFormRecord& form) {
    std::vector<std::u16string> names;
    for (const auto& c : form.controls) names.push_back(c.name);
    return names;
}

// The expected lists are compared as ordered vectors, so the pack must name these controls in
// exactly this order and spelling, odd capitals such as ImgMinimize and lstGLossary included.
TEST(ShippedPacks, EnglishNamesEveryTranslatableControlOfTheFiveForms) {
    const LanguagePack english = loadShipped("English");
    const std::map<std::u16string, std::vector<std::u16string>> expected = {
        {u"frmMain",
         {u"imgVoice", u"ImgMinimize", u"ImgExit", u"lblNoResult", u"lblNoPhrasalFound", u"lblAbout", u"lblPhrasal",
          u"lblEnable", u"lblDisable", u"lblGlossary", u"lblOptions", u"lblPrint", u"lblSave", u"lblLoading"}},
        {u"frmSettings",
         {u"fmGeneral", u"chkAutoStart", u"chkCloseWindow", u"chkTitleBarMode", u"chkAutoLocation", u"lblX", u"lblY",
          u"lblLanguage", u"fmCapture", u"lblKey", u"lblMouse", u"chkMouseGesture", u"fmVoice", u"lblSpeed", u"cmdOk",
          u"cmdCancel", u"cmdApply", u"txtX", u"txtY", u"lblUnit", u"cboMouseLeft", u"cboMouseRight",
          u"cboLanguageEnglish", u"cboLanguageFrench", u"cboLanguageGerman", u"cboLanguageItalian",
          u"cboLanguageSpanish", u"cboLanguageTurkish"}},
        {u"frmTray",
         {u"lblNotify", u"mnuEnable", u"mnuTray", u"mnuHelp", u"mnuDonate", u"mnuglossaries", u"mnuOptions",
          u"mnuDisable", u"mnuExit", u"lblNotifyOff", u"lblButtonLeft", u"lblButtonRight", u"lblAddDictionaries",
          u"lblNoAccessibility", u"lblNoOcr"}},
        {u"frmGlossary",
         {u"cmdUp", u"cmdDown", u"cmdRemove", u"cmdApply", u"cmdDownload", u"lblOrder", u"lstGLossary", u"lblTo",
          u"lblApplyQuestion", u"lblYes", u"lblNo", u"lblCancel", u"lblNotSaved"}},
        {u"frmAddGlossary",
         {u"lblFound", u"cmdInstall", u"cmdFromFile", u"cmdCancel", u"cmdClose", u"lstDictionaries", u"lblEntries",
          u"lblSize", u"lblState", u"lblInstalled", u"lblUnreadable", u"lblNothingFound", u"lblMorePackages",
          u"lblInstalling", u"lblDone", u"lblCancelled", u"lblFailed", u"lblChooseFile", u"lblFileTypes"}},
    };
    // Checked first so that, with the key check below, the pack holds five forms, each named in
    // the table; the order of the forms is not fixed by this test.
    ASSERT_EQ(english.formCount(), 5);
    for (const auto& form : english.forms()) {
        // Stops before expected.at, which would throw for a form name absent from the table, and
        // reports that name.
        ASSERT_TRUE(expected.count(form.name)) << toUtf8(form.name);
        EXPECT_EQ(controlNames(form), expected.at(form.name)) << toUtf8(form.name);
    }
}

TEST(ShippedPacks, EnglishCarriesTheDesignTexts) {
    const LanguagePack english = loadShipped("English");
    struct Text {
        const char16_t* form;
        const char16_t* control;
        // An empty string means the control's caption must be empty, as for ImgMinimize and
        // ImgExit, whose text is only in the tool tip.
        const char16_t* caption;
        const char16_t* toolTip;  // nullptr: not checked
    };
    const Text texts[] = {
        {u"frmMain", u"ImgMinimize", u"", u" Minimize "},
        {u"frmMain", u"ImgExit", u"", u" Hide "},
        {u"frmSettings", u"chkAutoStart", u"Auto start application at system start up", nullptr},
        {u"frmSettings", u"chkCloseWindow", u"Auto close window on mouse left", nullptr},
        {u"frmSettings", u"chkTitleBarMode", u"Activate title bar mode", nullptr},
        {u"frmSettings", u"chkAutoLocation", u"Set window location automaticly", nullptr},
        {u"frmSettings", u"lblX", u"X Point", nullptr},
        {u"frmSettings", u"lblY", u"Y point", nullptr},
        {u"frmSettings", u"lblLanguage", u"Language", nullptr},
        {u"frmSettings", u"lblKey", u"Key", nullptr},
        {u"frmSettings", u"lblMouse", u"+  Mouse", nullptr},
        {u"frmSettings", u"chkMouseGesture", u"Allow selection with mouse gesture", nullptr},
        {u"frmSettings", u"cmdOk", u"&Ok", nullptr},
        {u"frmSettings", u"cmdCancel", u"&Cancel", nullptr},
        {u"frmSettings", u"cmdApply", u"&Apply", nullptr},
        {u"frmTray", u"mnuEnable", u"Enable", nullptr},
        {u"frmTray", u"mnuTray", u"Tray", nullptr},
        {u"frmTray", u"mnuHelp", u"Help", nullptr},
        {u"frmTray", u"mnuDonate", u"Donate", nullptr},
        {u"frmTray", u"mnuglossaries", u"Glossarries", nullptr},
        {u"frmTray", u"mnuOptions", u"Options", nullptr},
        {u"frmTray", u"mnuDisable", u"Disable", nullptr},
        {u"frmTray", u"mnuExit", u"&Exit", nullptr},
        {u"frmGlossary", u"cmdUp", u"&Up", nullptr},
        {u"frmGlossary", u"cmdDown", u"&Down", nullptr},
        {u"frmGlossary", u"cmdRemove", u"&Remove", nullptr},
        {u"frmGlossary", u"cmdApply", u"&Apply Changes", u"Apply Changes"},
        {u"frmGlossary", u"cmdDownload", u"Add &Glossary", nullptr},
        {u"frmGlossary", u"lblOrder", u"You can drag and drop the glossary line to put in order glossaries", nullptr},
        {u"frmSettings", u"cboMouseLeft", u"Left", nullptr},
        {u"frmSettings", u"cboMouseRight", u"Right", nullptr},
        {u"frmSettings", u"lblUnit", u"pixels", nullptr},
        {u"frmGlossary", u"lstGLossary", u"Glossary Title", nullptr},
        {u"frmGlossary", u"lblTo", u" to ", nullptr},
        {u"frmMain", u"lblLoading", u"Loading glossaries\u2026", nullptr},
        {u"frmTray", u"lblAddDictionaries", u"Add your dictionaries: Glossaries \u2192 Add Glossary", nullptr},
        {u"frmTray", u"lblNoAccessibility",
         u"No accessibility: words come from the screen only (install at-spi2-core).", nullptr},
        {u"frmTray", u"lblNoOcr", u"No OCR data: words in terminals cannot be read (install tesseract-ocr-eng).",
         nullptr},
        {u"frmAddGlossary", u"cmdInstall", u"&Install", nullptr},
        {u"frmAddGlossary", u"cmdFromFile", u"From &file\u2026", nullptr},
        {u"frmAddGlossary", u"cmdCancel", u"Cancel", nullptr},
        {u"frmAddGlossary", u"cmdClose", u"&Close", nullptr},
        {u"frmAddGlossary", u"lblInstalled", u"Installed", nullptr},
    };
    // Each row is looked up on its own, so rows need not follow the pack's order; cboMouseLeft,
    // for example, comes after the frmGlossary rows.
    for (const auto& t : texts) {
        const LanguageControlRecord* c = control(english, t.form, t.control);
        // A missing control ends the test here, before c is dereferenced, and names the control.
        ASSERT_NE(c, nullptr) << toUtf8(t.control);
        EXPECT_EQ(c->caption, t.caption) << toUtf8(t.control);
        // Only rows with a non-null toolTip compare it: frmGlossary's cmdApply must read Apply
        // Changes, while chkAutoStart's tool tip may be anything.
        if (t.toolTip) {
            EXPECT_EQ(c->toolTip, t.toolTip) << toUtf8(t.control);
        }
    }
    // frmTray's caption is left uncompared; frmMain's caption is an internal name that EveryPack
    // also requires in every pack.
    EXPECT_EQ(english.recordForForm(u"frmMain")->caption, u"quorvane_main_window");
    EXPECT_EQ(english.recordForForm(u"frmSettings")->caption, u"Options");
    EXPECT_EQ(english.recordForForm(u"frmGlossary")->caption, u"Glossaries...");
    EXPECT_EQ(english.recordForForm(u"frmAddGlossary")->caption, u"Add Glossary");
}

// Parameterised by a language name as loadShipped takes it; the instantiation below runs it for
// all six shipped packs, English included.
class EveryPack : public ::testing::TestWithParam<std::string> {};

// Compares each pack with English position by position, so a pack must list forms and controls in
// English's order, not merely the same set.
TEST_P(EveryPack, ParsesAndCoversWhatEnglishCovers) {
    const LanguagePack english = loadShipped("English");
    const LanguagePack pack = loadShipped(GetParam());

    // Equal counts keep pack.forms()[f] in range for every f taken from English.
    ASSERT_EQ(pack.formCount(), english.formCount());
    for (std::size_t f = 0; f < english.forms().size(); ++f) {
        const LanguageFormRecord& e = english.forms()[f];
        const LanguageFormRecord& p = pack.forms()[f];
        ASSERT_EQ(p.name, e.name);
        EXPECT_FALSE(p.caption.empty()) << toUtf8(p.name);
        // Asserted rather than expected, so the index loop below stays inside p.controls and pc
        // always names the same control as ec.
        ASSERT_EQ(controlNames(p), controlNames(e)) << toUtf8(p.name);
        for (std::size_t i = 0; i < e.controls.size(); ++i) {
            const auto& ec = e.controls[i];
            const auto& pc = p.controls[i];
            // A translation may change a text but not drop or add one. English's ImgMinimize has
            // an empty caption, so every pack must leave it empty, and a non-empty English tool
            // tip needs a non-empty one in each pack.
            EXPECT_EQ(pc.caption.empty(), ec.caption.empty()) << toUtf8(pc.name);
            EXPECT_EQ(pc.toolTip.empty(), ec.toolTip.empty()) << toUtf8(pc.name);
            // No value may have swallowed the following line (a lost closing quote).
            for (const std::u16string* value : {&pc.caption, &pc.toolTip}) {
                EXPECT_EQ(value->find(u".Caption"), std::u16string::npos) << toUtf8(pc.name);
                EXPECT_EQ(value->find(u".ToolTip"), std::u16string::npos) << toUtf8(pc.name);
                // No value may hold a double quote at all, so a text that needs one cannot appear
                // in a pack.
                EXPECT_EQ(value->find(u'"'), std::u16string::npos) << toUtf8(pc.name);
            }
        }
    }
    EXPECT_EQ(pack.recordForForm(u"frmMain")->caption, u"quorvane_main_window");
    // Each pack's lblNotify text must contain the literal XXX; the German test below shows it
    // placed inside a sentence.
    EXPECT_NE(control(pack, u"frmTray", u"lblNotify")->caption.find(u"XXX"), std::u16string::npos);
}

class TranslatedPack : public ::testing::TestWithParam<std::string> {};

// Only checks that the chosen texts differ from English, not what they say. The lookups are
// dereferenced directly; every control named here is in the English list checked above, and
// EveryPack requires each pack to carry the same names.
TEST_P(TranslatedPack, DiffersFromEnglish) {
    const LanguagePack english = loadShipped("English");
    const LanguagePack pack = loadShipped(GetParam());
    for (const char16_t* name : {u"lblNoResult", u"lblPrint", u"lblSave"}) {
        EXPECT_NE(control(pack, u"frmMain", name)->caption, control(english, u"frmMain", name)->caption) << toUtf8(name);
    }
    EXPECT_NE(control(pack, u"frmTray", u"lblNotify")->caption, control(english, u"frmTray", u"lblNotify")->caption);
    EXPECT_NE(control(pack, u"frmSettings", u"cmdCancel")->caption,
              control(english, u"frmSettings", u"cmdCancel")->caption);
    // The words shown inside lists and questions are translated too.
    const std::pair<const char16_t*, const char16_t*> inside[] = {
        {u"frmSettings", u"cboMouseLeft"},  {u"frmSettings", u"cboMouseRight"}, {u"frmTray", u"lblButtonLeft"},  {u"frmSettings", u"cboLanguageGerman"},
        {u"frmSettings", u"cboLanguageEnglish"}, {u"frmTray", u"lblNotifyOff"},  {u"frmMain", u"lblLoading"},  {u"frmGlossary", u"lstGLossary"},
        {u"frmGlossary", u"lblTo"},         {u"frmGlossary", u"lblApplyQuestion"}, {u"frmGlossary", u"lblYes"},
    };
    for (const auto& [form, name] : inside)
        EXPECT_NE(control(pack, form, name)->caption, control(english, form, name)->caption) << toUtf8(name);
    // Because EveryPack requires tool-tip emptiness to match English, this passes only if
    // English's txtX tool tip is non-empty and the pack's differs from it.
    EXPECT_NE(control(pack, u"frmSettings", u"txtX")->toolTip, control(english, u"frmSettings", u"txtX")->toolTip);
}

// English is checked against itself too: the structural comparisons hold trivially, but the quote,
// frmMain caption and XXX checks still apply to it.
INSTANTIATE_TEST_SUITE_P(Languages, EveryPack,
                         ::testing::Values("English", "Turkish", "German", "Spanish", "French", "Italian"));
// English is left out because its texts would equal themselves.
INSTANTIATE_TEST_SUITE_P(Languages, TranslatedPack,
                         ::testing::Values("Turkish", "German", "Spanish", "French", "Italian"));

// Both expected German texts contain a comma and non-ASCII letters, so the reader must keep a
// value whole past its commas and return the letters unchanged as UTF-16.
TEST(ShippedPacks, ValuesWithCommasReadBackWhole) {
    const LanguagePack german = loadShipped("German");
    EXPECT_EQ(control(german, u"frmSettings", u"chkCloseWindow")->caption,
              u"Fenster automatisch schließen, wenn die Maus es verlässt");
    EXPECT_EQ(control(german, u"frmTray", u"lblNotify")->caption,
              u"Quorvane läuft. Drücken Sie XXX über einem Wort, um es zu übersetzen.");
}

}  // namespace
}  // namespace qv
