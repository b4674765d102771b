// System-wide key state on a real X server, keys typed by xdotool (XTEST).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "main/platform/key_state.h"
#include "main/platform/x11/x11_key_state.h"
#include "x11_test_support.h"

namespace qv::x11 {
namespace {

using test::run;
using test::waitUntil;

// The six virtual keys every test polls; poll and only both range over this list, so a key outside
// it, such as F11, can only show up as every entry being false.
const int kPolled[] = {vk::Escape, vk::Control, vk::Add, vk::Subtract, vk::F10, vk::F12};

// Every polled key once, as the timer does: which ones count.
std::map<int, bool> poll(X11KeyState& keys) {
    std::map<int, bool> result;
    // Each pressed() call spends the tap it reports for that key, so two polls in a row show a tap
    // on the first one only.
    for (int key : kPolled) result[key] = keys.pressed(key);
    return result;
}

// The map expected when just `key` is down; only(0) matches no polled key, so it is the "nothing
// pressed" map with every entry false.
std::map<int, bool> only(int key) {
    std::map<int, bool> result;
    for (int k : kPolled) result[k] = k == key;
    return result;
}

struct TapCase {
    const char* keysym;
    int virtualKey;
};

class TapTable : public ::testing::TestWithParam<TapCase> {};

// The first poll asserts nothing is left over, the second sees only the tapped key, and the third
// sees the tap already spent.
TEST_P(TapTable, TapBetweenTwoPollsCountsOnceForItsKeyOnly) {
    X11KeyState keys;
    EXPECT_EQ(poll(keys), only(0));
    ASSERT_TRUE(run(std::string("xdotool key ") + GetParam().keysym));
    EXPECT_EQ(poll(keys), only(GetParam().virtualKey));
    EXPECT_EQ(poll(keys), only(0));
}

// F11, plus and minus expect 0: F11 is not polled, and the main-row plus and minus must not count
// as the keypad's Add and Subtract.
INSTANTIATE_TEST_SUITE_P(Keys, TapTable,
                         ::testing::Values(TapCase{"Escape", vk::Escape}, TapCase{"F10", vk::F10},
                                           TapCase{"F12", vk::F12}, TapCase{"KP_Add", vk::Add},
                                           TapCase{"KP_Subtract", vk::Subtract}, TapCase{"Control_L", vk::Control},
                                           TapCase{"Control_R", vk::Control}, TapCase{"F11", 0},
                                           TapCase{"plus", 0}, TapCase{"minus", 0}));

TEST(KeyState, TwoTapsBetweenPollsCountOnce) {
    X11KeyState keys;
    // Two taps between polls latch the key once; they are not counted.
    ASSERT_TRUE(run("xdotool key F10 F10"));
    EXPECT_TRUE(keys.pressed(vk::F10));
    EXPECT_FALSE(keys.pressed(vk::F10));
}

TEST(KeyState, TapStillCountsAfterTheEventLoopHasReadIt) {
    X11KeyState keys;
    ASSERT_TRUE(run("xdotool key Escape"));
    // The predicate never holds, so this just runs the Qt event loop for about 200 ms; the tap
    // must still be reported after the events have been read.
    waitUntil([] { return false; }, 200);  // the socket notifier reads the events meanwhile
    EXPECT_TRUE(keys.pressed(vk::Escape));
    EXPECT_FALSE(keys.pressed(vk::Escape));
}

TEST(KeyState, HeldKeyCountsOnEveryPollUntilReleased) {
    X11KeyState keys;
    ASSERT_TRUE(run("xdotool keydown F12"));
    // A held key reports true on each poll, however many times it is asked; only the keyup makes
    // it false.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(keys.pressed(vk::F12)) << i;
    ASSERT_TRUE(run("xdotool keyup F12"));
    EXPECT_FALSE(keys.pressed(vk::F12));
}

TEST(KeyState, KeyHeldBeforeTheObjectWasMadeCountsAsDown) {
    ASSERT_TRUE(run("xdotool keydown Control_R"));
    X11KeyState keys;
    const bool down = keys.pressed(vk::Control);
    ASSERT_TRUE(run("xdotool key KP_Subtract"));
    const bool control = keys.pressed(vk::Control);
    const bool minus = keys.pressed(vk::Subtract);
    ASSERT_TRUE(run("xdotool keyup Control_R"));
    // The checks come after the keyup, so Control_R is released before any of them reports.
    EXPECT_TRUE(down);
    EXPECT_TRUE(control);
    EXPECT_TRUE(minus);
}

// Ctrl down at one poll, keypad + pressed and Ctrl let go before the next:
// the next poll sees Ctrl and + together, because + went down with Ctrl.
TEST(KeyState, ControlWithKeypadIsJudgedAtTheKeypadPress) {
    X11KeyState keys;
    ASSERT_TRUE(run("xdotool keydown ctrl"));
    EXPECT_TRUE(keys.pressed(vk::Control));
    ASSERT_TRUE(run("xdotool key KP_Add keyup ctrl"));
    EXPECT_TRUE(keys.pressed(vk::Control));
    EXPECT_TRUE(keys.pressed(vk::Add));
    // Both the Control and the Add were spent by the polls above, so a full poll finds nothing
    // left.
    EXPECT_EQ(poll(keys), only(0));
}

TEST(KeyState, KeypadAfterControlWasLetGoIsNoCombination) {
    X11KeyState keys;
    ASSERT_TRUE(run("xdotool keydown ctrl"));
    EXPECT_TRUE(keys.pressed(vk::Control));
    ASSERT_TRUE(run("xdotool keyup ctrl key KP_Add"));
    // Ctrl went up before KP_Add, so the Add counts alone.
    EXPECT_FALSE(keys.pressed(vk::Control));
    EXPECT_TRUE(keys.pressed(vk::Add));
}

TEST(KeyState, UnmappedKeyCodesAreNeverPressed) {
    X11KeyState keys;
    ASSERT_TRUE(run("xdotool key F10"));
    // Codes with no keysym, negative ones included, report false and leave F10's latched tap in
    // place.
    for (int key : {0, 250, 1000, -5}) EXPECT_FALSE(keys.pressed(key)) << key;
    EXPECT_TRUE(keys.pressed(vk::F10));
}

}  // namespace
}  // namespace qv::x11
