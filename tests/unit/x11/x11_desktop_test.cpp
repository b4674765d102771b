// Pointer, screen, active window and foreign window titles on a real X server.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/text.h"
#include "main/platform/x11/x11_desktop.h"
#include "x11_test_support.h"

namespace qv::x11 {
namespace {

using test::capture;
using test::run;
using test::TestWindow;
using test::waitUntil;

// Window ids are written as decimal text for xdotool and xprop command lines.
std::string id(WindowId window) { return std::to_string(window); }

TEST(Desktop, PointerPositionFollowsThePointer) {
    X11Desktop desktop;
    // (0, 0) and (1023, 767) are the first and last pixels of the 1024x768 screen, so both edges
    // are read back exactly.
    for (auto [x, y] : {std::pair{123, 45}, std::pair{0, 0}, std::pair{1023, 767}}) {
        ASSERT_TRUE(run("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y)));
        const ScreenPoint p = desktop.pointerPosition();
        EXPECT_EQ(p.x, x);
        EXPECT_EQ(p.y, y);
    }
}

TEST(Desktop, ScreenSizeIsTheDisplaysSize) {
    X11Desktop desktop;
    const ScreenSize size = desktop.primaryScreenSize();
    // with-desktop.sh runs Xvfb with a 1024x768 screen.
    EXPECT_EQ(size.width, 1024);
    EXPECT_EQ(size.height, 768);
}

TEST(Desktop, ForegroundWindowIsTheActivatedOne) {
    X11Desktop desktop;
    TestWindow first(50, 50, 200, 150, "first"), second(400, 50, 200, 150, "second");
    // The order first, second, first catches a reader that sticks to the first or to the last
    // window activated.
    for (const TestWindow* w : {&first, &second, &first}) {
        ASSERT_TRUE(run("xdotool windowactivate --sync " + id(w->id())));
        // --sync waits for the activation, but the desktop's answer may still lag, so the check is
        // polled until it matches or the limit of 2000 runs out.
        EXPECT_TRUE(waitUntil([&] { return desktop.foregroundWindow() == w->id(); }, 2000))
            << "got " << desktop.foregroundWindow() << ", wanted " << w->id();
    }
}

// A title to set, and the two lines xprop should print for _NET_WM_NAME and WM_NAME.
struct TitleCase {
    const char* name;
    std::u16string title;
    const char* netWmNameLine;  // xprop's lines for the two properties
    const char* wmNameLine;
};

// getline drops each '\n', and a trailing newline does not add an empty line.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

class TitleTable : public ::testing::TestWithParam<TitleCase> {};

// The window starts with the title "before", so the check proves setWindowTitle replaced it. The
// C.UTF-8 locale makes xprop print non-ASCII text as UTF-8.
TEST_P(TitleTable, TitleReadsBackThroughXprop) {
    const TitleCase& c = GetParam();
    X11Desktop desktop;
    TestWindow window(50, 50, 200, 150, "before");
    desktop.setWindowTitle(window.id(), c.title);
    const std::string shown = capture("LC_ALL=C.UTF-8 xprop -id " + id(window.id()) + " _NET_WM_NAME WM_NAME");
    EXPECT_EQ(lines(shown), (std::vector<std::string>{c.netWmNameLine, c.wmNameLine}));
}

// Titles that fit in Latin-1 give WM_NAME as STRING. Wider characters make WM_NAME COMPOUND_TEXT.
// _NET_WM_NAME is always UTF8_STRING. An empty title still writes both properties, just with empty
// values.
INSTANTIATE_TEST_SUITE_P(
    Titles, TitleTable,
    ::testing::Values(
        TitleCase{"Ascii", u"hello - world", "_NET_WM_NAME(UTF8_STRING) = \"hello - world\"",
                  "WM_NAME(STRING) = \"hello - world\""},
        TitleCase{"Latin1", u"Caf\u00e9 cr\u00e8me", "_NET_WM_NAME(UTF8_STRING) = \"Caf\u00e9 cr\u00e8me\"",
                  "WM_NAME(STRING) = \"Caf\u00e9 cr\u00e8me\""},
        TitleCase{"Wider", u"Gr\u00f6\u00dfe \u2013 \u65e5\u672c",
                  "_NET_WM_NAME(UTF8_STRING) = \"Gr\u00f6\u00dfe \u2013 \u65e5\u672c\"",
                  "WM_NAME(COMPOUND_TEXT) = \"Gr\u00f6\u00dfe \u2013 \u65e5\u672c\""},
        TitleCase{"Empty", u"", "_NET_WM_NAME(UTF8_STRING) = ", "WM_NAME(STRING) = "}),
    [](const auto& info) { return std::string(info.param.name); });

// A destroyed window raises an Error whose description says it no longer exists. Window 0 raises
// too. The last check uses a new window to show the desktop keeps working after both errors.
TEST(Desktop, TitleOfAGoneWindowRaises) {
    X11Desktop desktop;
    TestWindow window(50, 50, 200, 150, "short-lived");
    const WindowId gone = window.id();
    window.destroy();
    try {
        desktop.setWindowTitle(gone, u"anything");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(toUtf8(e.description()).find("no longer exists"), std::string::npos);
    }
    EXPECT_THROW(desktop.setWindowTitle(0, u"anything"), Error);
    // The connection is still good afterwards.
    TestWindow other(50, 50, 200, 150, "after");
    EXPECT_NO_THROW(desktop.setWindowTitle(other.id(), u"fine"));
}

// Without a window manager there is no _NET_ACTIVE_WINDOW: the input focus,
// walked up to its client window, stands in.
class NoWindowManager : public ::testing::Test {
protected:
    // XSync makes sure the focus change has reached the server before the desktop asks for it.
    void focus(Display* display, Window window) {
        XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
        XSync(display, False);
    }
    // This makes a small mapped child inside the test window, so the focus sits below the
    // top-level window.
    static Window child(const TestWindow& parent) {
        Window inner = XCreateSimpleWindow(parent.display(), parent.id(), 10, 10, 50, 50, 0, 0, 0);
        XMapWindow(parent.display(), inner);
        XSync(parent.display(), False);
        return inner;
    }
};

// WM_STATE set on the top-level window marks it as a client. Focus on the inner child must walk up
// to that window.
TEST_F(NoWindowManager, FocusInsideAClientGivesTheClient) {
    X11Desktop desktop;
    TestWindow window(50, 50, 200, 150, "client", false);
    const Atom wmState = XInternAtom(window.display(), "WM_STATE", False);
    const long state[2] = {NormalState, None};
    XChangeProperty(window.display(), window.id(), wmState, wmState, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(state), 2);
    const Window inner = child(window);
    focus(window.display(), inner);
    EXPECT_EQ(desktop.foregroundWindow(), window.id());
}

// Nothing here carries WM_STATE, so the walk up from the child ends at the top-level window just
// below the root.
TEST_F(NoWindowManager, FocusWithoutClientGivesTheTopLevelWindow) {
    X11Desktop desktop;
    TestWindow window(50, 50, 200, 150, "plain", false);
    const Window inner = child(window);
    focus(window.display(), inner);
    EXPECT_EQ(desktop.foregroundWindow(), window.id());
}

// Both PointerRoot and None as the focus give 0, meaning no window.
TEST_F(NoWindowManager, NoFocusGivesNoWindow) {
    X11Desktop desktop;
    TestWindow window(50, 50, 200, 150, "plain", false);
    focus(window.display(), PointerRoot);
    EXPECT_EQ(desktop.foregroundWindow(), 0u);
    focus(window.display(), None);
    EXPECT_EQ(desktop.foregroundWindow(), 0u);
}

}  // namespace
}  // namespace qv::x11
