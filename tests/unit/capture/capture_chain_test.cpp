#include "main/platform/x11/capture/capture_chain.h"

#include <gtest/gtest.h>

#include "capture_fakes.h"

namespace qv::capture {
namespace {

using test::FakeAccessible;
using test::FakeRecognizer;
using test::FakeScreen;
using test::FakeSelection;
using Outcome = AccessibleWord::Outcome;

constexpr WindowId kWindow = 0x400001;

CaptureRequest request(int x1, int y1, int x2, int y2, int flags = 3, WindowId window = kWindow) {
    CaptureRequest r;
    r.Window = window;
    r.sweptText = (flags & 4) != 0;  // the gesture-selection bit of the trigger flags
    r.X1 = x1, r.Y1 = y1, r.X2 = x2, r.Y2 = y2;
    return r;
}

struct PlanCase {
    int flags, dx, dy;
    CaptureKind kind;
};

class PlanCaptureTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanCaptureTest, GestureFlagAndMovementDecide) {
    const PlanCase& c = GetParam();
    EXPECT_EQ(planCapture(request(100, 100, 100 + c.dx, 100 + c.dy, c.flags)), c.kind);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlanCaptureTest,
                         ::testing::Values(PlanCase{3, 0, 0, CaptureKind::WordAtPoint},
                                           PlanCase{3, 80, 0, CaptureKind::WordAtPoint},
                                           PlanCase{7, 0, 0, CaptureKind::Selection},
                                           PlanCase{7, 3, -3, CaptureKind::Selection},
                                           PlanCase{7, 4, 0, CaptureKind::Swept},
                                           PlanCase{7, -60, 0, CaptureKind::Swept},
                                           PlanCase{7, 0, 25, CaptureKind::Swept},
                                           PlanCase{4, 50, 0, CaptureKind::Swept}));

class CaptureChainTest : public ::testing::Test {
protected:
    CaptureChainTest() {
        screen.windows[kWindow] = Rect{50, 60, 600, 400};
        screen.processes[kWindow] = 4242;
        screen.inkRows = {{200, 215}, {230, 245}};
        recognizer.words = {{u"amber", {100, 200, 50, 15}, 0},
                            {u"velvet,", {160, 200, 60, 15}, 0},
                            {u"cobalt", {230, 200, 60, 15}, 0}};
    }

    CaptureChain chain(CaptureBudget budget = {}) {
        return CaptureChain(screen, &accessible, &recognizer, &selection, budget);
    }

