/*
 * Pins down how LoadLanguagePackText and the file loaders turn pack text into form and control
 * records, compared as whole models through dumpPack. Table rows cover how lines are classified,
 * how values split at commas by the field reader are joined back, and which errors are raised,
 * with the records completed before an error kept. Separate tests cover the record limit, a reload
 * replacing the old model, and reading files as UTF-8 or through a code page.
 */
#include "main/language/language_pack.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "common/error.h"
#include "common/text.h"
#include "pack_dump.h"
#include "temp_folder.h"

namespace qv {
namespace {

using testing::dumpPack;

struct LoadCase {
    const char* what;
    std::u16string text;
    std::string model;
};

// Lets GoogleTest name a failing row by its description instead of printing its bytes.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.what; }

class LoadTable : public ::testing::TestWithParam<LoadCase> {};

// Each row loads into a fresh pack, so rows never see each other's records.
TEST_P(LoadTable, BuildsTheModel) {
    LanguagePack pack;
    pack.LoadLanguagePackText(GetParam().text);
    EXPECT_EQ(dumpPack(pack), GetParam().model) << GetParam().what;
}

// Worked rows: Caption=xHellox gives "Hello" because the character after = and the last character
// are dropped; "Hello, world" is split at the comma into the field Caption="Hello, which after the
// same two drops gives "Hell". A tooltip updates the latest control record, even renaming it, and
// any line beginning with Caption sets the form caption.
INSTANTIATE_TEST_SUITE_P(
    Classification, LoadTable,
    ::testing::Values(
        LoadCase{"a whole section",
                 u"; glossary dialog\r\n[frmGlossary]\r\nCaption=\"Glossaries...\"\r\n"
                 u"cmdApply.Caption=\"&Apply Changes\"\r\ncmdApply.ToolTip=\"Apply Changes\"\r\n[frmGlossary.End]\r\n",
                 "[frmGlossary=\"Glossaries...\" cmdApply=\"&Apply Changes\"/\"Apply Changes\"]"},
        LoadCase{"a control without a tooltip has an empty one",
                 u"[f]\nA.Caption=\"a\"\nB.Caption=\"b\"\nB.ToolTip=\"tb\"\n",
                 "[f=\"\" A=\"a\"/\"\" B=\"b\"/\"tb\"]"},
        LoadCase{"empty values", u"[f]\nA.Caption=\"\"\nA.ToolTip=\"\"\n", "[f=\"\" A=\"\"/\"\"]"},
        LoadCase{"comments and empty lines are ignored",
                 u"\n; [g]\n[f]\n\n;A.Caption=\"x\"\n   ; B.Caption=\"y\"\nC.Caption=\"c\"\n",
                 "[f=\"\" C=\"c\"/\"\"]"},
        LoadCase{"control fields after the section end are ignored",
                 u"[f]\nA.Caption=\"a\"\n[f.End]\nB.Caption=\"b\"\nB.ToolTip=\"t\"\n", "[f=\"\" A=\"a\"/\"\"]"},
        LoadCase{"control fields before any section are ignored",
                 u"A.Caption=\"a\"\nA.ToolTip=\"t\"\n[f]\n", "[f=\"\"]"},
        LoadCase{"a form caption after the section end still goes to the latest form",
                 u"[f]\n[f.End]\nCaption=\"late\"\n", "[f=\"late\"]"},
        LoadCase{"the latest form caption wins", u"[f]\nCaption=\"one\"\nCaption=\"two\"\n", "[f=\"two\"]"},
        LoadCase{"a form caption drops the character after = and its last character",
                 u"[f]\nCaption=xHellox\n", "[f=\"Hello\"]"},
        LoadCase{"a form caption field with a comma is cut there, the rest ignored",
                 u"[f]\nCaption=\"Hello, world\"\n", "[f=\"Hell\"]"},
        LoadCase{"a control whose name begins with Caption sets the form caption",
                 u"[f]\nCaptionBox.Caption=\"x\"\n", "[f=\"x\"]"},
        LoadCase{"a comment with a comma is a comment only up to the comma",
                 u"[f]\n; note, A.Caption=\"a\"\n", "[f=\"\" A=\"a\"/\"\"]"},
        LoadCase{"a tooltip naming another control renames the record",
                 u"[f]\nA.Caption=\"a\"\nB.ToolTip=\"t\"\n", "[f=\"\" B=\"a\"/\"t\"]"},
        LoadCase{".Caption takes precedence over .ToolTip",
                 u"[f]\nA.ToolTip.Caption=\"a\"\n", "[f=\"\" A.ToolTip=\"a\"/\"\"]"},
        LoadCase{"names are the text before the first marker",
                 u"[f]\nA.Caption.Caption=\"a\"\n", "[f=\"\" A=\"a\"/\"\"]"},
        LoadCase{"markers are case-sensitive",
                 u"[f]\nA.caption=\"a\"\nCAPTION=\"x\"\nB.Caption=\"b\"\nB.tooltip=\"t\"\n",
                 "[f=\"\" B=\"b\"/\"\"]"},
        LoadCase{"a quoted section header", u"\"[f]\"\nA.Caption=\"a\"\n", "[f=\"\" A=\"a\"/\"\"]"},
        LoadCase{"blanks before a header are skipped; headers need both brackets",
                 u" [f]\nx[g]\n[h\n[]\n", "[f=\"\"][=\"\"]"},
        LoadCase{"two sections with the same name are both kept",
                 u"[f]\nCaption=\"1\"\n[f.End]\n[f]\nCaption=\"2\"\n", "[f=\"1\"][f=\"2\"]"},
        LoadCase{"an end marker closes whatever section is open",
                 u"[f]\n[g.End]\nA.Caption=\"a\"\n", "[f=\"\"]"},
        LoadCase{"quotes inside a value stay", u"[f]\nA.Caption=\"say \"hi\" now\"\n",
                 "[f=\"\" A=\"say \"hi\" now\"/\"\"]"},
        LoadCase{"a value without = starts at the field's second character",
                 u"[f]\nA.Caption\"x\"\n", "[f=\"\" A=\".Caption\"x\"/\"\"]"}));

// The field reader splits at commas, so a value still open after one field is completed from the
// following fields, joined with ", "; that is why "a,b" and "a,    b" both come back as "a, b".
INSTANTIATE_TEST_SUITE_P(
    Rejoining, LoadTable,
    ::testing::Values(
        LoadCase{"a comma with no space comes back with one",
                 u"[f]\nA.Caption=\"a,b\"\n", "[f=\"\" A=\"a, b\"/\"\"]"},
        LoadCase{"a comma with several spaces comes back with one",
                 u"[f]\nA.Caption=\"a,    b\"\n", "[f=\"\" A=\"a, b\"/\"\"]"},
        LoadCase{"a comma with one space comes back as it was",
                 u"[f]\nA.Caption=\"a, b, c\"\nA.ToolTip=\"x,y\"\n", "[f=\"\" A=\"a, b, c\"/\"x, y\"]"},
        LoadCase{"an unclosed value joins the next line as a field",
                 u"[f]\nA.Caption=\"first\nsecond\"\nB.Caption=\"b\"\n",
                 "[f=\"\" A=\"first, second\"/\"\" B=\"b\"/\"\"]"},
        LoadCase{"a joined field that is quoted loses its quotes and what follows them",
                 u"[f]\nA.Caption=\"x, \"y\" dropped\nrest\"\n", "[f=\"\" A=\"x, y, rest\"/\"\"]"}));

// Returns the raised Error so a row can check its number; when nothing is raised it records a
// failure and returns an Error numbered 0.
Error loadError(const std::u16string& text, LanguagePack& pack) {
    try {
        pack.LoadLanguagePackText(text);
    } catch (const Error& e) {
        return e;
    }
    ADD_FAILURE() << "no error raised";
    return Error(0, u"");
}

struct FailureCase {
    const char* what;
    std::u16string text;
    std::int32_t error;
    std::string modelAfter;  // records read before the error stay
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.what; }

class FailureTable : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailureTable, RaisesAndKeepsWhatWasRead) {
    LanguagePack pack;
    EXPECT_EQ(loadError(GetParam().text, pack).number(), GetParam().error) << GetParam().what;
    EXPECT_EQ(dumpPack(pack), GetParam().modelAfter) << GetParam().what;
}

// A form caption or tooltip with no record to attach to raises SubscriptOutOfRange, while a value
// still open at the end of the text raises InputPastEnd; in each case the model keeps only the
// forms and controls completed before the failure.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailureTable,
    ::testing::Values(
        FailureCase{"empty pack", u"", err::InputPastEnd, ""},
        FailureCase{"end of file inside a quoted value",
                    u"[f]\nA.Caption=\"a\"\nB.Caption=\"never closed\n", err::InputPastEnd, "[f=\"\" A=\"a\"/\"\"]"},
        FailureCase{"end of file inside a value split at a comma",
                    u"[f]\nA.Caption=\"a,", err::InputPastEnd, "[f=\"\"]"},
        FailureCase{"a comma right before the closing quote leaves the value open",
                    u"[f]\nA.Caption=\"a,\"\n", err::InputPastEnd, "[f=\"\"]"},
        FailureCase{"form caption before the first section",
                    u"; comment\nCaption=\"x\"\n[f]\n", err::SubscriptOutOfRange, ""},
        FailureCase{"tooltip before the section's first caption",
                    u"[f]\nA.Caption=\"a\"\n[g]\nB.ToolTip=\"t\"\nC.Caption=\"c\"\n", err::SubscriptOutOfRange,
                    "[f=\"\" A=\"a\"/\"\"][g=\"\"]"},
        FailureCase{"a tooltip value running past the end",
                    u"[f]\nA.Caption=\"a\"\nA.ToolTip=\"t,\n", err::InputPastEnd, "[f=\"\" A=\"a\"/\"\"]"}));

