/*
 * Drives ApplyLanguagePack against a form that records each call as a "control step=value" line,
 * so each test compares the whole ordered list of calls. Packs are built from text through
 * LoadLanguagePackText. The tests fix which section is chosen, the order of caption, tooltip and
 * tab calls, and that a call that throws is skipped without stopping the rest.
 */
#include "main/language/apply_language_pack.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/text.h"

namespace qv {
namespace {

// Records every step the pack applies, in order; controls outside `present`
// are missing from the form, and steps listed in `failing` throw.
class RecordingForm : public LanguageFormTarget {
public:
    explicit RecordingForm(std::u16string name, std::set<std::string> failing = {})
        : name_(std::move(name)), failing_(std::move(failing)) {}

    std::u16string formName() const override { return name_; }
    void setFormCaption(const std::u16string& caption) override { record("form caption", "", caption); }
    void setControlCaption(const std::u16string& control, const std::u16string& caption) override {
        record("caption", toUtf8(control), caption);
    }
    void setControlToolTip(const std::u16string& control, const std::u16string& toolTip) override {
        record("tooltip", toUtf8(control), toolTip);
    }
    void setControlTabCaption(const std::u16string& control, std::int16_t tab, const std::u16string& caption) override {
        record("tab " + std::to_string(tab), toUtf8(control), caption);
    }

    std::vector<std::string> steps;

private:
    // The line is built before the failure check, and a throwing step never reaches steps, so a
    // refused call leaves no trace. The failure key is the line without its value, for example "A
    // tab 1" or "form caption".
    void record(const std::string& step, const std::string& control, const std::u16string& value) {
        const std::string line = control.empty() ? step + "=" + toUtf8(value) : control + " " + step + "=" + toUtf8(value);
        if (failing_.count(control.empty() ? step : control + " " + step)) throw std::runtime_error("refused");
        steps.push_back(line);
    }

    std::u16string name_;
    std::set<std::string> failing_;
};

LanguagePack packOf(const std::u16string& text) {
    LanguagePack pack;
    pack.LoadLanguagePackText(text);
    return pack;
}

// Only the matching section is used, so [other]'s captions are never applied. Each control gets
// caption, tooltip, then a tab caption whose index is its position among the section's control
// records, counting from 1.
TEST(ApplyLanguagePack, SetsCaptionThenEachControlsCaptionTooltipAndTabInOrder) {
    const LanguagePack pack = packOf(
        u"[other]\nCaption=\"x\"\nZ.Caption=\"z\"\n[other.End]\n"
        u"[frmGlossary]\nCaption=\"Glossaries...\"\ncmdUp.Caption=\"&Up\"\n"
        u"cmdApply.Caption=\"&Apply Changes\"\ncmdApply.ToolTip=\"Apply Changes\"\n[frmGlossary.End]\n");
    RecordingForm form(u"frmGlossary");
    ApplyLanguagePack(pack, form);
    EXPECT_EQ(form.steps, (std::vector<std::string>{
                              "form caption=Glossaries...",
                              "cmdUp caption=&Up",
                              "cmdUp tooltip=",  // no tooltip in the pack clears the design one
                              "cmdUp tab 1=&Up",
                              "cmdApply caption=&Apply Changes",
                              "cmdApply tooltip=Apply Changes",
                              "cmdApply tab 2=&Apply Changes",
                          }));
}

// The second section with the same name is ignored, so its control A is never applied.
TEST(ApplyLanguagePack, FirstOfTwoSectionsWithTheSameNameIsUsed) {
    const LanguagePack pack = packOf(u"[f]\nCaption=\"first\"\n[f.End]\n[f]\nCaption=\"second\"\nA.Caption=\"a\"\n");
    RecordingForm form(u"f");
    ApplyLanguagePack(pack, form);
    EXPECT_EQ(form.steps, (std::vector<std::string>{"form caption=first"}));
}

TEST(ApplyLanguagePack, FormNamesCompareExactly) {
    const LanguagePack pack = packOf(u"[frmmain]\nCaption=\"lower\"\nA.Caption=\"a\"\n");
    RecordingForm form(u"frmMain");
    ApplyLanguagePack(pack, form);
    // With no exact name match the form is treated as having no section: its caption is cleared
    // and no control is touched.
    EXPECT_EQ(form.steps, (std::vector<std::string>{"form caption="}));
}

TEST(ApplyLanguagePack, FormWithoutSectionGetsAnEmptyCaptionAndNoControlChanges) {
    const LanguagePack pack = packOf(u"[frmTray]\nCaption=\"Quorvane\"\nmnuExit.Caption=\"&Exit\"\n");
    RecordingForm form(u"frmSettings");
    ApplyLanguagePack(pack, form);
    EXPECT_EQ(form.steps, (std::vector<std::string>{"form caption="}));
}

// Unlike a missing section, a pack with no sections at all makes no call, not even for the form
// caption.
TEST(ApplyLanguagePack, NoPackOrAPackWithoutSectionsChangesNothing) {
    RecordingForm form(u"frmMain");
    ApplyLanguagePack(LanguagePack{}, form);
    ApplyLanguagePack(packOf(u"; only a comment\nA.Caption=\"a\"\n"), form);
    EXPECT_TRUE(form.steps.empty());
}

// Traced: form caption, A caption, A tab 1 and B tooltip throw; A tooltip, B caption and B tab 2
// are recorded, in that order.
TEST(ApplyLanguagePack, AFailingStepIsSkippedAndTheRestRun) {
    const LanguagePack pack = packOf(u"[f]\nCaption=\"c\"\nA.Caption=\"a\"\nA.ToolTip=\"t\"\nB.Caption=\"b\"\n");
    RecordingForm form(u"f", {"form caption", "A caption", "A tab 1", "B tooltip"});
    ApplyLanguagePack(pack, form);
    EXPECT_EQ(form.steps, (std::vector<std::string>{"A tooltip=t", "B caption=b", "B tab 2=b"}));
}

}  // namespace
}  // namespace qv
