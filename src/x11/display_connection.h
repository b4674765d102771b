// One Xlib connection to an X display, closed on destruction. Each platform
// object keeps its own, so their events and errors never mix with Qt's
// connection or with each other; the importer opens one to close the tray.
#pragma once

#include <memory>

// Xlib stays out of this header: its macros (None, Bool, Status, KeyPress)
// clash with Qt names in files that include both.
struct _XDisplay;

namespace qv::x11 {

class DisplayConnection {
public:
    // Connects to the display named by DISPLAY. Raises qv::Error when it does
    // not answer; purpose names the user of the connection in that message.
    explicit DisplayConnection(const char* purpose);
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    // The connection to the display named (DISPLAY when null), or null when
    // it does not answer: for callers that go on without a display.
    static std::unique_ptr<DisplayConnection> tryOpen(const char* name = nullptr);
    // Whether the display named (DISPLAY when null) answers.
    static bool opens(const char* name = nullptr);

    _XDisplay* get() const noexcept { return display_; }
    operator _XDisplay*() const noexcept { return display_; }
    unsigned long root() const noexcept;  // the default screen's root window
    int fd() const noexcept;              // the connection's socket

private:
    explicit DisplayConnection(_XDisplay* display) : display_(display) {}

    _XDisplay* display_;
};

}  // namespace qv::x11
