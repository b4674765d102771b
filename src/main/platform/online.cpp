/*
 * Decides whether the machine is online. It asks first NetworkManager's State over the system
 * D-Bus. A static watcher queries that state once, then keeps it current by draining StateChanged
 * signals without blocking. When there is no bus or no known state, it falls back to a
 * non-loopback interface that is up and running plus a default route in /proc/net.
 * queryNetworkManagerState opens its own connection for one blocking query. IsOnline never throws:
 * any exception is logged and counts as offline.
 */
#include "main/platform/online.h"

#include "common/error_report.h"

#include <dbus/dbus.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <fstream>
#include <sstream>
#include <string>

namespace qv {

namespace {

// Only these two states count as online in isOnlineForNetworkManagerState.
constexpr std::uint32_t kNmConnectedSite = 60;
constexpr std::uint32_t kNmConnectedGlobal = 70;
// Bounds each blocking state query, so a stalled NetworkManager delays startup by at most a
// quarter second.
constexpr int kQueryTimeoutMs = 250;

std::string readText(const char* path) {
    // A file that cannot be opened yields "", which hasDefaultRoute reads as no route.
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

bool isOnlineForNetworkManagerState(std::uint32_t state) {
    return state == kNmConnectedSite || state == kNmConnectedGlobal;
}

namespace {

std::optional<std::uint32_t> queryState(DBusConnection* bus) {
    DBusError error;
    dbus_error_init(&error);
    std::optional<std::uint32_t> state;
    // Properties.Get takes the interface and property names; the reply is a variant that should
    // hold a uint32.
    DBusMessage* call = dbus_message_new_method_call("org.freedesktop.NetworkManager", "/org/freedesktop/NetworkManager",
                                                     "org.freedesktop.DBus.Properties", "Get");
    const char* interface = "org.freedesktop.NetworkManager";
    const char* property = "State";
    if (call && dbus_message_append_args(call, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property,
                                         DBUS_TYPE_INVALID)) {
        DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, call, kQueryTimeoutMs, &error);
        if (reply) {
            DBusMessageIter top, variant;
            // Any other reply shape, or an error or timeout, leaves the state empty.
            if (dbus_message_iter_init(reply, &top) && dbus_message_iter_get_arg_type(&top) == DBUS_TYPE_VARIANT) {
                dbus_message_iter_recurse(&top, &variant);
                if (dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_UINT32) {
                    dbus_uint32_t value = 0;
                    dbus_message_iter_get_basic(&variant, &value);
                    state = value;
                }
            }
            dbus_message_unref(reply);
        }
    }
    // The call and the error are freed on every path.
    if (call) dbus_message_unref(call);
    dbus_error_free(&error);
    return state;
}

DBusConnection* openSystemBus() {
    DBusError error;
    dbus_error_init(&error);
    // A private connection can be closed without affecting the process's shared system-bus
    // connection.
    DBusConnection* bus = dbus_bus_get_private(DBUS_BUS_SYSTEM, &error);
    dbus_error_free(&error);
    // Otherwise libdbus would end the whole process if the system bus went away.
    if (bus) dbus_connection_set_exit_on_disconnect(bus, false);
    return bus;
}

void closeBus(DBusConnection* bus) {
    // A private connection must be closed before its last reference is dropped.
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
}

// NetworkManager's state asked once, then kept current by its StateChanged
// signal, read without waiting at each question: a lookup never waits on D-Bus.
class NetworkStateWatcher {
public:
    NetworkStateWatcher() : bus_(openSystemBus()) {
        if (!bus_) return;
        // The match is added before the first query, so a change that happens after that query
        // still arrives as a signal.
        dbus_bus_add_match(bus_,
                           "type='signal',interface='org.freedesktop.NetworkManager',member='StateChanged',"
                           "path='/org/freedesktop/NetworkManager'",
                           nullptr);
        state_ = queryState(bus_);
    }
    ~NetworkStateWatcher() {
        if (bus_) closeBus(bus_);
    }
    NetworkStateWatcher(const NetworkStateWatcher&) = delete;
    NetworkStateWatcher& operator=(const NetworkStateWatcher&) = delete;

    std::optional<std::uint32_t> state() {
        if (!bus_) return std::nullopt;
        // A zero timeout moves whatever data is pending without waiting.
        dbus_connection_read_write(bus_, 0);
        // Drains every queued message; only StateChanged signals with a uint32 argument update the
        // state, in order, so the last one wins.
        while (DBusMessage* message = dbus_connection_pop_message(bus_)) {
            dbus_uint32_t value = 0;
            if (dbus_message_is_signal(message, "org.freedesktop.NetworkManager", "StateChanged") &&
                dbus_message_get_args(message, nullptr, DBUS_TYPE_UINT32, &value, DBUS_TYPE_INVALID))
                state_ = value;
            dbus_message_unref(message);
        }
        // Empty when the first query failed and no signal has arrived since.
        return state_;
    }

private:
    DBusConnection* bus_;
    std::optional<std::uint32_t> state_;
};

}  // namespace

std::optional<std::uint32_t> queryNetworkManagerState() {
    DBusConnection* bus = openSystemBus();
    if (!bus) return std::nullopt;
    const std::optional<std::uint32_t> state = queryState(bus);
    closeBus(bus);
    return state;
}

// For example, the IPv4 line "eth0 00000000 ... 00000000", with destination and mask both zero, is
// a default route. The same on "lo" is not, and lines with fewer than eight fields are skipped.
bool hasDefaultRoute(std::string_view ipv4Routes, std::string_view ipv6Routes) {
    // IPv4: "Iface Destination Gateway Flags ..." with destination and mask 00000000.
    std::istringstream v4{std::string(ipv4Routes)};
    std::string line;
    std::getline(v4, line);  // header
    while (std::getline(v4, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway, flags, refcnt, use, metric, mask;
        if (!(fields >> iface >> destination >> gateway >> flags >> refcnt >> use >> metric >> mask)) continue;
        if (iface != "lo" && destination == "00000000" && mask == "00000000") return true;
    }
    // IPv6: "dest destlen src srclen nexthop metric refcnt use flags iface", no header.
    std::istringstream v6{std::string(ipv6Routes)};
    while (std::getline(v6, line)) {
        std::istringstream fields(line);
        std::string destination, length, source, sourceLength, nextHop, metric, refcnt, use, flags, iface;
        if (!(fields >> destination >> length >> source >> sourceLength >> nextHop >> metric >> refcnt >> use >> flags >>
              iface))
            continue;
        // An IPv6 default route has 32 zero hex digits as destination and prefix length "00".
        if (iface != "lo" && destination == std::string(32, '0') && length == "00") return true;
    }
    return false;
}

bool hasNonLoopbackInterfaceUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    // Stops at the first interface that is up, running and not loopback.
    for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
        unsigned flags = a->ifa_flags;
        up = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return up;
}

bool IsOnline() {
    try {
        // Built on the first call, which makes the one blocking query; later calls only drain
        // signals.
        static NetworkStateWatcher watcher;  // asked from the user-interface thread only
        if (auto state = watcher.state()) return isOnlineForNetworkManagerState(*state);
        // Both checks must pass: an interface that is up but has no default route counts as
        // offline.
        return hasNonLoopbackInterfaceUp() &&
               hasDefaultRoute(readText("/proc/net/route"), readText("/proc/net/ipv6_route"));
    } catch (...) {
        logException("asking for the network state", std::current_exception());
        return false;
    }
}

}  // namespace qv
