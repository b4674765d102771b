// The real capture engine against real applications on a private X desktop
// (run through tests/e2e/with-desktop.sh --a11y): a GTK 3 window read through
// accessibility, an xterm read through OCR, swept text and the selection.
// Qt's headers must come before Xlib's macros.
#include "target_apps.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include "common/text.h"
#include "main/platform/x11/capture/accessibility_switch.h"
#include "main/platform/x11/capture/atspi_accessible_text.h"
#include "main/platform/x11/capture/x11_capture_engine.h"

namespace qv::capture {
namespace {

using test::ShownWord;
using test::ShownWords;
using test::TargetApp;
using Ms = std::chrono::duration<double, std::milli>;

// Capture times per source, printed at the end of the run.
std::map<std::string, std::vector<double>>& timings() {
    static std::map<std::string, std::vector<double>> all;
    return all;
}

class TimingReport : public ::testing::Environment {
public:
    void TearDown() override {
        for (auto& [what, times] : timings()) {
            if (times.empty()) continue;
            std::sort(times.begin(), times.end());
            std::printf("[ timing ] %-28s n=%zu median=%.1f ms worst=%.1f ms\n", what.c_str(), times.size(),
                        times[times.size() / 2], times.back());
        }
    }
};
const auto* const kTimingReport = ::testing::AddGlobalTestEnvironment(new TimingReport);

bool haveDisplay() { return std::getenv("DISPLAY") != nullptr; }

// One engine for the whole program, like the real one (accessibility is
// initialised once per process).
X11CaptureEngine& engine() {
    static X11CaptureEngine instance;
    return instance;
}

CaptureRequest at(std::uint64_t window, int x1, int y1, int x2, int y2, int flags = 3) {
    CaptureRequest r;
    r.Window = window;
    r.sweptText = (flags & 4) != 0;  // the gesture-selection bit of the trigger flags
    r.X1 = x1, r.Y1 = y1, r.X2 = x2, r.Y2 = y2;
    return r;
}

std::string timedCapture(const CaptureRequest& request, const std::string& timingName, CaptureSource* source = nullptr) {
    auto start = std::chrono::steady_clock::now();
    std::u16string word = engine().Capture(request).Word;
    double ms = Ms(std::chrono::steady_clock::now() - start).count();
    timings()[timingName].push_back(ms);
    if (source) *source = engine().lastSource();
    return toUtf8(word);
}

std::string readAccessibilityEnabled() {
    FILE* pipe = ::popen("dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus "
                         "org.freedesktop.DBus.Properties.Get string:org.a11y.Status string:IsEnabled 2>&1",
                         "r");
    if (!pipe) return {};
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    ::pclose(pipe);
    return out;
}

TEST(AccessibilitySwitch, TurnsTheDesktopsAccessibilityOn) {
    if (!haveDisplay()) GTEST_SKIP() << "needs an X display and a session bus";
    ASSERT_EQ(test::runProgram({"/usr/bin/dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                                "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
                                "string:IsEnabled", "variant:boolean:false"}),
              0);
    ASSERT_NE(readAccessibilityEnabled().find("boolean false"), std::string::npos);
    EXPECT_TRUE(enableAccessibilityForNewApplications());
    EXPECT_NE(readAccessibilityEnabled().find("boolean true"), std::string::npos);
}

class GtkWindowCapture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!haveDisplay()) return;
        enableAccessibilityForNewApplications();
        app = new TargetApp("gtk_words.py", /*clickLog=*/true);
        shown = new ShownWords;
        if (!app->waitForWords(*shown)) shown->words.clear();
    }
    static void TearDownTestSuite() {
        delete app;
        delete shown;
        app = nullptr;
        shown = nullptr;
    }
    void SetUp() override {
        if (!haveDisplay()) GTEST_SKIP() << "needs an X display";
        ASSERT_FALSE(shown->words.empty()) << "gtk_words.py did not show its words";
        ASSERT_TRUE(engine().hasAccessibility());
    }

    static TargetApp* app;
    static ShownWords* shown;
};
TargetApp* GtkWindowCapture::app = nullptr;
ShownWords* GtkWindowCapture::shown = nullptr;