    FakeScreen screen;
    FakeAccessible accessible;
    FakeRecognizer recognizer;
    FakeSelection selection;
};

TEST_F(CaptureChainTest, AccessibilityWordWinsAndSkipsOcr) {
    accessible.word = {Outcome::Word, u"velvet, "};
    auto c = chain();
    EXPECT_EQ(c.capture(request(180, 207, 180, 207)).Word, u"velvet");
    EXPECT_EQ(c.lastSource(), CaptureSource::Accessibility);
    EXPECT_TRUE(recognizer.calls.empty());
    ASSERT_EQ(accessible.processIds.size(), 1u);
    EXPECT_EQ(accessible.processIds[0], 4242);  // only the window's application is asked
}

struct FallbackCase {
    const char* what;
    Outcome outcome;
    std::u16string accessibleWord;
};

class OcrFallbackTest : public CaptureChainTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(OcrFallbackTest, OcrReadsTheScreen) {
    accessible.word = {GetParam().outcome, GetParam().accessibleWord};
    auto c = chain();
    EXPECT_EQ(c.capture(request(180, 207, 180, 207)).Word, u"velvet") << GetParam().what;
    EXPECT_EQ(c.lastSource(), CaptureSource::Ocr);
}

INSTANTIATE_TEST_SUITE_P(Cases, OcrFallbackTest,
                         ::testing::Values(FallbackCase{"no text object there", Outcome::Unknown, u""},
                                           FallbackCase{"a word of punctuation only", Outcome::Word, u"--"}));

struct CaseCase {
    const char* what;
    std::u16string first;
    std::optional<std::u16string> second;
    std::u16string expected;
    int secondReadings;
};

class OcrLetterCaseTest : public CaptureChainTest, public ::testing::WithParamInterface<CaseCase> {};

TEST_P(OcrLetterCaseTest, ASecondReadingSettlesACapital) {
    const CaseCase& c = GetParam();
    recognizer.words = {{c.first, {160, 200, 60, 15}, 0}};
    if (c.second) recognizer.secondWords = std::vector<OcrWord>{{*c.second, {160, 200, 60, 15}, 0}};
    auto c2 = chain();
    EXPECT_EQ(c2.capture(request(180, 207, 180, 207)).Word, c.expected) << c.what;
    EXPECT_EQ(recognizer.secondReadings, c.secondReadings) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OcrLetterCaseTest,
    ::testing::Values(CaseCase{"lower case needs no second reading", u"lantern", std::nullopt, u"lantern", 0},
                      CaseCase{"the readings disagree: lower case", u"Lantern", u"lantern", u"lantern", 1},
                      CaseCase{"both read a capital: a capital", u"Lantern", std::nullopt, u"Lantern", 1},
                      CaseCase{"a different word is no opinion on case", u"Lantern", u"lanterns", u"Lantern", 1},
                      CaseCase{"all capitals are left alone", u"NASA", u"nasa", u"NASA", 0}));

TEST_F(CaptureChainTest, BlankCharacterAccordingToAccessibilityIsFinal) {
    accessible.word = {Outcome::Blank, u""};
    auto c = chain();
    EXPECT_EQ(c.capture(request(180, 207, 180, 207)).Word, u"");
    EXPECT_EQ(c.lastSource(), CaptureSource::Nothing);
    EXPECT_TRUE(recognizer.calls.empty());
}

TEST_F(CaptureChainTest, OcrSeesOnlyTheLineCutOutOfAStripInsideTheWindow) {
    accessible.word = {Outcome::Unknown, u""};
    screen.windows[kWindow] = Rect{150, 60, 600, 400};  // the window starts right of the strip's left end
    auto c = chain();
    c.capture(request(180, 207, 180, 207));
    ASSERT_EQ(screen.grabs.size(), 1u);
    EXPECT_EQ(screen.grabs[0], (Rect{150, 207 - 32, 180 + 200 - 150, 64}));
    ASSERT_EQ(recognizer.calls.size(), 1u);
    EXPECT_TRUE(recognizer.calls[0].singleLine);
    // Ink rows 200..214 padded by 3; the next line (from 230) stays out.
    EXPECT_EQ(recognizer.calls[0].area, (Rect{150, 197, 230, 21}));
}

TEST_F(CaptureChainTest, PointOnBlankSpaceFindsNothing) {
    accessible.word = {Outcome::Unknown, u""};
    auto c = chain();
    EXPECT_EQ(c.capture(request(400, 207, 400, 207)).Word, u"");  // right of the last word
    EXPECT_EQ(c.lastSource(), CaptureSource::Nothing);
    EXPECT_EQ(c.capture(request(180, 300, 180, 300)).Word, u"");  // no ink near that row: no OCR at all
    EXPECT_EQ(recognizer.calls.size(), 1u);
}

TEST_F(CaptureChainTest, LightTextOnDarkIsInvertedForOcr) {
    screen.background = 20;
    screen.ink = 240;
    auto c = chain();
    c.capture(request(180, 207, 180, 207));
    ASSERT_EQ(recognizer.calls.size(), 1u);
    EXPECT_EQ(recognizer.calls[0].firstPixel, 255);  // the dark background turned white
}

TEST_F(CaptureChainTest, PressPictureIsReadInsteadOfTheScreenNow) {
    auto c = chain();
    c.notePress(kWindow, {180, 207});
    screen.inkRows.clear();  // the application repainted: nothing left on screen
    EXPECT_EQ(c.capture(request(180, 207, 180, 207)).Word, u"velvet");
    EXPECT_EQ(screen.grabs.size(), 1u);
    // The picture belongs to that one press.
    EXPECT_EQ(c.capture(request(180, 207, 180, 207)).Word, u"");
    EXPECT_EQ(screen.grabs.size(), 2u);
}

TEST_F(CaptureChainTest, PressPictureOfAnotherPointIsNotUsed) {
    auto c = chain();
    c.notePress(kWindow, {500, 207});
    c.capture(request(180, 207, 180, 207));
    ASSERT_EQ(screen.grabs.size(), 2u);
    EXPECT_EQ(screen.grabs[1].x, 50);  // around the capture's point, from the window's left edge
}

TEST_F(CaptureChainTest, UnknownWindowUsesTheWindowUnderThePoint) {
    screen.windows[77] = Rect{170, 0, 300, 300};
    screen.under = 77;
    auto c = chain();
    c.capture(request(180, 207, 180, 207, 3, /*window=*/0));
    ASSERT_EQ(screen.grabs.size(), 1u);
    EXPECT_EQ(screen.grabs[0].x, 170);
    EXPECT_EQ(accessible.processIds.at(0), 0);  // any application
}

TEST_F(CaptureChainTest, SelectionUnderThePressWhenPressAndReleaseCoincide) {
    selection.owner = kWindow;
    selection.text = u"  garden\nwizard ";
    accessible.selection = u"  garden\nwizard ";  // accessibility: the press is on the selection
    accessible.word = {Outcome::Word, u"velvet"};
    auto c = chain();
    EXPECT_EQ(c.capture(request(180, 207, 181, 206, 7)).Word, u"garden wizard");
    EXPECT_EQ(c.lastSource(), CaptureSource::Selection);
    EXPECT_TRUE(recognizer.calls.empty());
}

TEST_F(CaptureChainTest, StaleSelectionAwayFromThePressIsIgnored) {
    selection.owner = kWindow;
    selection.text = u"garden wizard";
    accessible.selection = u"";  // the press is on text, not on the selection
    accessible.word = {Outcome::Word, u"velvet"};
    auto c = chain();
    EXPECT_EQ(c.capture(request(180, 207, 181, 206, 7)).Word, u"velvet");
    EXPECT_EQ(c.lastSource(), CaptureSource::Accessibility);
    EXPECT_EQ(selection.reads, 0);
}

struct UnknownPlaceCase {
    const char* what;
    std::u16string selected;
    std::u16string expected;
};

class SelectionWithoutAccessibilityTest : public CaptureChainTest,
                                          public ::testing::WithParamInterface<UnknownPlaceCase> {};

// Accessibility cannot tell where the selection lies (a terminal): the word
// OCR reads at the press decides whether the press is on it.
TEST_P(SelectionWithoutAccessibilityTest, TheWordUnderThePressDecides) {
    selection.owner = kWindow;
    selection.text = GetParam().selected;
    accessible.word = {Outcome::Unknown, u""};
    auto c = chain();
    EXPECT_EQ(c.capture(request(180, 207, 180, 207, 7)).Word, GetParam().expected) << GetParam().what;
    EXPECT_EQ(recognizer.calls.size(), 1u) << GetParam().what;  // the screen is read once
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SelectionWithoutAccessibilityTest,
    ::testing::Values(UnknownPlaceCase{"the word is part of the selection", u"amber velvet, cobalt",
                                       u"amber velvet, cobalt"},
                      UnknownPlaceCase{"the selection is elsewhere", u"garden wizard", u"velvet"}));

struct SelectionCase {
    const char* what;
    int flags;
    WindowId owner;
    std::optional<std::u16string> text;
    int reads;
};

class SelectionNotUsedTest : public CaptureChainTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(SelectionNotUsedTest, WordAtThePointInstead) {
    const SelectionCase& s = GetParam();
    selection.owner = s.owner;
    selection.text = s.text;
    accessible.word = {Outcome::Word, u"velvet"};
    auto c = chain();
    EXPECT_EQ(c.capture(request(180, 207, 180, 207, s.flags)).Word, u"velvet") << s.what;
    EXPECT_EQ(selection.reads, s.reads) << s.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SelectionNotUsedTest,
    ::testing::Values(SelectionCase{"gesture selection off", 3, kWindow, u"garden", 0},
                      SelectionCase{"another application owns it", 7, 99, u"garden", 0},
                      SelectionCase{"owner does not answer", 7, kWindow, std::nullopt, 1},
                      SelectionCase{"selection is blank", 7, kWindow, u" \n", 1}));

TEST_F(CaptureChainTest, SweptTextFromAccessibility) {
    accessible.swept = u"velvet cobalt\n";
    auto c = chain();
    EXPECT_EQ(c.capture(request(170, 207, 260, 207, 7)).Word, u"velvet cobalt");
    EXPECT_EQ(c.lastSource(), CaptureSource::Accessibility);
    EXPECT_TRUE(recognizer.calls.empty());
}

TEST_F(CaptureChainTest, SweptTextFromOcrOfOneLine) {
    auto c = chain();
    EXPECT_EQ(c.capture(request(260, 207, 110, 207, 7)).Word, u"amber velvet, cobalt");
    EXPECT_EQ(c.lastSource(), CaptureSource::Ocr);
    ASSERT_EQ(recognizer.calls.size(), 1u);
    EXPECT_TRUE(recognizer.calls[0].singleLine);
    EXPECT_EQ(screen.grabs.at(0), (Rect{50, 207 - 32, 260 + 200 - 50, 64}));
}

TEST_F(CaptureChainTest, SweptTextFromOcrOverTwoLines) {
    recognizer.words.push_back({u"quartz", {100, 230, 50, 15}, 1});
    auto c = chain();
    EXPECT_EQ(c.capture(request(240, 207, 120, 237, 7)).Word, u"cobalt quartz");
    ASSERT_EQ(recognizer.calls.size(), 1u);
    EXPECT_FALSE(recognizer.calls[0].singleLine);
    EXPECT_EQ(recognizer.calls[0].area.y, 197);
    EXPECT_EQ(recognizer.calls[0].area.bottom(), 248);
}

TEST_F(CaptureChainTest, AccessibilityGetsItsShareOfTheBudget) {
    CaptureBudget budget;
    budget.accessibilityUntil = std::chrono::milliseconds(120);
    auto c = chain(budget);
    Deadline before = Clock::now();
    c.capture(request(180, 207, 180, 207));
    Deadline after = Clock::now();
    ASSERT_EQ(accessible.deadlines.size(), 1u);
    EXPECT_GE(accessible.deadlines[0], before + budget.accessibilityUntil);
    EXPECT_LE(accessible.deadlines[0], after + budget.accessibilityUntil);
}

TEST_F(CaptureChainTest, AccessibilityThatWaitsOutTheWallLimitLeavesNoTimeForOcr) {
    CaptureBudget budget{std::chrono::milliseconds(100), std::chrono::milliseconds(60), std::chrono::milliseconds(50),
                         std::chrono::milliseconds(40), std::chrono::milliseconds(100)};
    accessible.delay = std::chrono::milliseconds(70);  // 30 ms of wall time left: less than OCR needs
    auto c = chain(budget);
    EXPECT_EQ(c.capture(request(180, 207, 180, 207)).Word, u"");
    EXPECT_TRUE(recognizer.calls.empty());
    EXPECT_EQ(c.lastOutcome(), CaptureOutcome::OcrOutOfTime);

    accessible.delay = std::chrono::milliseconds(0);
    EXPECT_EQ(c.capture(request(180, 207, 180, 207)).Word, u"velvet");
}

TEST_F(CaptureChainTest, ALoadedMachineMakesACaptureSlowerNotEmpty) {
    // Waiting for an application's answer and then for a core takes wall
    // time past the processor-time budget; the capture still reads the word.
    CaptureBudget budget;
    budget.total = std::chrono::milliseconds(100);
    budget.wallTotal = std::chrono::seconds(5);
    accessible.delay = std::chrono::milliseconds(120);
    recognizer.waitsForACore = std::chrono::milliseconds(120);
    auto c = chain(budget);
    const Deadline before = Clock::now();
    const auto cpuBefore = threadCpuTime();
    EXPECT_EQ(c.capture(request(180, 207, 180, 207)).Word, u"velvet");
    EXPECT_GE(Clock::now() - before, budget.total);
    EXPECT_EQ(c.lastOutcome(), CaptureOutcome::OcrText);
    // The limit OCR was given: both clocks from the capture's start.
    ASSERT_EQ(recognizer.limits.size(), 1u);
    EXPECT_GE(recognizer.limits[0].wall, before + budget.wallTotal);
    EXPECT_LE(recognizer.limits[0].wall, Clock::now() + budget.wallTotal);
    EXPECT_GE(recognizer.limits[0].cpu, cpuBefore + budget.total);
    EXPECT_LE(recognizer.limits[0].cpu, threadCpuTime() + budget.total);
}

TEST(TimeLimitTest, PassesOnEitherClock) {
    using namespace std::chrono_literals;
    EXPECT_FALSE(TimeLimit::wallOnly(Clock::now() + 10s).passed());
    EXPECT_TRUE(TimeLimit::wallOnly(Clock::now() - 1ms).passed());
    EXPECT_FALSE(TimeLimit::wallOnly(Clock::now() + 30ms).leaves(40ms));
    // Sleeping uses no processor time: a processor limit outlasts it.
    TimeLimit cpu = TimeLimit::fromNow(20ms, 10s);
    std::this_thread::sleep_for(40ms);
    EXPECT_FALSE(cpu.passed());
    // Work uses it up.
    while (!cpu.passed()) {
    }
    EXPECT_GE(threadCpuTime(), cpu.cpu);
    EXPECT_LT(Clock::now(), cpu.wall);
}

TEST_F(CaptureChainTest, WithoutAccessibilityOrOcr) {
    CaptureChain ocrOnly(screen, nullptr, &recognizer, nullptr);
    EXPECT_EQ(ocrOnly.capture(request(180, 207, 180, 207, 7)).Word, u"velvet");
    CaptureChain nothing(screen, nullptr, nullptr, nullptr);
    EXPECT_EQ(nothing.capture(request(180, 207, 180, 207)).Word, u"");
    EXPECT_EQ(nothing.lastOutcome(), CaptureOutcome::NoSource);
}

// Every capture says where its text came from, or why there is none.
struct OutcomeCase {
    const char* name;
    AccessibleWord accessibility;
    Point point;
    bool ocrOverruns;
    CaptureOutcome outcome;
    const char* text;
};

class CaptureOutcomeTest : public CaptureChainTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(CaptureOutcomeTest, TheReasonIsRecorded) {
    const OutcomeCase& c = GetParam();
    accessible.word = c.accessibility;
    recognizer.overruns = c.ocrOverruns;
    CaptureBudget budget;
    budget.total = std::chrono::milliseconds(100);  // an overrunning reading waits out the deadline
    auto capture = chain(budget);
    std::u16string word = capture.capture(request(c.point.x, c.point.y, c.point.x, c.point.y)).Word;
    bool found = c.outcome == CaptureOutcome::AccessibilityText || c.outcome == CaptureOutcome::OcrText;
    EXPECT_EQ(word.empty(), !found);
    EXPECT_EQ(capture.lastOutcome(), c.outcome);
    EXPECT_EQ(capture.lastOutcomeText(), c.text);
}

using Miss = AccessibleWord::Miss;
INSTANTIATE_TEST_SUITE_P(
    Cases, CaptureOutcomeTest,
    ::testing::Values(
        OutcomeCase{"AccessibilityWord", {Outcome::Word, u"velvet"}, {180, 207}, false,
                    CaptureOutcome::AccessibilityText, "accessibility"},
        OutcomeCase{"OcrWord", {Outcome::Unknown, u"", Miss::NoText}, {180, 207}, false, CaptureOutcome::OcrText,
                    "accessibility gave nothing; ocr"},
        OutcomeCase{"BlankSpace", {Outcome::Blank, u""}, {180, 207}, false, CaptureOutcome::Blank,
                    "nothing under the pointer (blank)"},
        OutcomeCase{"NoLineOnTheScreen", {Outcome::Unknown, u"", Miss::NoText}, {180, 300}, false,
                    CaptureOutcome::OcrNoLine, "accessibility gave nothing; OCR found no line"},
        OutcomeCase{"TimedOutThenNoWord", {Outcome::Unknown, u"", Miss::TimedOut}, {400, 207}, false,
                    CaptureOutcome::OcrNoWord, "accessibility timed out; OCR found no word"},
        OutcomeCase{"MutedThenOcrOverran", {Outcome::Unknown, u"", Miss::Muted}, {180, 207}, true,
                    CaptureOutcome::OcrOutOfTime, "accessibility backed off (application muted); OCR ran out of time"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv::capture
