#include "main/platform/x11/capture/accessible_word_search.h"

#include <gtest/gtest.h>

#include "capture_fakes.h"

namespace qv::capture {
namespace {

using test::FakeDesktop;
using test::FakeNode;
using Outcome = AccessibleWord::Outcome;

constexpr int kSelf = 100, kEditor = 200, kOther = 300;
const Deadline kFarAway = Clock::now() + std::chrono::hours(1);

// An editor window at (0, 0, 600, 400): a tab container holding a pane that
// holds the text view at (20, 40), 10 x 20 pixel cells.
class AccessibleWordSearchTest : public ::testing::Test {
protected:
    AccessibleWordSearchTest() {
        window = desktop.application(kEditor, Rect{0, 0, 600, 400});
        tabs = window->add(Rect{0, 30, 600, 370});
        pane = tabs->add(Rect{10, 35, 580, 360});
        view = pane->add(Rect{20, 40, 560, 340});
        view->content = u"market river\nwell-known don't, see\n";
    }

    // The centre of the character at (line, column) of the view.
    static Point cell(int line, int column) { return Point{20 + column * 10 + 5, 40 + line * 20 + 10}; }

    AccessibleWord wordAt(Point point, int processId = kEditor) { return search.wordAt(point, processId, kFarAway); }

