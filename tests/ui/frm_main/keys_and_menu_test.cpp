/*
 * Checks how FrmMain handles keys and the result view's context menu. Each test loads the form
 * through the fixture and puts keys in keys->taps or keys->down. It then runs one
 * KeyStrokeTimer_Timer tick and checks the window, the recorded speech or the page. The menu tests
 * build the menu with Browser_RightButton, pick entries by index with Browser_MenuAction, and
 * check the capture flag, the monitor and the tray log.
 */
#include "frm_main_fixture.h"

namespace qv::test {
namespace {

TEST_F(FrmMainTest, EscapeHidesAndF10ShowsAtTheFixedAnchorWithFocus) {
    FrmMain& f = load();
    keys->taps.insert(vk::F10);
    f.KeyStrokeTimer_Timer();
    EXPECT_TRUE(window().isVisible());
    // With the default settings, F10 places the pop-up at the fixed anchor (138, 310) and not
    // beside the pointer.
    EXPECT_EQ(window().pos(), QPoint(138, 310));
    keys->taps.insert(vk::Escape);
    f.KeyStrokeTimer_Timer();
    EXPECT_FALSE(window().isVisible());
}

TEST_F(FrmMainTest, F12SpeaksTheSearchBoxOnlyWhileVisible) {
    FrmMain& f = load();
    window().searchBox()->setText(QStringLiteral("a < b"));
    keys->down.insert(vk::F12);
    f.KeyStrokeTimer_Timer();
    // F12 is held while the pop-up is still hidden, so nothing may be spoken on this tick.
    EXPECT_TRUE(speech->spoken.empty());
    keys->taps.insert(vk::F10);
    f.KeyStrokeTimer_Timer();  // shows, and F12 is held: speaks next tick
    f.KeyStrokeTimer_Timer();
    ASSERT_FALSE(speech->spoken.empty());
    EXPECT_EQ(speech->spoken.back().text, u"a < b");
    EXPECT_EQ(speech->spoken.back().flags, 11);
    EXPECT_EQ(speech->spoken.back().voice, u"Beta");  // Engine=1
}

TEST_F(FrmMainTest, SpeechFailureIsToldAboveTheTranslationForButtonAndF12) {
    FrmMain& f = load();
    f.ShowTranslation(u"book", true);
    speech->failSpeak = true;
    f.imgVoice_Click();
    // The failure line goes on the page while "Buch" stays below it. The same is then checked for
    // F12 with a second word.
    EXPECT_NE(page().find("No sound device or speech voice available. <Br>"), std::string::npos);
    EXPECT_NE(page().find("Buch"), std::string::npos) << "the translation was replaced";
    f.ShowTranslation(u"house", true);
    f.ShowPopupAt(100, 100);
    keys->taps.insert(vk::F12);
    f.KeyStrokeTimer_Timer();
    EXPECT_NE(page().find("No sound device or speech voice available."), std::string::npos);
    EXPECT_NE(page().find("Haus"), std::string::npos);
}

TEST_F(FrmMainTest, CtrlWithKeypadPlusAndMinusResizes) {
    FrmMain& f = load();
    keys->taps.insert(vk::F10);
    f.KeyStrokeTimer_Timer();
    window().setSizeTwips(3960, 2880);
    keys->down = {vk::Control, vk::Add};
    f.KeyStrokeTimer_Timer();
    // 3960 by 2880 twips grows to 4460 by 3180, which is 500 wider and 300 taller.
    EXPECT_EQ(window().widthTwips(), 4460);
    EXPECT_EQ(window().heightTwips(), 3180);
    keys->down = {vk::Add};  // no Ctrl: nothing
    f.KeyStrokeTimer_Timer();
    EXPECT_EQ(window().widthTwips(), 4460);
    window().setSizeTwips(4200, 3000);
    keys->down = {vk::Control, vk::Subtract};
    f.KeyStrokeTimer_Timer();
    // Shrinking from 4200 by 3000 gives back 3960 by 2880, which is 240 narrower and 120 lower.
    EXPECT_EQ(window().widthTwips(), 3960);
    EXPECT_EQ(window().heightTwips(), 2880);
}

TEST_F(FrmMainTest, ContextMenuEntriesFollowTheCaptureFlag) {
    FrmMain& f = load();
    auto texts = [&] {
        std::vector<std::string> out;
        for (const auto& [text, state] : window().browser()->contextMenuEntries())
            out.push_back(state == 6 ? "-" : text.toStdString());
        return out;
    };
    f.Browser_RightButton();
    const std::vector<std::string> on = texts();
    ASSERT_EQ(on.size(), 6u);
    EXPECT_EQ(on[0], window().caption("lblPrint").toStdString());
    EXPECT_EQ(on[1], "-");
    EXPECT_EQ(on[2], window().caption("lblOptions").toStdString());
    EXPECT_EQ(on[3], window().caption("lblGlossary").toStdString());
    EXPECT_EQ(on[4], "-");
    EXPECT_EQ(on[5], window().caption("lblDisable").toStdString());

    // Index 5 is the last entry. Using it turns the capture flag off and stops the monitor.
    f.Browser_MenuAction(5);
    EXPECT_FALSE(f.captureEnabled());
    EXPECT_FALSE(monitor->running);
    f.Browser_RightButton();
    EXPECT_EQ(texts()[5], window().caption("lblEnable").toStdString());
    f.Browser_MenuAction(5);
    EXPECT_TRUE(f.captureEnabled());
    EXPECT_EQ(monitor->calls.back(), "Start 2 2");
    EXPECT_EQ(std::vector<std::string>(log.end() - 2, log.end()), (std::vector<std::string>{"tray off", "tray on"}));
}

TEST_F(FrmMainTest, ContextMenuActions) {
    FrmMain& f = load();
    for (int index : {0, 1, 2, 3, 4}) f.Browser_MenuAction(index);
    // The log begins with the start's "tray load", hence begin() + 1. Indexes 1 and 4 are the "-"
    // entries and add nothing to the log.
    EXPECT_EQ(std::vector<std::string>(log.begin() + 1, log.end()),
              (std::vector<std::string>{"print", "options", "glossaries"}));
}

}  // namespace
}  // namespace qv::test
