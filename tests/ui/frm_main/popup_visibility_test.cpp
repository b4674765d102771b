// How the pop-up appears and goes away for a new user: F10 with auto-close,
// Esc, keys pressed elsewhere, the minimize button, the taskbar, a word in the
// pop-up itself, and a trigger nobody can watch.
#include <QApplication>
#include <QTest>

#include "frm_main_fixture.h"
#include "main/popup/window/result_browser.h"

namespace qv::test {
namespace {

// Built once, from kGoodConfig with "AutoCloseWindow=0" (17 characters) turned to 1.
const std::string kAutoClose = [] {
    std::string c = kGoodConfig;
    c.replace(c.find("AutoCloseWindow=0"), 17, "AutoCloseWindow=1");
    return c;
}();

TEST_F(FrmMainTest, F10PopupStaysUntilThePointerHasComeNearOnce) {
    FrmMain& f = load(kAutoClose);
    desktop->pointer = {900, 700};  // far from the fixed anchor (138, 310)
    keys->taps.insert(vk::F10);
    f.KeyStrokeTimer_Timer();
    // The position timer runs once with the pointer far away, and the pop-up must survive this
    // tick.
    f.PositionTimer_Timer();
    EXPECT_TRUE(window().isVisible()) << "auto-close hid the pop-up the user just opened";
    // Moving the pointer 10 pixels inside the pop-up's corner is the "came near once" that lets
    // auto-close act later.
    desktop->pointer = {window().x() + 10, window().y() + 10};
    f.PositionTimer_Timer();
    EXPECT_TRUE(window().isVisible());
    desktop->pointer = {900, 700};  // then leaves it: closes as always
    f.PositionTimer_Timer();
    EXPECT_FALSE(window().isVisible());
}

TEST_F(FrmMainTest, CapturedPopupStillClosesWhenThePointerLeaves) {
    FrmMain& f = load(kAutoClose);
    capture->word = u"book";
    desktop->pointer = {100, 100};
    monitor->trigger(1, 100, 100, 100, 100);
    ASSERT_TRUE(window().isVisible());
    desktop->pointer = {900, 700};
    f.PositionTimer_Timer();
    EXPECT_FALSE(window().isVisible());
}

TEST_F(FrmMainTest, EscapeHidesWithAutoCloseOnAndThePointerOnThePopup) {
    FrmMain& f = load(kAutoClose);
    capture->word = u"book";
    desktop->pointer = {100, 100};  // the lookup lets the position timer run: the pointer stays by the pop-up
    monitor->trigger(1, 100, 100, 100, 100);
    ASSERT_TRUE(window().isVisible());
    desktop->pointer = {window().x() + 10, window().y() + 10};
    keys->taps.insert(vk::Escape);
    f.KeyStrokeTimer_Timer();
    // A position timer tick after Esc must not show the pop-up again.
    f.PositionTimer_Timer();
    EXPECT_FALSE(window().isVisible()) << "the position timer showed the pop-up again";
}

TEST_F(FrmMainTest, KeysPressedWhileHiddenAreForgotten) {
    FrmMain& f = load();
    window().searchBox()->setText(QStringLiteral("book"));
    window().setSizeTwips(3960, 2880);
    // These keys are tapped while the pop-up is hidden.
    keys->taps = {vk::F12, vk::Control, vk::Add};  // pressed in another program
    f.KeyStrokeTimer_Timer();
    keys->taps.insert(vk::F10);
    // This tick shows the pop-up, and the next tick must not act on the forgotten keys.
    f.KeyStrokeTimer_Timer();
    f.KeyStrokeTimer_Timer();
    ASSERT_TRUE(window().isVisible());
    EXPECT_TRUE(speech->spoken.empty());
    // The width is unchanged, so Ctrl with keypad plus was not acted on.
    EXPECT_EQ(window().widthTwips(), 3960);
}

TEST_F(FrmMainTest, F10SelectsTheOldWordSoTypingReplacesIt) {
    FrmMain& f = load();
    window().searchBox()->setText(QStringLiteral("apple"));
    keys->taps.insert(vk::F10);
    f.KeyStrokeTimer_Timer();
    EXPECT_EQ(window().searchBox()->selectedText(), QStringLiteral("apple"));
    QTest::keyClicks(window().searchBox(), QStringLiteral("green"));
    EXPECT_EQ(searchText(), "green");
}

TEST_F(FrmMainTest, CtrlKeypadPlusAndMinusNeverEditTheWord) {
    load();
    window().show();
    window().searchBox()->setText(QStringLiteral("book"));
    // Puts the cursor at the end without a selection, so a typed character is added after "book".
    window().searchBox()->end(false);
    QTest::keyClick(window().searchBox(), Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    QTest::keyClick(window().searchBox(), Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(searchText(), "book");
    QTest::keyClick(window().searchBox(), Qt::Key_Minus);  // a plain minus is typed
    EXPECT_EQ(searchText(), "book-");
}

TEST_F(FrmMainTest, EveryWayOfShowingRestoresAMinimizedPopup) {
    struct Way {
        const char* name;
        std::function<void(FrmMain&)> show;
    };
    // The three ways tried are a capture trigger, F10 and the tray's typing entry.
    const Way ways[] = {
        {"capture", [this](FrmMain&) { monitor->trigger(1, 100, 100, 100, 100); }},
        {"F10", [this](FrmMain& f) { keys->taps.insert(vk::F10); f.KeyStrokeTimer_Timer(); }},
        {"tray", [](FrmMain& f) { f.openPopupForTyping(); }},
    };
    FrmMain& f = load();
    capture->word = u"book";
    for (const Way& way : ways) {
        // Each round shows and then minimizes the pop-up before it tries the next way.
        f.ShowPopupAt(100, 100);
        window().showMinimized();
        ASSERT_TRUE(window().isMinimized());
        way.show(f);
        EXPECT_FALSE(window().isMinimized()) << way.name;
        EXPECT_TRUE(window().isVisible()) << way.name;
    }
}

TEST_F(FrmMainTest, PopupIsKeptOffTheTaskbarEachTimeItIsShown) {
    FrmMain& f = load();
    f.ShowPopupAt(100, 100);
    f.hidePopup();
    f.ShowPopupAt(100, 100);
    // Two shows give two calls with the pop-up's window id. Hiding in between does not skip the
    // second call.
    EXPECT_EQ(desktop->keptOffTaskbar, (std::vector<WindowId>(2, window().winId())));
}

TEST_F(FrmMainTest, ShiftClickOnAWordInThePopupLooksThatWordUp) {
    load();
    capture->word = u"book";
    monitor->trigger(1, 100, 100, 100, 100);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    QTextEdit* view = window().browser();
    // A point in the middle of the word "Buch" of the result page.
    QTextCursor found = view->document()->find(QStringLiteral("Buch"));
    ASSERT_FALSE(found.isNull());
    // Puts the caret after "Bu", inside the word.
    found.setPosition(found.selectionStart() + 2);
    // Two pixels left of the caret is inside the "u". The point is mapped to screen coordinates
    // for the trigger.
    const QPoint inside = view->viewport()->mapToGlobal(view->cursorRect(found).center() - QPoint(2, 0));
    capture->word = u"nonsense";  // what the screen reader would have said
    monitor->trigger(1, inside.x(), inside.y(), inside.x(), inside.y());
    EXPECT_EQ(searchText(), "Buch");
    // The word was read from the pop-up's own text. The capture engine got only the first
    // trigger's request.
    EXPECT_EQ(capture->requests.size(), 1u) << "our own window went to the capture engine";
}

TEST_F(FrmMainTest, UnlistedTriggerKeepsTheDefaultAndLoadingGoesOn) {
    std::string c = kGoodConfig;
    // "HookKey=Ctrl" is 12 characters long. The lower-case "ctrl" is not one of the accepted
    // values.
    c.replace(c.find("HookKey=Ctrl"), 12, "HookKey=ctrl");
    load(c);
    EXPECT_EQ(monitor->calls.back(), "Start 2 2");
    EXPECT_EQ(frm->glossaries().texts.size(), 2u);
}

TEST_F(FrmMainTest, TriggerHeldElsewhereIsShownAndTheGlossariesStillLoad) {
    // The monitor refuses every start, as when another program holds the grab.
    failMonitorStartWith = 70;
    load();
    // The refusal is shown once with its number 70. The glossaries still load, capture stays off
    // and the tray's last state is off.
    EXPECT_EQ(messages->shown,
              std::vector<std::string>{"Quorvane|The trigger is already taken by another program. Err No:70"});
    EXPECT_EQ(frm->glossaries().texts.size(), 2u);
    EXPECT_FALSE(frm->captureEnabled());
    EXPECT_EQ(log.back(), "tray off");
}

}  // namespace
}  // namespace qv::test