    FakeDesktop desktop;
    AccessibleWordSearch search{desktop, kSelf, {}, desktop.clock()};
    std::shared_ptr<FakeNode> window, tabs, pane, view;
};

TEST_F(AccessibleWordSearchTest, WordUnderThePointThroughThePointLookup) {
    AccessibleWord found = wordAt(cell(0, 9));
    EXPECT_EQ(found.outcome, Outcome::Word);
    EXPECT_EQ(found.word, u"river");
}

struct DeadEndCase {
    const char* what;
    bool lookupStopsAtTabs;
    FakeNode::OffsetAnswer offsetAnswer;
    Point point;
    std::u16string word;
};

class DeadEndTest : public AccessibleWordSearchTest, public ::testing::WithParamInterface<DeadEndCase> {};

TEST_P(DeadEndTest, TheWordIsStillFound) {
    const DeadEndCase& c = GetParam();
    if (c.lookupStopsAtTabs) tabs->lookup = FakeNode::Lookup::StopsHere;
    view->offsetAnswer = c.offsetAnswer;
    AccessibleWord found = wordAt(c.point);
    EXPECT_EQ(found.outcome, Outcome::Word) << c.what;
    EXPECT_EQ(found.word, c.word) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeadEndTest,
    ::testing::Values(
        DeadEndCase{"point lookup stops at the tab container", true, FakeNode::OffsetAnswer::Exact,
                    Point{20 + 2 * 10 + 5, 50}, u"market"},
        DeadEndCase{"offset -1: the character boxes decide", false, FakeNode::OffsetAnswer::MinusOne,
                    Point{20 + 12 * 10 + 1, 70}, u"don't"},
        DeadEndCase{"offset -1 on the first character", false, FakeNode::OffsetAnswer::MinusOne,
                    Point{21, 41}, u"market"},
        DeadEndCase{"offset -1 on the last line", false, FakeNode::OffsetAnswer::MinusOne,
                    Point{20 + 18 * 10 + 5, 70}, u"see"},
        DeadEndCase{"the toolkit answers the character whose box ends at the point", false,
                    FakeNode::OffsetAnswer::CharacterBefore, Point{20 + 7 * 10, 50}, u"river"},
        DeadEndCase{"both dead ends at once", true, FakeNode::OffsetAnswer::MinusOne, Point{20 + 11 * 10 + 5, 50},
                    u"river"}));

struct JoinCase {
    int line, column;
    Outcome outcome;
    std::u16string word;
};

class WordJoinTest : public AccessibleWordSearchTest, public ::testing::WithParamInterface<JoinCase> {};

TEST_P(WordJoinTest, HyphensAndApostrophesInsideAWordKeepItWhole) {
    const JoinCase& c = GetParam();
    AccessibleWord found = wordAt(cell(c.line, c.column));
    EXPECT_EQ(found.outcome, c.outcome) << c.line << ":" << c.column;
    EXPECT_EQ(found.word, c.word) << c.line << ":" << c.column;
}

INSTANTIATE_TEST_SUITE_P(Cases, WordJoinTest,
                         ::testing::Values(JoinCase{1, 0, Outcome::Word, u"well-known"},
                                           JoinCase{1, 4, Outcome::Word, u"well-known"},  // on the hyphen
                                           JoinCase{1, 9, Outcome::Word, u"well-known"},
                                           JoinCase{1, 14, Outcome::Word, u"don't"},     // on the apostrophe
                                           JoinCase{1, 16, Outcome::Blank, u""},         // the comma after it
                                           JoinCase{0, 6, Outcome::Blank, u""}));         // the blank between

TEST_F(AccessibleWordSearchTest, OffsetMinusOneWithLineBreaksBoxedAtTheOrigin) {
    // Qt 5: no offset at any point, and a line break's box is (0, 0, 0, 0).
    view->offsetAnswer = FakeNode::OffsetAnswer::MinusOne;
    view->lineBreaksAtOrigin = true;
    view->content = u"a\nb\nc\nd\nmarket\nriver\npencil\nanimal\n";
    for (auto [line, word] : {std::pair{0, u"a"}, {3, u"d"}, {4, u"market"}, {6, u"pencil"}, {7, u"animal"}})
        EXPECT_EQ(wordAt(cell(line, 0)).word, word) << line;
}

TEST_F(AccessibleWordSearchTest, BoxTouchingThePointWithinAPixel) {
    // One pixel right of the last character of "river" (its box ends at x = 140).
    EXPECT_EQ(wordAt(Point{140, 50}).word, u"river");
    // Two pixels below the last line's boxes: off the text, the screen decides.
    view->offsetAnswer = FakeNode::OffsetAnswer::MinusOne;
    EXPECT_EQ(wordAt(Point{45, 40 + 2 * 20 + 1}).outcome, Outcome::Unknown);
    EXPECT_EQ(wordAt(Point{45, 40 + 3 * 20 + 5}).outcome, Outcome::Unknown);
}

TEST_F(AccessibleWordSearchTest, NeverAsksOurOwnProcess) {
    // Our own pop-up lies over the point too; with no process known every
    // other application is searched, ours is not touched at all.
    auto ours = desktop.application(kSelf, Rect{0, 0, 600, 400});
    ours->add(Rect{0, 0, 600, 400})->content = u"popup";
    EXPECT_EQ(wordAt(cell(0, 1), 0).word, u"market");
    EXPECT_EQ(desktop.callsTo(kSelf), 0);
    // Asked for our own window: nothing, and still no call.
    EXPECT_EQ(wordAt(cell(0, 1), kSelf).outcome, Outcome::Unknown);
    EXPECT_EQ(desktop.callsTo(kSelf), 0);
}

TEST_F(AccessibleWordSearchTest, OnlyTheWindowsApplicationIsAsked) {
    auto other = desktop.application(kOther, Rect{0, 0, 600, 400});
    other->add(Rect{0, 0, 600, 400})->content = u"elsewhere";
    EXPECT_EQ(wordAt(cell(0, 1)).word, u"market");
    EXPECT_EQ(desktop.callsTo(kOther), 0);
}

TEST_F(AccessibleWordSearchTest, AnApplicationThatLeavesCallsUnansweredIsLeftAlone) {
    view->offsetAnswer = FakeNode::OffsetAnswer::Hangs;
    // One unanswered call ends the search; one slow answer does not yet mute.
    EXPECT_EQ(wordAt(cell(0, 1)).outcome, Outcome::Unknown);
    EXPECT_FALSE(search.muted(kEditor));
    EXPECT_EQ(wordAt(cell(0, 1)).outcome, Outcome::Unknown);
    EXPECT_TRUE(search.muted(kEditor));
    int calls = desktop.callsTo(kEditor);
    // The next capture goes straight to the screen: not one call.
    EXPECT_EQ(wordAt(cell(0, 1)).outcome, Outcome::Unknown);
    EXPECT_EQ(desktop.callsTo(kEditor), calls);
    // Other applications are still asked.
    auto other = desktop.application(kOther, Rect{0, 0, 600, 400});
    other->add(Rect{0, 0, 600, 400})->content = u"elsewhere";
    EXPECT_EQ(wordAt(Point{5, 5}, 0).word, u"elsewhere");
}

TEST_F(AccessibleWordSearchTest, AnAnswerBetweenTwoSilencesKeepsTheApplication) {
    view->offsetAnswer = FakeNode::OffsetAnswer::Hangs;
    wordAt(cell(0, 1));
    view->offsetAnswer = FakeNode::OffsetAnswer::Exact;
    EXPECT_EQ(wordAt(cell(0, 1)).word, u"market");
    view->offsetAnswer = FakeNode::OffsetAnswer::Hangs;
    wordAt(cell(0, 1));
    EXPECT_FALSE(search.muted(kEditor));
}

TEST_F(AccessibleWordSearchTest, NoOffsetsAndBoxesThatLeadNowhereGoToTheScreen) {
    view->offsetAnswer = FakeNode::OffsetAnswer::MinusOne;
    view->boxesOnFirstLine = true;
    // Even on the first line a search over such boxes could land on another
    // line's character ("well-known" for "river"): the screen decides.
    EXPECT_EQ(wordAt(cell(0, 9)).outcome, Outcome::Unknown);
    EXPECT_FALSE(search.muted(kEditor));
    EXPECT_EQ(wordAt(cell(1, 14)).outcome, Outcome::Unknown);
    EXPECT_TRUE(search.muted(kEditor));  // the rest goes straight to OCR
    int calls = desktop.callsTo(kEditor);
    EXPECT_EQ(wordAt(cell(0, 9)).outcome, Outcome::Unknown);
    EXPECT_EQ(desktop.callsTo(kEditor), calls);
    // One line of text: boxes on one height are right.
    AccessibleWordSearch fresh{desktop, kSelf};
    view->content = u"market river pencil";
    EXPECT_EQ(fresh.wordAt(cell(0, 9), kEditor, kFarAway).word, u"river");
}

TEST_F(AccessibleWordSearchTest, BlankSpaceInAnAnsweringToolkitMutesNothing) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(wordAt(Point{500, 300}).outcome, Outcome::Unknown);
    EXPECT_FALSE(search.muted(kEditor));
}

TEST_F(AccessibleWordSearchTest, AMutedApplicationIsAskedAgainAfterAFewSecondsAndKeptWhenItAnswers) {
    view->offsetAnswer = FakeNode::OffsetAnswer::Hangs;
    wordAt(cell(0, 1));
    EXPECT_EQ(wordAt(cell(0, 1)).miss, AccessibleWord::Miss::TimedOut);
    ASSERT_TRUE(search.muted(kEditor));
    EXPECT_EQ(wordAt(cell(0, 1)).miss, AccessibleWord::Miss::Muted);
    desktop.bus.now += std::chrono::seconds(4);
    EXPECT_FALSE(search.muted(kEditor));
    // The probe answers fast: the application is back for good.
    view->offsetAnswer = FakeNode::OffsetAnswer::Exact;
    EXPECT_EQ(wordAt(cell(0, 1)).word, u"market");
    view->offsetAnswer = FakeNode::OffsetAnswer::Hangs;
    wordAt(cell(0, 1));
    EXPECT_FALSE(search.muted(kEditor));  // one silence after a good answer is not yet a mute
}

TEST_F(AccessibleWordSearchTest, AHungApplicationStaysMutedLongerWithEveryProbe) {
    view->offsetAnswer = FakeNode::OffsetAnswer::Hangs;
    wordAt(cell(0, 1));
    wordAt(cell(0, 1));
    auto mutedFor = [&] {
        std::chrono::seconds waited{0};
        while (search.muted(kEditor) && waited < std::chrono::seconds(120)) {
            desktop.bus.now += std::chrono::seconds(1);
            ++waited;
        }
        return waited;
    };
    std::vector<long> mutes;
    for (int probe = 0; probe < 6; ++probe) {
        mutes.push_back(static_cast<long>(mutedFor().count()));
        // One probe that goes unanswered mutes it again at once.
        EXPECT_EQ(wordAt(cell(0, 1)).miss, AccessibleWord::Miss::TimedOut);
        EXPECT_TRUE(search.muted(kEditor));
    }
    EXPECT_EQ(mutes, (std::vector<long>{3, 6, 12, 24, 48, 60}));
}

// Time per call of the editor, search after search, and whether it ends muted.
struct AnswerTimesCase {
    const char* name;
    std::vector<int> callMilliseconds;
    bool muted;
};

class AnswerTimesTest : public AccessibleWordSearchTest, public ::testing::WithParamInterface<AnswerTimesCase> {};

TEST_P(AnswerTimesTest, SlownessCountsAgainstTheApplicationsOwnAnswers) {
    for (int ms : GetParam().callMilliseconds) {
        desktop.bus.callTime[kEditor] = std::chrono::milliseconds(ms);
        // Muted or not, nothing else is found: OCR would read the word.
        AccessibleWord found = wordAt(cell(0, 1));
        if (found.outcome == Outcome::Word) {
            EXPECT_EQ(found.word, u"market");
        }
    }
    EXPECT_EQ(search.muted(kEditor), GetParam().muted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnswerTimesTest,
    ::testing::Values(AnswerTimesCase{"SteadyOnALoadedMachine", {40, 40, 40, 40, 40, 40, 40, 40}, false},
                      AnswerTimesCase{"LoadGrowingStepByStep", {2, 3, 4, 5, 6, 8, 10, 12, 15, 18, 22, 27}, false},
                      AnswerTimesCase{"FastThenStalled", {2, 2, 2, 2, 40, 40}, true},
                      AnswerTimesCase{"OneStallBetweenFastAnswers", {2, 2, 2, 40, 2, 40}, false},
                      AnswerTimesCase{"SlowerButUnderTheFloor", {0, 0, 0, 1, 1}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccessibleWordSearchTest, AnObjectWithoutTextGivesUpFast) {
    // A form whose label exposes no text: nothing to descend to.
    FakeDesktop formDesktop;
    auto form = formDesktop.application(kOther, Rect{0, 0, 300, 200});
    form->add(Rect{10, 10, 100, 20});
    form->add(Rect{10, 40, 100, 20});
    AccessibleWordSearch formSearch{formDesktop, kSelf};
    EXPECT_EQ(formSearch.wordAt(Point{20, 20}, kOther, kFarAway).outcome, Outcome::Unknown);
    EXPECT_LT(formDesktop.callsTo(kOther), 30);
}

TEST_F(AccessibleWordSearchTest, PastTheDeadlineNothingIsAsked) {
    EXPECT_EQ(search.wordAt(cell(0, 1), kEditor, Clock::now() - std::chrono::milliseconds(1)).outcome,
              Outcome::Unknown);
    EXPECT_EQ(desktop.callsTo(kEditor), 0);
}

TEST(AccessibleWordSearch, HiddenTabsAreNotRead) {
    FakeDesktop desktop;
    auto window = desktop.application(kEditor, Rect{0, 0, 600, 400});
    auto tabs = window->add(Rect{0, 30, 600, 370});
    tabs->lookup = FakeNode::Lookup::StopsHere;
    // The hidden page comes first and covers the same area.
    auto hidden = tabs->add(Rect{0, 30, 600, 370});
    hidden->isShowing = false;
    hidden->add(Rect{20, 40, 560, 340})->content = u"hidden";
    tabs->add(Rect{0, 30, 600, 370})->add(Rect{20, 40, 560, 340})->content = u"shown";
    AccessibleWordSearch search{desktop, kSelf};
    EXPECT_EQ(search.wordAt(Point{25, 50}, kEditor, kFarAway).word, u"shown");
}

TEST_F(AccessibleWordSearchTest, SelectionUnderThePoint) {
    view->selected = {TextRange{13, 23}};  // "well-known"
    EXPECT_EQ(search.selectionAt(cell(1, 2), kEditor, kFarAway), std::optional<std::u16string>(u"well-known"));
    EXPECT_EQ(search.selectionAt(cell(0, 2), kEditor, kFarAway), std::optional<std::u16string>(u""));
    EXPECT_EQ(search.selectionAt(Point{590, 5}, kEditor, kFarAway), std::nullopt);  // no text there
}

TEST_F(AccessibleWordSearchTest, SweptTextCoversWholeWords) {
    EXPECT_EQ(search.textBetween(cell(0, 9), cell(1, 2), kEditor, kFarAway),
              std::optional<std::u16string>(u"river\nwell-known"));
    EXPECT_EQ(search.textBetween(cell(0, 1), Point{590, 5}, kEditor, kFarAway), std::nullopt);
}

}  // namespace
}  // namespace qv::capture
