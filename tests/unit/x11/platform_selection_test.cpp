// Choosing the X11 or the basic platform from the environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "main/platform/x11/platform_selection.h"

namespace qv::x11 {
namespace {

// Sets or unsets an environment variable for the test's lifetime.
class EnvironmentVariable {
public:
    // The current value is saved before the change. A nullopt value removes the variable instead
    // of setting it empty.
    EnvironmentVariable(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    // The saved value is put back, or the variable is removed when there was none before. name_
    // keeps only the pointer, so callers pass string literals.
    ~EnvironmentVariable() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// One environment to test, the platform it must select, and a piece the reason must contain.
struct SelectionCase {
    const char* name;
    std::optional<std::string> forced;   // QUORVANE_PLATFORM
    std::optional<std::string> display;  // DISPLAY; "=" keeps the desktop's
    PlatformKind expected;
    const char* reasonPart;  // in the reason; "" for none expected
};

class SelectionTable : public ::testing::TestWithParam<SelectionCase> {};

// choosePlatform is called twice: once with a reason string, once with nullptr. Both calls must
// pick the same platform.
TEST_P(SelectionTable, ChoosesAndExplains) {
    const SelectionCase& c = GetParam();
    // The desktop's DISPLAY is read before any change, so that "=" can restore it once the
    // variable is overwritten.
    const std::string desktop = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    EnvironmentVariable forced("QUORVANE_PLATFORM", c.forced);
    EnvironmentVariable display("DISPLAY", c.display == std::optional<std::string>("=") ? desktop : c.display);
    // The reason starts as "stale". An X11 choice must clear it to "", which shows that
    // choosePlatform always writes the reason.
    std::string reason = "stale";
    EXPECT_EQ(choosePlatform(&reason), c.expected);
    if (c.expected == PlatformKind::X11) {
        EXPECT_EQ(reason, "");
    } else {
        EXPECT_NE(reason.find("X11 session"), std::string::npos) << reason;
        EXPECT_NE(reason.find("XWayland"), std::string::npos) << reason;
        // For rows with an empty reasonPart, find("") returns 0, so this check always passes.
        EXPECT_NE(reason.find(c.reasonPart), std::string::npos) << reason;
    }
    EXPECT_EQ(choosePlatform(nullptr), c.expected);
}

// A forced "basic" wins over a live display. A forced "x11" wins even with no DISPLAY. An unknown
// forced value is ignored and the choice falls back to the display. An empty DISPLAY is treated
// like an unset one.
INSTANTIATE_TEST_SUITE_P(
    Environments, SelectionTable,
    ::testing::Values(SelectionCase{"LiveDisplay", std::nullopt, "=", PlatformKind::X11, ""},
                      SelectionCase{"NoDisplay", std::nullopt, std::nullopt, PlatformKind::Basic, "DISPLAY"},
                      SelectionCase{"EmptyDisplay", std::nullopt, "", PlatformKind::Basic, "DISPLAY"},
                      SelectionCase{"DeadDisplay", std::nullopt, ":197", PlatformKind::Basic, "\":197\" does not answer"},
                      SelectionCase{"ForcedBasic", "basic", "=", PlatformKind::Basic, "QUORVANE_PLATFORM=basic"},
                      SelectionCase{"ForcedX11", "x11", std::nullopt, PlatformKind::X11, ""},
                      SelectionCase{"UnknownForceIgnored", "wayland", "=", PlatformKind::X11, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv::x11
