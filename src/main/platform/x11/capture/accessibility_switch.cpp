/*
 * Opens its own session-bus connection and sends a Properties.Set call that puts IsEnabled to true
 * on the accessibility bus service. It then blocks for the reply and closes the connection again.
 * True means only that a method return came back within the timeout.
 */
#include "main/platform/x11/capture/accessibility_switch.h"

#include <dbus/dbus.h>

#include <cstdlib>

namespace qv::capture {

namespace {
constexpr int kCallTimeoutMs = 500;
}

bool enableAccessibilityForNewApplications() {
    // Without an address libdbus would try to start a bus of its own.
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) return false;
    DBusError error;
    dbus_error_init(&error);
    // A private connection is not shared with the rest of the process, so it must be closed before
    // it is unreffed, as done below.
    DBusConnection* bus = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    if (!bus) {
        dbus_error_free(&error);
        return false;
    }
    // Keeps a lost bus connection from ending the whole program.
    dbus_connection_set_exit_on_disconnect(bus, false);

    bool done = false;
    DBusMessage* call = dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus",
                                                     "org.freedesktop.DBus.Properties", "Set");
    if (call) {
        const char* interface = "org.a11y.Status";
        const char* property = "IsEnabled";
        dbus_bool_t enabled = TRUE;
        DBusMessageIter arguments, variant;
        dbus_message_iter_init_append(call, &arguments);
        // Set takes the interface name, the property name and the value wrapped in a variant.
        bool built = dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &interface) &&
                     dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &property) &&
                     dbus_message_iter_open_container(&arguments, DBUS_TYPE_VARIANT, DBUS_TYPE_BOOLEAN_AS_STRING,
                                                      &variant);
        if (built) {
            built = dbus_message_iter_append_basic(&variant, DBUS_TYPE_BOOLEAN, &enabled);
            // The variant is closed even when the append failed, which keeps the iterator state
            // released.
            built = dbus_message_iter_close_container(&arguments, &variant) && built;
        }
        if (built) {
            DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, call, kCallTimeoutMs, &error);
            if (reply) {
                // An error reply counts as failure.
                done = dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN;
                dbus_message_unref(reply);
            }
        }
        dbus_message_unref(call);
    }
    dbus_error_free(&error);
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    return done;
}

}  // namespace qv::capture