TEST_F(GtkWindowCapture, EveryWordExactlyThroughAccessibility) {
    int right = 0, tried = 0;
    for (const ShownWord& w : shown->words) {
        // The centre, and points near both ends of the word.
        for (int x : {w.x, w.left + 3, w.left + w.width - 3}) {
            CaptureSource source = CaptureSource::Nothing;
            std::string got = timedCapture(at(shown->window, x, w.y, x, w.y), "accessibility word", &source);
            ++tried;
            if (got == w.text && source == CaptureSource::Accessibility) ++right;
            EXPECT_EQ(got, w.text) << "at " << x << "," << w.y;
            EXPECT_EQ(source, CaptureSource::Accessibility) << w.text;
        }
    }
    std::printf("[ accuracy ] accessibility (GTK 3 window): %d / %d words right\n", right, tried);
}

TEST_F(GtkWindowCapture, BlankSpaceHasNoWord) {
    AtspiAccessibleText accessible;
    for (auto [x, y] : shown->blank) {
        auto deadline = Clock::now() + std::chrono::milliseconds(300);
        AccessibleWord found = accessible.wordAt({x, y}, shown->pid, deadline);
        EXPECT_NE(found.outcome, AccessibleWord::Outcome::Word) << "at " << x << "," << y;
        EXPECT_EQ(timedCapture(at(shown->window, x, y, x, y), "blank space"), "") << "at " << x << "," << y;
    }
    // Between two words: on the space character itself.
    const ShownWord& velvet = shown->word("velvet");
    const ShownWord& cobalt = shown->word("cobalt");
    int gap = (velvet.left + velvet.width + cobalt.left) / 2;
    EXPECT_EQ(engine().Capture(at(shown->window, gap, velvet.y, gap, velvet.y)).Word, u"");
}

TEST_F(GtkWindowCapture, SweptAcrossWords) {
    const ShownWord& velvet = shown->word("velvet");
    const ShownWord& cobalt = shown->word("cobalt");
    CaptureSource source = CaptureSource::Nothing;
    EXPECT_EQ(timedCapture(at(shown->window, velvet.x, velvet.y, cobalt.x, cobalt.y, 7), "accessibility swept",
                           &source),
              "velvet cobalt");
    EXPECT_EQ(source, CaptureSource::Accessibility);
    // Right to left and over a line break.
    const ShownWord& pillow = shown->word("pillow");
    EXPECT_EQ(timedCapture(at(shown->window, pillow.x, pillow.y, cobalt.x, cobalt.y, 7), "accessibility swept"),
              "cobalt quartz pillow");
    // Without gesture selection the same drag reads the word at the press point.
    EXPECT_EQ(timedCapture(at(shown->window, velvet.x, velvet.y, cobalt.x, cobalt.y, 3), "accessibility word"),
              "velvet");
}

bool primaryOwned(Display* display) { return XGetSelectionOwner(display, XA_PRIMARY) != None; }

