// Helpers for tests on a private X desktop: windows of our own that the
// window manager manages, xdotool, and waiting with the Qt event loop running.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
// Xlib after Qt: its macros clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace qv::test {

// Runs a shell command; true when it succeeded.
inline bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

inline std::string capture(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// Runs the Qt event loop until done() holds or the time is up.
inline bool waitUntil(const std::function<bool()>& done, int milliseconds = 3000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > milliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A plain top-level window on a connection of its own, managed by the window
// manager when there is one; it counts the button presses it receives.
class TestWindow {
public:
    TestWindow(int x, int y, int width, int height, const char* title, bool waitForManager = true)
        : display_(XOpenDisplay(nullptr)) {
        const Window root = DefaultRootWindow(display_);
        window_ = XCreateSimpleWindow(display_, root, x, y, width, height, 0, 0, 0xFFFFFF);
        XSizeHints hints{};
        hints.flags = USPosition | USSize;
        hints.x = x;
        hints.y = y;
        hints.width = width;
        hints.height = height;
        XSetWMNormalHints(display_, window_, &hints);
        XStoreName(display_, window_, title);
        XSelectInput(display_, window_, ButtonPressMask | ButtonReleaseMask | StructureNotifyMask);
        XMapRaised(display_, window_);
        XSync(display_, False);
        waitViewable(waitForManager);
    }
    ~TestWindow() {
        if (window_) XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    Window id() const { return window_; }
    Display* display() const { return display_; }

    // The root position of a point of the window.
    std::pair<int, int> rootPoint(int dx, int dy) const {
        int x = 0, y = 0;
        Window child = None;
        XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), dx, dy, &x, &y, &child);
        return {x, y};
    }

    // Button presses received so far.
    int buttonPresses() {
        XSync(display_, False);
        XEvent event;
        while (XCheckTypedWindowEvent(display_, window_, ButtonPress, &event)) ++presses_;
        return presses_;
    }

    void destroy() {
        XDestroyWindow(display_, window_);
        XSync(display_, False);
        window_ = None;
    }

private:
    void waitViewable(bool waitForManager) {
        const Atom wmState = XInternAtom(display_, "WM_STATE", False);
        for (int i = 0; i < 200; ++i) {
            XWindowAttributes attributes{};
            XGetWindowAttributes(display_, window_, &attributes);
            Atom type = None;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            XGetWindowProperty(display_, window_, wmState, 0, 0, False, AnyPropertyType, &type, &format, &items,
                               &after, &data);
            if (data) XFree(data);
            if (attributes.map_state == IsViewable && (!waitForManager || type != None)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Let the window manager finish placing it.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

    Display* display_;
    Window window_ = None;
    int presses_ = 0;
};

}  // namespace qv::test
