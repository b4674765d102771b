/*
 * Tracks system-wide key state on its own display connection. The constructor checks for XInput 2
 * and selects raw key press and release events on the root window for all master devices. It then
 * builds a two-way map between virtual keys and keycodes, and seeds which Ctrl keycodes are down
 * from the server's key map. Raw events, read by the socket notifier or by pressed itself, go to
 * keyEvent, which latches the virtual keys of each pressed keycode together with whether Ctrl was
 * down. pressed combines that latch with the key map's current bits, and a keyboard MappingNotify
 * rebuilds the maps.
 */
#include <QAbstractEventDispatcher>
#include <QSocketNotifier>
#include <algorithm>

#include "main/platform/x11/x11_key_state.h"
// Xlib after Qt: its macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include "common/error.h"
#include "main/platform/x11/virtual_keys.h"
#include "x11/error_trap.h"

namespace qv::x11 {

namespace {

// The virtual key whose keycodes feed controlDown_.
constexpr int kControl = 17;

// The key map holds one bit per keycode, with keycode k at bit k%8 of byte k/8: keycode 37 is byte
// 4, bit 5. Keycodes of 256 and up read as up.
bool isDown(const char keymap[32], unsigned keycode) {
    return keycode < 256 && (static_cast<unsigned char>(keymap[keycode / 8]) >> (keycode % 8)) & 1;
}

}  // namespace

X11KeyState::X11KeyState() : display_("The key state") {
    int event = 0, error = 0;
    // The client announces XInput 2.2 and the server answers with the version it will use; a
    // failure raises below.
    int major = 2, minor = 2;
    if (!XQueryExtension(display_, "XInputExtension", &xiOpcode_, &event, &error) ||
        XIQueryVersion(display_, &major, &minor) != Success)
        raise(err::InvalidCall, u"The X server lacks XInput 2, which the key state needs.");

    // The mask has room for every XInput event type, and only the two raw key bits are set.
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
    {
        ErrorTrap trap(display_);
        XISelectEvents(display_, display_.root(), &mask, 1);
        // The sync makes a rejected selection raise here rather than arrive later as an
        // asynchronous error.
        if (trap.sync() != Success) raise(err::InvalidCall, u"The key state cannot watch the keyboard.");
    }
    readKeyboardMapping();

    // Only Ctrl is seeded. controlDown_ otherwise changes only on events, so a Ctrl already held
    // at start would never count as down.
    char keymap[32] = {};
    XQueryKeymap(display_, keymap);
    for (unsigned keycode : keycodesOfKey_[kControl]) controlDown_[keycode] = isDown(keymap, keycode);

    if (QAbstractEventDispatcher::instance()) {
        notifier_ = std::make_unique<QSocketNotifier>(display_.fd(), QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                         [this] { processPendingEvents(); });
    }
}

X11KeyState::~X11KeyState() = default;

// Both maps are rebuilt from scratch, so keycodes that a remap removed do not linger. keysOfKeysym
// inverts the virtual-key table, because one keysym can belong to several virtual keys.
void X11KeyState::readKeyboardMapping() {
    keycodesOfKey_.clear();
    for (auto& keys : keysOfKeycode_) keys.clear();
    std::map<KeySym, std::vector<int>> keysOfKeysym;
    for (int vk : mappedVirtualKeys())
        for (KeySym keysym : keysymsOfVirtualKey(vk)) keysOfKeysym[keysym].push_back(vk);

    int minKeycode = 0, maxKeycode = 0, perKeycode = 0;
    XDisplayKeycodes(display_, &minKeycode, &maxKeycode);
    const int count = maxKeycode - minKeycode + 1;
    // The reply holds perKeycode keysyms per keycode, and the row of keycode minKeycode+i starts
    // at map[i*perKeycode].
    KeySym* map = XGetKeyboardMapping(display_, static_cast<KeyCode>(minKeycode), count, &perKeycode);
    // With no reply both maps stay empty, and every key then reads as up now.
    if (!map) return;
    // The unshifted and shifted keysyms of the first group name the key.
    for (int i = 0; i < count; ++i) {
        const unsigned keycode = static_cast<unsigned>(minKeycode + i);
        for (int column = 0; column < std::min(perKeycode, 2); ++column) {
            auto found = keysOfKeysym.find(map[i * perKeycode + column]);
            if (found == keysOfKeysym.end()) continue;
            for (int vk : found->second) {
                auto& keycodes = keycodesOfKey_[vk];
                // A keycode whose two columns name the same virtual key is added only once, so
                // neither map gets duplicates.
                if (std::find(keycodes.begin(), keycodes.end(), keycode) == keycodes.end()) {
                    keycodes.push_back(keycode);
                    keysOfKeycode_[keycode].push_back(vk);
                }
            }
        }
    }
    XFree(map);
}

bool X11KeyState::pressed(int virtualKey) {
    // The key map's reply comes after every event the server sent before it:
    // handle those first so the latch and the map agree.
    char keymap[32] = {};
    XQueryKeymap(display_, keymap);
    while (XEventsQueued(display_, QueuedAlready) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        handle(event);
    }
    bool downNow = false;
    auto keycodes = keycodesOfKey_.find(virtualKey);
    if (keycodes != keycodesOfKey_.end())
        for (unsigned keycode : keycodes->second) downNow = downNow || isDown(keymap, keycode);
    // The latch receives the down-now state here and every press through keyEvent, and its query
    // gives the answer.
    return latch_.query(virtualKey, downNow);
}

void X11KeyState::processPendingEvents() {
    // XPending reads the socket, whereas the QueuedAlready count in pressed sees only events
    // already buffered.
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        handle(event);
    }
}

void X11KeyState::handle(XEvent& event) {
    // A keyboard remap rebuilds both maps; a pointer remap needs only Xlib's refresh.
    if (event.type == MappingNotify) {
        XRefreshKeyboardMapping(&event.xmapping);
        if (event.xmapping.request != MappingPointer) readKeyboardMapping();
        return;
    }
    XGenericEventCookie& cookie = event.xcookie;
    if (cookie.type != GenericEvent || cookie.extension != xiOpcode_) return;
    // Without event data nothing was allocated, so there is nothing to free.
    if (!XGetEventData(display_, &cookie)) return;
    if (cookie.evtype == XI_RawKeyPress || cookie.evtype == XI_RawKeyRelease) {
        const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
        // For raw key events, detail holds the keycode.
        keyEvent(static_cast<unsigned>(raw->detail), cookie.evtype == XI_RawKeyPress);
    }
    XFreeEventData(display_, &cookie);
}

void X11KeyState::keyEvent(unsigned keycode, bool down) {
    // Keycodes past 255 are ignored, because both arrays hold 256 entries.
    if (keycode >= keysOfKeycode_.size()) return;
    if (down) {
        // Ctrl counts as down when any of its keycodes is down, so left and right Ctrl act alike.
        // The state is taken before this event updates it, so a press of Ctrl itself latches with
        // the earlier state.
        const bool controlDown = std::any_of(controlDown_.begin(), controlDown_.end(), [](bool d) { return d; });
        for (int vk : keysOfKeycode_[keycode]) latch_.keyPressed(vk, controlDown);
    }
    const auto& keys = keysOfKeycode_[keycode];
    // The Ctrl state is updated after latching, and on releases too.
    if (std::find(keys.begin(), keys.end(), kControl) != keys.end()) controlDown_[keycode] = down;
}

}  // namespace qv::x11
