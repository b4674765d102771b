// A top-level X window owned by a child process, as another program's window
// would be: it answers WM_DELETE_WINDOW by destroying itself (unless told to
// ignore it) and reports every WM_DELETE_WINDOW it receives.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace qv::test {

class WindowOwner {
public:
    // Forks a child that creates the window, then blocks reading the window id from one pipe, so
    // the window exists on the server when construction ends; the second pipe carries the child's
    // reports. If either pipe cannot be made, no child starts and window() stays 0.
    WindowOwner(const std::string& instanceName, const std::string& className, bool obeysDelete) {
        int idPipe[2], reportPipe[2];
        if (::pipe(idPipe) != 0 || ::pipe(reportPipe) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(idPipe[0]);
            ::close(reportPipe[0]);
            runChild(instanceName, className, obeysDelete, idPipe[1], reportPipe[1]);
        }
        ::close(idPipe[1]);
        ::close(reportPipe[1]);
        reportFd_ = reportPipe[0];
        std::uint32_t id = 0;
        // Both write ends are already closed here, so if the child exits before writing, this read
        // returns 0 bytes and window_ stays 0.
        if (::read(idPipe[0], &id, sizeof id) == sizeof id) window_ = id;
        ::close(idPipe[0]);
    }
    // SIGTERM ends the child's endless event loop, and waitpid reaps it so no child outlives the
    // test.
    ~WindowOwner() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (reportFd_ >= 0) ::close(reportFd_);
    }
    WindowOwner(const WindowOwner&) = delete;
    WindowOwner& operator=(const WindowOwner&) = delete;

    std::uint32_t window() const { return window_; }

    // Whether the owner reported a WM_DELETE_WINDOW within waitMs.
    bool receivedDelete(int waitMs) const {
        pollfd fd{reportFd_, POLLIN, 0};
        // Only a report that is readable within the wait counts; each call consumes one 'D' byte,
        // so two deletes need two calls.
        if (::poll(&fd, 1, waitMs) != 1) return false;
        char c = 0;
        return ::read(reportFd_, &c, 1) == 1 && c == 'D';
    }

private:
    // Runs only in the forked child and leaves only through _exit, so the parent's exit handlers
    // and test framework never run a second time.
    [[noreturn]] static void runChild(const std::string& instanceName, const std::string& className, bool obeys,
                                      int idFd, int reportFd) {
        Display* display = XOpenDisplay(nullptr);
        if (!display) ::_exit(1);
        const Window window =
            XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 50, 50, 0, 0, 0);
        XClassHint hint{const_cast<char*>(instanceName.c_str()), const_cast<char*>(className.c_str())};
        XSetClassHint(display, window, &hint);
        Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
        // Listing WM_DELETE_WINDOW in the window's protocols makes a close request arrive as a
        // client message instead of a destroy.
        XSetWMProtocols(display, window, &deleteWindow, 1);
        // The sync puts the window and its properties on the server before the id is handed to the
        // parent.
        XSync(display, False);
        const std::uint32_t id = static_cast<std::uint32_t>(window);
        if (::write(idFd, &id, sizeof id) != sizeof id) ::_exit(1);
        ::close(idFd);
        for (;;) {
            XEvent event;
            XNextEvent(display, &event);
            // Only the first data value is compared with the delete atom; the report is written
            // before any destroy, and a window that does not obey stays alive.
            if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) {
                if (::write(reportFd, "D", 1) != 1) ::_exit(1);
                if (obeys) {
                    XDestroyWindow(display, window);
                    XSync(display, False);
                }
            }
        }
    }

    pid_t pid_ = -1;
    int reportFd_ = -1;
    std::uint32_t window_ = 0;
};

// Whether a window with this id exists, asked on a connection of its own.
inline bool windowExists(std::uint32_t id) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    // XSetErrorHandler takes a plain function pointer, so the lambda cannot capture anything and
    // reports through this static flag.
    static bool failed;
    failed = false;
    // Catching the error here keeps a missing window from reaching Xlib's default handler, which
    // ends the process.
    auto previous = XSetErrorHandler([](Display*, XErrorEvent*) {
        failed = true;
        return 0;
    });
    XWindowAttributes attributes;
    const Status ok = XGetWindowAttributes(display, id, &attributes);
    // Syncing before the old handler is restored makes any error from the request arrive while
    // this handler is still installed.
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return ok != 0 && !failed;
}

}  // namespace qv::test