TEST_F(GtkWindowCapture, SelectionAfterDoubleClick) {
    const ShownWord& walnut = shown->word("walnut");
    const ShownWord& garden = shown->word("garden");
    ASSERT_EQ(test::runProgram({"/usr/bin/xdotool", "mousemove", std::to_string(walnut.x), std::to_string(walnut.y),
                                "click", "--repeat", "2", "--delay", "80", "1"}),
              0);
    std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    ASSERT_TRUE(display);
    for (int i = 0; i < 40 && !primaryOwned(display.get()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(primaryOwned(display.get()));

    // Trigger on the selection with press and release together: the selection.
    CaptureSource source = CaptureSource::Nothing;
    EXPECT_EQ(timedCapture(at(shown->window, walnut.x, walnut.y, walnut.x, walnut.y, 7), "selection", &source),
              "walnut");
    EXPECT_EQ(source, CaptureSource::Selection);
    // Somewhere else in that window the selection is stale: the word there.
    EXPECT_EQ(timedCapture(at(shown->window, garden.x, garden.y, garden.x, garden.y, 7), "selection elsewhere",
                           &source),
              "garden");
    EXPECT_EQ(source, CaptureSource::Accessibility);
    // Without gesture selection, or on another window: the word at the point.
    EXPECT_EQ(timedCapture(at(shown->window, garden.x, garden.y, garden.x, garden.y, 3), "accessibility word"),
              "garden");
    Window root = DefaultRootWindow(display.get());
    EXPECT_EQ(engine().Capture(at(root, garden.x, garden.y, garden.x, garden.y, 7)).Word, u"garden");
}

// An application that stops answering (gtk_words.py blocks its main loop for
// 2 s on SIGUSR1) must not hold the capture: accessibility gives up and OCR
// reads the word off the screen.
TEST(HungApplication, FallsThroughToOcr) {
    if (!haveDisplay()) GTEST_SKIP() << "needs an X display";
    enableAccessibilityForNewApplications();
    TargetApp app("gtk_words.py");
    ShownWords shown;
    ASSERT_TRUE(app.waitForWords(shown));
    const ShownWord& saddle = shown.word("saddle");
    ASSERT_EQ(engine().Capture(at(shown.window, saddle.x, saddle.y, saddle.x, saddle.y)).Word, u"saddle");
    ASSERT_EQ(::kill(app.pid(), SIGUSR1), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let it enter the hang

    const ShownWord& tunnel = shown.word("tunnel");
    auto start = std::chrono::steady_clock::now();
    std::u16string word = engine().Capture(at(shown.window, tunnel.x, tunnel.y, tunnel.x, tunnel.y)).Word;
    double ms = Ms(std::chrono::steady_clock::now() - start).count();
    timings()["hung application"].push_back(ms);
    EXPECT_EQ(word, u"tunnel");
    EXPECT_EQ(engine().lastSource(), CaptureSource::Ocr);
    // Not a speed target: a guard against waiting for D-Bus's 25 s default
    // (the capture's own wall limit is 2 s; room for a loaded machine).
    EXPECT_LT(ms, 5000.0);
}

class XtermCapture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!haveDisplay()) return;
        app = new TargetApp("xterm_words.py");
        shown = new ShownWords;
        if (!app->waitForWords(*shown)) shown->words.clear();
    }
    static void TearDownTestSuite() {
        delete app;
        delete shown;
        app = nullptr;
        shown = nullptr;
    }
    void SetUp() override {
        if (!haveDisplay()) GTEST_SKIP() << "needs an X display";
        ASSERT_FALSE(shown->words.empty()) << "xterm_words.py did not show its words";
        ASSERT_TRUE(engine().hasOcr());
    }

    static TargetApp* app;
    static ShownWords* shown;
};
TargetApp* XtermCapture::app = nullptr;
ShownWords* XtermCapture::shown = nullptr;

TEST_F(XtermCapture, WordsThroughOcr) {
    int right = 0, tried = 0;
    for (const ShownWord& w : shown->words) {
        for (int x : {w.x, w.left + 3, w.left + w.width - 3}) {
            engine().notePress(shown->window, x, w.y);
            CaptureSource source = CaptureSource::Nothing;
            std::string got = timedCapture(at(shown->window, x, w.y, x, w.y), "ocr word", &source);
            ++tried;
            if (got == w.text)
                ++right;
            else  // a few misreadings are within the accuracy asked for
                std::printf("[ miss ] OCR read \"%s\" for \"%s\" at %d,%d\n", got.c_str(), w.text.c_str(), x, w.y);
            EXPECT_EQ(source, got.empty() ? CaptureSource::Nothing : CaptureSource::Ocr);
        }
    }
    std::printf("[ accuracy ] OCR (xterm): %d / %d words right\n", right, tried);
    EXPECT_GE(right * 100, tried * 95);
}

TEST_F(XtermCapture, BlankSpaceHasNoWord) {
    for (auto [x, y] : shown->blank)
        EXPECT_EQ(timedCapture(at(shown->window, x, y, x, y), "blank space"), "") << "at " << x << "," << y;
}

TEST_F(XtermCapture, WordWithoutAPressPicture) {
    const ShownWord& thunder = shown->word("thunder");
    EXPECT_EQ(timedCapture(at(shown->window, thunder.x, thunder.y, thunder.x, thunder.y), "ocr word"), "thunder");
}

TEST_F(XtermCapture, SweptAcrossWordsThroughOcr) {
    const ShownWord& amber = shown->word("amber");
    const ShownWord& velvet = shown->word("velvet");
    CaptureSource source = CaptureSource::Nothing;
    EXPECT_EQ(timedCapture(at(shown->window, amber.x, amber.y, velvet.x, velvet.y, 7), "ocr swept", &source),
              "amber velvet");
    EXPECT_EQ(source, CaptureSource::Ocr);
    const ShownWord& garden = shown->word("garden");
    const ShownWord& silver = shown->word("silver");
    EXPECT_EQ(timedCapture(at(shown->window, garden.x, garden.y, silver.x, silver.y, 7), "ocr swept"),
              "garden wizard silver");
}

}  // namespace
}  // namespace qv::capture
