// One Xlib connection to the display named by DISPLAY, closed on destruction.
// Each platform object keeps its own, so their events and errors never mix
// with Qt's connection or with each other.
#pragma once

// Xlib stays out of this header: its macros (None, Bool, Status, KeyPress)
// clash with Qt names in files that include both.
struct _XDisplay;

namespace qv::x11 {

class DisplayConnection {
public:
    // Raises qv::Error when the display does not answer; purpose names the
    // user of the connection in that message.
    explicit DisplayConnection(const char* purpose);
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    _XDisplay* get() const noexcept { return display_; }
    operator _XDisplay*() const noexcept { return display_; }
    unsigned long root() const noexcept;  // the default screen's root window
    int fd() const noexcept;              // the connection's socket

private:
    _XDisplay* display_;
};

}  // namespace qv::x11
