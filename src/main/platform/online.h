// Whether the machine is online, for the result page's banner: the state that
// NetworkManager reports over D-Bus when it runs, else "a non-loopback
// interface is up and a default route exists".
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qv {

// NetworkManager's global state (NM_STATE_*): connected to a site or to the
// Internet counts as online; asleep, disconnected or local-only as offline.
bool isOnlineForNetworkManagerState(std::uint32_t state);

// The state from NetworkManager on the system bus, or nullopt when it does not
// answer within a fraction of a second (not installed, no system bus).
std::optional<std::uint32_t> queryNetworkManagerState();

// True when a routing table in the format of /proc/net/route (IPv4) or
// /proc/net/ipv6_route (IPv6) holds a default route through a non-loopback
// interface.
bool hasDefaultRoute(std::string_view ipv4Routes, std::string_view ipv6Routes);

// True when an interface other than loopback is up and running.
bool hasNonLoopbackInterfaceUp();

// NetworkManager's state when it runs (asked at the first call, then followed
// through its StateChanged signal without waiting), else the
// interface-and-route test. Any failure counts as offline. One thread only.
bool IsOnline();

}  // namespace qv
