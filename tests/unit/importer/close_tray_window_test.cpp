// The close step on a private X desktop (run by with-desktop.sh).
#include "importer/x11/close_tray_window.h"

#include <gtest/gtest.h>

#include <thread>

#include "window_owner.h"

namespace qv::importer {
namespace {

using namespace std::chrono_literals;
using test::WindowOwner;

// Xvfb resets itself when its last client leaves and refuses connections
// while it does; one connection held for the whole run keeps it up.
class DisplayKeeper : public ::testing::Environment {
public:
    void SetUp() override { display_ = XOpenDisplay(nullptr); }
    void TearDown() override {
        if (display_) XCloseDisplay(display_);
    }

private:
    Display* display_ = nullptr;
};
[[maybe_unused]] auto* const gDisplayKeeper = ::testing::AddGlobalTestEnvironment(new DisplayKeeper);

TEST(CloseTrayWindow, QuorvaneWindowGetsDeleteWindowAndIsWaitedFor) {
    // As Qt names the windows of the program quorvane.
    WindowOwner owner("quorvane", "Quorvane", true);
    ASSERT_NE(owner.window(), 0u);
    EXPECT_EQ(closeQuorvaneWindow(owner.window(), 5s), CloseOutcome::Closed);
    EXPECT_TRUE(owner.receivedDelete(1000));
    EXPECT_FALSE(test::windowExists(owner.window()));
}

TEST(CloseTrayWindow, ClassIsRecognisedWithoutRegardToCase) {
    WindowOwner owner("tray", "QUORVANE", true);
    EXPECT_EQ(closeQuorvaneWindow(owner.window(), 5s), CloseOutcome::Closed);
}

TEST(CloseTrayWindow, StaleIdOfAnotherProgramIsLeftAlone) {
    WindowOwner other("xterm", "XTerm", true);
    ASSERT_NE(other.window(), 0u);
    EXPECT_EQ(closeQuorvaneWindow(other.window(), 2s), CloseOutcome::NotQuorvane);
    EXPECT_FALSE(other.receivedDelete(300));
    EXPECT_TRUE(test::windowExists(other.window()));
}

TEST(CloseTrayWindow, WaitIsBoundedForAWindowThatStays) {
    WindowOwner stubborn("quorvane", "Quorvane", false);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(closeQuorvaneWindow(stubborn.window(), 300ms), CloseOutcome::StillOpen);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_TRUE(stubborn.receivedDelete(1000));
    EXPECT_TRUE(test::windowExists(stubborn.window()));
}

TEST(CloseTrayWindow, MissingWindowAndNoIdDoNothing) {
    std::uint32_t gone = 0;
    {
        WindowOwner owner("quorvane", "Quorvane", true);
        gone = owner.window();
    }
    // The owner's connection is closed, so its window is destroyed.
    for (int i = 0; i < 100 && test::windowExists(gone); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(closeQuorvaneWindow(gone, 1s), CloseOutcome::WindowMissing);
    EXPECT_EQ(closeQuorvaneWindow(0, 1s), CloseOutcome::NoWindowId);
}

}  // namespace
}  // namespace qv::importer