// Exactly kMaxRecords sections load; the extra header makes the reload raise Overflow, and the
// model still holds kMaxRecords forms from that reload.
TEST(LanguagePackLoad, TooManySectionsOverflow) {
    std::u16string text;
    for (int i = 0; i < LanguagePack::kMaxRecords; ++i) text += u"[f]\n";
    LanguagePack pack;
    pack.LoadLanguagePackText(text);
    EXPECT_EQ(pack.formCount(), LanguagePack::kMaxRecords);

    EXPECT_EQ(loadError(text + u"[one too many]\n", pack).number(), err::Overflow);
    EXPECT_EQ(pack.formCount(), LanguagePack::kMaxRecords);
}

// The same limit holds for control records within one form.
TEST(LanguagePackLoad, TooManyControlsOverflow) {
    std::u16string text = u"[f]\n";
    for (int i = 0; i < LanguagePack::kMaxRecords; ++i) text += u"c.Caption=\"x\"\n";
    LanguagePack pack;
    pack.LoadLanguagePackText(text);
    EXPECT_EQ(pack.forms().at(0).controls.size(), static_cast<std::size_t>(LanguagePack::kMaxRecords));

    EXPECT_EQ(loadError(text + u"d.Caption=\"y\"\n", pack).number(), err::Overflow);
}

