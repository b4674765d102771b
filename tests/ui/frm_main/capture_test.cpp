/*
 * Drives FrmMain through fake input, capture and desktop objects to check what a capture trigger
 * does: the request it fills, where the pop-up goes, what the page and search box show, title-bar
 * mode and auto-close. Some tests post a zero-delay timer that fires while a lookup lets events
 * run, to check a reload or a nested capture mid-lookup.
 */
#include <QTimer>

#include "frm_main_fixture.h"

namespace qv::test {
namespace {

// The from text must be present, or replace gets npos and throws std::out_of_range.
std::string withSetting(std::string config, const std::string& from, const std::string& to) {
    config.replace(config.find(from), from.size(), to);
    return config;
}

TEST_F(FrmMainTest, TriggerFillsTheRequestAndShowsThePopupBesideThePointer) {
    FrmMain& f = load();
    capture->word = u"Book";
    monitor->trigger(77, 100, 100, 104, 101);
    ASSERT_EQ(capture->requests.size(), 1u);
    const CaptureRequest& r = capture->requests[0];
    EXPECT_EQ(r.Window, 77u);
    EXPECT_EQ(std::vector<int>({r.sweptText, r.X1, r.Y1, r.X2, r.Y2}), std::vector<int>({0, 100, 100, 104, 101}));
    EXPECT_TRUE(window().isVisible());
    // The pop-up lands 40 pixels right of and below the trigger's first point (100,100).
    EXPECT_EQ(window().pos(), QPoint(140, 140));
    EXPECT_EQ(searchText(), "Book");  // as captured; the page shows it lower-cased
    EXPECT_NE(page().find("<b>book</b>"), std::string::npos);
    EXPECT_NE(page().find("English-French"), std::string::npos);
    (void)f;
}

TEST_F(FrmMainTest, GestureSelectionAsksForTheSweptText) {
    load(withSetting(kGoodConfig, "MouseSelection=0", "MouseSelection=1"));
    capture->word = u"book";
    monitor->trigger(1, 10, 10, 60, 10);
    EXPECT_TRUE(capture->requests.at(0).sweptText);
}

TEST_F(FrmMainTest, FixedLocationUsesTheConfiguredAnchorWhereverThePointerIs) {
    load(withSetting(kGoodConfig, "WindowLocation=Auto", "WindowLocation=Manuel"));
    capture->word = u"book";
    monitor->trigger(1, 900, 700, 900, 700);
    // The pointer at 900,700 plays no part: the position follows the configured anchor (300,300).
    EXPECT_EQ(window().pos(), QPoint(138, 310));
}

TEST_F(FrmMainTest, PopupStaysWithin149PixelsAndMovesAt150) {
    load();
    capture->word = u"book";
    monitor->trigger(1, 100, 100, 100, 100);
    ASSERT_EQ(window().pos(), QPoint(140, 140));  // right edge 405
    capture->word = u"house";
    // 149 pixels past that edge is still near, so the window stays but its page changes to the new
    // word.
    monitor->trigger(1, 405 + 149, 200, 405 + 149, 200);
    EXPECT_EQ(window().pos(), QPoint(140, 140));
    EXPECT_NE(page().find("Haus"), std::string::npos);
    monitor->trigger(1, 405 + 150, 200, 405 + 150, 200);
    EXPECT_NE(window().pos(), QPoint(140, 140));
}

TEST_F(FrmMainTest, HiddenPopupIsAlwaysPlacedAgain) {
    load();
    capture->word = u"book";
    monitor->trigger(1, 100, 100, 100, 100);
    window().hide();
    // The same point would keep a visible pop-up in place; a hidden one is shown again.
    monitor->trigger(1, 100, 100, 100, 100);
    EXPECT_TRUE(window().isVisible());
}

TEST_F(FrmMainTest, EmptyWordOrFailedCaptureShowsNothing) {
    load();
    capture->word = u"";
    monitor->trigger(1, 100, 100, 100, 100);
    EXPECT_FALSE(window().isVisible());
    capture->word = u"book";
    capture->failWith = 5;
    monitor->trigger(1, 100, 100, 100, 100);
    EXPECT_FALSE(window().isVisible());
    // A failed capture leaves the page at its empty starting body.
    EXPECT_EQ(page(), "<body bgcolor=\"#ece9d8\">");
}

TEST_F(FrmMainTest, TitleBarModeWritesTheForegroundWindowsTitle) {
    load(withSetting(kGoodConfig, "TitleBarMode=0", "TitleBarMode=1"));
    desktop->foreground = 42;
    capture->word = u"Book";
    monitor->trigger(1, 100, 100, 100, 100);
    EXPECT_EQ(desktop->titles[42], u" Book:  livre");  // the later glossary's meanings
    capture->word = u"";
    monitor->trigger(1, 100, 100, 100, 100);
    // An empty word writes the no-result caption into the title and still shows no pop-up.
    EXPECT_EQ(desktop->titles[42], u" :  " + window().caption("lblNoResult").toStdU16String());
    EXPECT_FALSE(window().isVisible());
}

TEST_F(FrmMainTest, TitleBarErrorLeavesTheTitleUnchanged) {
    // This entry lacks its closing %, so its lookup fails and no title is written.
    data.glossary("bad.glossary", "Bad|ENGLISH%book|unclosed");
    data.map("data\\bad.glossary|");
    load(withSetting(kGoodConfig, "TitleBarMode=0", "TitleBarMode=1"));
    desktop->foreground = 42;
    desktop->titles[42] = u"Editor";
    capture->word = u"book";
    monitor->trigger(1, 100, 100, 100, 100);
    EXPECT_EQ(desktop->titles[42], u"Editor");
}

TEST_F(FrmMainTest, SearchBoxEnterLooksUpTheTypedText) {
    load();
    emit window().searchRequested(QStringLiteral("HOUSE"));
    EXPECT_NE(page().find("<b>house</b>"), std::string::npos);
    EXPECT_NE(page().find("Haus"), std::string::npos);
}

TEST_F(FrmMainTest, AReloadDuringALookupIsSafeAndTheLookupFinishes) {
    FrmMain& f = load();
    // The map now lists only the French glossary: the lookup in progress still shows both, and
    // later ones show only French.
    data.map("data\\fr.glossary|");
    // Runs while the lookup lets events run after its first hit.
    QTimer::singleShot(0, &f, [&f] { f.LoadGlossaries(); });
    emit window().searchRequested(QStringLiteral("book"));
    EXPECT_NE(page().find("English-German"), std::string::npos);
    EXPECT_NE(page().find("English-French"), std::string::npos);
    EXPECT_EQ(f.glossaries().titles, std::vector<std::u16string>{u"English-French"});
    emit window().searchRequested(QStringLiteral("book"));
    EXPECT_EQ(page().find("English-German"), std::string::npos);
}

TEST_F(FrmMainTest, ANestedCaptureDuringALookupReplacesThePage) {
    load();
    capture->word = u"house";
    // This fires while the book lookup lets events run, so the nested house capture lands
    // mid-lookup.
    QTimer::singleShot(0, [this] { monitor->trigger(1, 100, 100, 100, 100); });
    emit window().searchRequested(QStringLiteral("book"));
    // The outer lookup's second block came after the nested page.
    EXPECT_NE(page().find("English-French"), std::string::npos);
    EXPECT_EQ(searchText(), "house");
}

TEST_F(FrmMainTest, AutoCloseHidesAt91PixelsNotAt90) {
    FrmMain& f = load(withSetting(kGoodConfig, "AutoCloseWindow=0", "AutoCloseWindow=1"));
    capture->word = u"book";
    desktop->pointer = {100, 100};  // the timer runs meanwhile: the pointer is at the trigger
    monitor->trigger(1, 100, 100, 100, 100);  // 140,140 to 405,332
    // 90 pixels right of the right edge (405) keeps the pop-up; 91 hides it.
    desktop->pointer = {405 + 90, 200};
    f.PositionTimer_Timer();
    EXPECT_TRUE(window().isVisible());
    desktop->pointer = {405 + 91, 200};
    f.PositionTimer_Timer();
    EXPECT_FALSE(window().isVisible());
    EXPECT_LT(window().pos().x(), -3000);  // moved far away
    desktop->pointer = {140, 140};
    f.PositionTimer_Timer();
    EXPECT_FALSE(window().isVisible());  // far away: the pointer cannot bring it back
}

TEST_F(FrmMainTest, HiddenPopupNearThePointerComesBack) {
    FrmMain& f = load(withSetting(kGoodConfig, "AutoCloseWindow=0", "AutoCloseWindow=1"));
    capture->word = u"book";
    desktop->pointer = {100, 100};
    monitor->trigger(1, 100, 100, 100, 100);
    window().hide();
    desktop->pointer = {200, 200};
    // 200,200 lies inside 140,140..405,332, so the timer shows the pop-up again because it was not
    // moved away.
    f.PositionTimer_Timer();
    EXPECT_TRUE(window().isVisible());
}

}  // namespace
}  // namespace qv::test
