// Trigger codes, virtual keys and the key latch: no display needed.
#include <gtest/gtest.h>

#include <X11/X.h>
#include <X11/keysym.h>

#include "main/platform/x11/key_latch.h"
#include "main/platform/x11/trigger_codes.h"
#include "main/platform/x11/virtual_keys.h"

namespace qv::x11 {
namespace {

// Code bits are 1 Alt, 2 Ctrl and 4 Shift; 0, 8, -1 and 3|16 all give 0, so any bit outside those,
// or no bit at all, voids the whole code.
TEST(TriggerCodes, ModifierMasks) {
    const ModifierMasks masks{Mod1Mask, Mod2Mask};
    struct Case {
        int code;
        unsigned mask;
    };
    // For example, 3|16 is 19: bits 1 and 2 are valid, but the stray 16 still gives 0 rather than
    // Alt|Ctrl.
    for (Case c : {Case{1, Mod1Mask}, Case{2, ControlMask}, Case{4, ShiftMask}, Case{6, ControlMask | ShiftMask},
                   Case{0, 0u}, Case{8, 0u}, Case{-1, 0u}, Case{3 | 16, 0u}})
        EXPECT_EQ(triggerModifierMask(c.code, masks), c.mask) << c.code;
    // Alt on a layout that puts it elsewhere, and on one without it.
    EXPECT_EQ(triggerModifierMask(1, ModifierMasks{Mod4Mask, 0}), Mod4Mask);
    // Alt takes whatever mask the first field holds (Mod4Mask above); when it is 0, the Alt code
    // yields no mask at all.
    EXPECT_EQ(triggerModifierMask(1, ModifierMasks{0, 0}), 0u);
}

TEST(TriggerCodes, Buttons) {
    // Button code 1 is the left button and 2 the right one (Button3); 0 and 3 give 0.
    EXPECT_EQ(triggerButton(1), static_cast<unsigned>(Button1));
    EXPECT_EQ(triggerButton(2), static_cast<unsigned>(Button3));
    EXPECT_EQ(triggerButton(0), 0u);
    EXPECT_EQ(triggerButton(3), 0u);
}

TEST(TriggerCodes, LockVariantsCoverCapsAndNumLock) {
    // Every combination of CapsLock with the given mask, starting with 0; a mask of 0 or of
    // LockMask itself gives just {0, LockMask}, with no duplicates.
    EXPECT_EQ(lockVariants(Mod2Mask), (std::vector<unsigned>{0, LockMask, Mod2Mask, LockMask | Mod2Mask}));
    EXPECT_EQ(lockVariants(0), (std::vector<unsigned>{0, LockMask}));
    EXPECT_EQ(lockVariants(LockMask), (std::vector<unsigned>{0, LockMask}));
}

TEST(TriggerCodes, Names) {
    EXPECT_EQ(triggerName(2, 2), "Ctrl + right click");
    EXPECT_EQ(triggerName(1, 1), "Alt + left click");
    EXPECT_EQ(triggerName(4, 1), "Shift + left click");
    EXPECT_EQ(triggerName(6, 2), "Ctrl + Shift + right click");
    // A pair of codes with no names falls back to naming both codes by number.
    EXPECT_EQ(triggerName(0, 7), "modifier code 0 + button code 7");
}

TEST(VirtualKeys, PolledKeysMapToTheirKeysyms) {
    using Keysyms = std::vector<unsigned long>;
    // Control maps to both its left and right keysyms, and 'Q' to the lowercase keysym; 0 and 250
    // map to none.
    EXPECT_EQ(keysymsOfVirtualKey(27), (Keysyms{XK_Escape}));
    EXPECT_EQ(keysymsOfVirtualKey(17), (Keysyms{XK_Control_L, XK_Control_R}));
    EXPECT_EQ(keysymsOfVirtualKey(107), (Keysyms{XK_KP_Add}));
    EXPECT_EQ(keysymsOfVirtualKey(109), (Keysyms{XK_KP_Subtract}));
    EXPECT_EQ(keysymsOfVirtualKey(121), (Keysyms{XK_F10}));
    EXPECT_EQ(keysymsOfVirtualKey(123), (Keysyms{XK_F12}));
    EXPECT_EQ(keysymsOfVirtualKey('Q'), (Keysyms{XK_q}));
    EXPECT_TRUE(keysymsOfVirtualKey(0).empty());
    EXPECT_TRUE(keysymsOfVirtualKey(250).empty());
}

// One step of a key story: an event, or a query with the key's "down now".
struct Step {
    char what;  // 'p' press, 'q' query
    int key;
    // On a 'p' step, whether Ctrl was down at the press; on a 'q' step, whether the queried key is
    // down now.
    bool controlDownOrDownNow;
    bool expected;  // for queries
};

// Each call starts from a fresh latch, so the separate play lists in one test share no state; the
// step index names a failing query.
void play(const std::vector<Step>& steps) {
    KeyLatch latch;
    int index = 0;
    for (const Step& s : steps) {
        if (s.what == 'p') latch.keyPressed(s.key, s.controlDownOrDownNow);
        else EXPECT_EQ(latch.query(s.key, s.controlDownOrDownNow), s.expected) << "step " << index;
        ++index;
    }
}

TEST(KeyLatch, TapBetweenQueriesCountsOnce) {
    play({{'p', 121, false, false}, {'q', 121, false, true}, {'q', 121, false, false}});
}

TEST(KeyLatch, TwoTapsBetweenQueriesCountOnce) {
    play({{'p', 121, false, false}, {'p', 121, false, false}, {'q', 121, false, true}, {'q', 121, false, false}});
}

TEST(KeyLatch, HeldKeyCountsOnEveryQuery) {
    // Once the press is spent, only the "down now" flag keeps the answer true; the first query
    // with it false returns false.
    play({{'p', 123, false, false}, {'q', 123, true, true}, {'q', 123, true, true}, {'q', 123, false, false}});
}

TEST(KeyLatch, QueryOfOneKeyLeavesTheOthersLatched) {
    play({{'p', 27, false, false}, {'p', 121, false, false}, {'q', 27, false, true}, {'q', 121, false, true},
          {'q', 27, false, false}});
}

// Traced: the Ctrl press is spent by the query while Ctrl is down, then keypad + pressed with Ctrl
// down latches Ctrl again, so the query with Ctrl up still answers true.
TEST(KeyLatch, KeypadPressWithControlDownLatchesControl) {
    // Ctrl was down at the previous tick (latch spent), keypad + pressed, Ctrl let go before this tick.
    play({{'p', 17, false, false}, {'q', 17, true, true}, {'p', 107, true, false}, {'q', 17, false, true},
          {'q', 107, false, true}});
    // Even with no earlier Ctrl press, keypad - pressed with Ctrl down latches Ctrl.
    play({{'p', 109, true, false}, {'q', 17, false, true}, {'q', 109, false, true}});
}

TEST(KeyLatch, KeypadPressWithoutControlLeavesControlAlone) {
    // Keypad + pressed with Ctrl up leaves Ctrl's spent latch spent, so Ctrl reads false while +
    // reads true.
    play({{'p', 17, false, false}, {'q', 17, true, true}, {'p', 107, false, false}, {'q', 17, false, false},
          {'q', 107, false, true}});
    // Only the keypad's + and - are judged with Ctrl.
    play({{'p', 121, true, false}, {'q', 17, false, false}});
}

}  // namespace
}  // namespace qv::x11