// A reload starts from an empty model: form f loses its old caption and control A, and form g is
// gone.
TEST(LanguagePackLoad, ReloadReplacesThePreviousPack) {
    LanguagePack pack;
    pack.LoadLanguagePackText(u"[f]\nCaption=\"old\"\nA.Caption=\"a\"\nB.Caption=\"b\"\n[g]\n");
    pack.LoadLanguagePackText(u"[f]\nB.Caption=\"new b\"\n");
    EXPECT_EQ(dumpPack(pack), "[f=\"\" B=\"new b\"/\"\"]");
}

// The same UTF-8 text, with and without the three byte order mark bytes in front, must give the
// same model.
TEST(LanguagePackFile, ReadsUtf8WithOrWithoutByteOrderMark) {
    testing::TempFolder folder;
    const std::string section = "[frmTray]\r\nlblNotify.Caption=\"Çalışıyor: XXX\"\r\n";
    folder.write("plain.lpk", section);
    folder.write("bom.lpk", "\xEF\xBB\xBF" + section);
    for (const char* name : {"plain.lpk", "bom.lpk"}) {
        LanguagePack pack;
        pack.LoadLanguagePack(fromUtf8(folder.file(name)));
        EXPECT_EQ(dumpPack(pack), "[frmTray=\"\" lblNotify=\"Çalışıyor: XXX\"/\"\"]") << name;
    }
}

// Bytes that are not valid UTF-8 are read through the code page instead.
TEST(LanguagePackFile, FallsBackToTheCodePageWhenNotUtf8) {
    testing::TempFolder folder;
    folder.write("legacy.lpk", "[frmSettings]\r\ncmdCancel.Caption=\"&Annul\xE9\"\r\n");  // é in Windows-1252
    LanguagePack pack;
    pack.LoadLanguagePack(fromUtf8(folder.file("legacy.lpk")));
    EXPECT_EQ(dumpPack(pack), "[frmSettings=\"\" cmdCancel=\"&Annulé\"/\"\"]");
}

// Each file is loaded into a pack that already holds form f; both the missing and the empty file
// leave no forms, so a failed load never keeps the old language.
TEST(LanguagePackFile, MissingOrEmptyFileRaisesAndClearsTheOldPack) {
    testing::TempFolder folder;
    folder.write("empty.lpk", "");
    struct {
        const char* name;
        std::int32_t error;
    } cases[] = {{"missing.lpk", err::FileNotFound}, {"empty.lpk", err::InputPastEnd}};
    for (const auto& c : cases) {
        LanguagePack pack;
        pack.LoadLanguagePackText(u"[f]\nCaption=\"old\"\n");
        try {
            pack.CarregaPacotedeLinguagem(fromUtf8(folder.file(c.name)));
            ADD_FAILURE() << c.name << ": no error raised";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), c.error) << c.name;
        }
        EXPECT_EQ(pack.formCount(), 0) << c.name;
        EXPECT_EQ(pack.recordForForm(u"f"), nullptr) << c.name;
    }
}

}  // namespace
}  // namespace qv
