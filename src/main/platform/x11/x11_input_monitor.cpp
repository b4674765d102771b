/*
 * Watches for a modifier-plus-button trigger by passively grabbing it on the root window, once for
 * each lock variant that lockVariants returns, then turns the grabbed press and release into a
 * press notice and a reported trigger. Start reads the modifier masks, grabs under an ErrorTrap
 * and records the grabbed combinations, and running() is true exactly while that list is
 * non-empty. Events reach processPendingEvents through the socket notifier on the display's
 * descriptor or by a direct call. handle keeps the press state in pressed_, pressWindow_ and the
 * press point until the matching release. Stop and the destructor undo every grab through
 * ungrabAll.
 */
#include <QAbstractEventDispatcher>
#include <QMetaObject>
#include <QSocketNotifier>

#include "main/platform/x11/x11_input_monitor.h"
// Xlib after Qt: its macros clash with Qt's names.
#include <X11/Xlib.h>

#include "common/error.h"
#include "common/text.h"
#include "main/platform/x11/trigger_codes.h"
#include "x11/error_trap.h"
#include "main/platform/x11/x11_modifiers.h"
#include "main/platform/x11/x11_windows.h"

namespace qv::x11 {

namespace {
// While the trigger is held, the grab routes the press, the release and the pointer's motion to
// this connection.
constexpr long kGrabEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
}

X11InputMonitor::X11InputMonitor() : display_("The input monitor") {
    if (QAbstractEventDispatcher::instance()) {
        notifier_ = std::make_unique<QSocketNotifier>(display_.fd(), QSocketNotifier::Read);
        // The notifier is also the connection's context object, so destroying it disconnects the
        // lambda that captures this.
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                         [this] { processPendingEvents(); });
    }
}

// The notifier goes first, so no activation can call into the object while Stop ungrabs.
X11InputMonitor::~X11InputMonitor() {
    notifier_.reset();
    Stop();
}

// Any earlier grab is released first, so calling Start twice leaves only the second trigger
// grabbed.
void X11InputMonitor::Start(int modifier, int button) {
    Stop();
    // The masks are read from the server on each start, because the modifier slots of Alt and Num
    // Lock depend on the current modifier map.
    const ModifierMasks masks = currentModifierMasks(display_);
    const unsigned modifiers = triggerModifierMask(modifier, masks);
    const unsigned xButton = triggerButton(button);
    // A zero mask or a zero button means the codes name no trigger, and the raise happens before
    // any grab is made.
    if (modifiers == 0 || xButton == 0)
        raise(err::InvalidCall, fromUtf8("The capture trigger (" + triggerName(modifier, button) +
                                         ") is not one the input monitor can watch."));

    // All variants are grabbed, then a single sync collects the error of the batch; Xlib reports
    // errors asynchronously, so without the sync a BadAccess would arrive later, outside the trap.
    const std::vector<unsigned> variants = lockVariants(masks.numLock);
    int error = Success;
    {
        ErrorTrap trap(display_);
        for (unsigned lock : variants)
            XGrabButton(display_, xButton, modifiers | lock, display_.root(), False, kGrabEvents, GrabModeAsync,
                        GrabModeAsync, None, None);
        error = trap.sync();
        // On any error the whole batch is undone, so a partial grab never stays behind.
        if (error != Success) {
            // Ungrabbing a combination another client holds leaves its grab alone.
            for (unsigned lock : variants) XUngrabButton(display_, xButton, modifiers | lock, display_.root());
            trap.sync();
        }
    }
    // BadAccess means another client already holds a passive grab on one of these combinations.
    if (error == BadAccess)
        raise(err::PermissionDenied, fromUtf8("The capture trigger " + triggerName(modifier, button) +
                                              " is already taken by another program; choose another "
                                              "trigger in the Options."));
    if (error != Success)
        raise(err::InvalidCall, fromUtf8("The capture trigger " + triggerName(modifier, button) +
                                         " cannot be watched (X error " + std::to_string(error) + ")."));
    // State is recorded only after every grab succeeded; running() turns true here.
    button_ = xButton;
    for (unsigned lock : variants) grabbedModifiers_.push_back(modifiers | lock);
    // The round trips above may have queued events the notifier will not announce.
    if (notifier_ && XEventsQueued(display_, QueuedAlready) > 0)
        QMetaObject::invokeMethod(notifier_.get(), [this] { processPendingEvents(); }, Qt::QueuedConnection);
}

void X11InputMonitor::Stop() {
    // Stopping an idle monitor does nothing.
    if (!running()) return;
    ungrabAll();
}

void X11InputMonitor::ungrabAll() {
    ErrorTrap trap(display_);
    for (unsigned modifiers : grabbedModifiers_) XUngrabButton(display_, button_, modifiers, display_.root());
    // A trigger held down right now keeps the pointer grabbed until its
    // release: give the pointer back at once.
    if (pressed_) XUngrabPointer(display_, CurrentTime);
    // A single sync covers all the ungrabs; errors from grabs or windows that have gone stay
    // inside the trap.
    trap.sync();
    // An empty list makes running() false, and a cleared pressed_ makes a later release of the
    // held button count for nothing.
    grabbedModifiers_.clear();
    button_ = 0;
    pressed_ = false;
}

void X11InputMonitor::processPendingEvents() {
    // XPending also reads whatever the socket holds, so one activation drains every event received
    // so far, not just one.
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        handle(event);
    }
}

void X11InputMonitor::handle(const XEvent& event) {
    switch (event.type) {
    case ButtonPress: {
        const XButtonEvent& press = event.xbutton;
        // Only the first press of the grabbed button counts; a second press before the release, or
        // a press after Stop, is dropped.
        if (!running() || pressed_ || press.button != button_) return;
        pressed_ = true;
        pressX_ = press.x_root;
        pressY_ = press.y_root;
        {
            // The event's subwindow is not reliable (sometimes None): look it up.
            ErrorTrap trap(display_);
            pressWindow_ = clientWindowAt(display_, pressX_, pressY_);
            // If the window tree changed during the lookup, the press is reported with window 0.
            if (trap.sync() != Success) pressWindow_ = 0;
        }
        // The observer hears of the press at once, while the grab still keeps the click away from
        // the application.
        if (pressObserver_) pressObserver_->notePress(pressWindow_, pressX_, pressY_);
        return;
    }
    case ButtonRelease: {
        const XButtonEvent& release = event.xbutton;
        // Releases are matched by button alone; pressed_ keeps out releases without a counted
        // press.
        if (!pressed_ || release.button != button_) return;
        // The passive grab ends by itself once every button is up.
        pressed_ = false;
        // A release after Stop clears the press but reports no trigger.
        if (running()) reportTrigger(pressWindow_, pressX_, pressY_, release.x_root, release.y_root);
        return;
    }
    case MappingNotify: {
        // XRefreshKeyboardMapping takes a non-const pointer, hence the copy of the const event.
        XMappingEvent mapping = event.xmapping;
        XRefreshKeyboardMapping(&mapping);
        return;
    }
    default:
        return;
    }
}

}  // namespace qv::x11
