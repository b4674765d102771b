// Test double of the desktop: a screen, a pointer and windows with titles.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "common/error.h"
#include "main/platform/desktop.h"

namespace qv::fake {

// No real screen or windows are involved: every answer comes from the public fields, which tests
// set directly and inspect afterwards.
class FakeDesktop : public Desktop {
public:
    ScreenPoint pointer{0, 0};
    ScreenSize screen{1024, 768};
    WindowId foreground = 0;
    std::map<WindowId, std::u16string> titles;
    std::vector<WindowId> keptOffTaskbar;

    ScreenPoint pointerPosition() override { return pointer; }
    ScreenSize primaryScreenSize() override { return screen; }
    WindowId foregroundWindow() override { return foreground; }
    void setWindowTitle(WindowId window, const std::u16string& title) override {
        // Window 0 stands for no window, as foregroundWindow returns it when none has the focus,
        // so it raises InvalidCall like a failing real desktop.
        if (window == 0) raise(err::InvalidCall, u"No window to set the title of.");
        // A later title for the same window replaces the earlier one.
        titles[window] = title;
    }
    // Each call is appended in order, duplicates included.
    void keepOffTaskbar(WindowId window) override { keptOffTaskbar.push_back(window); }
};

}  // namespace qv::fake
