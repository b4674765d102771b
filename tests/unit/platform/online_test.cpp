/*
 * Checks two online tests: the mapping from a NetworkManager state number to online or offline,
 * and hasDefaultRoute. hasDefaultRoute reads an IPv4 route table as tab-separated text with a
 * header row and an IPv6 table as space-separated text. As the cases show, a default route in
 * either table on an interface other than lo makes the answer true.
 */
#include "main/platform/online.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Only 60 and 70 count as online; 0, outside the named states, counts as offline.
TEST(Online, NetworkManagerStates) {
    struct Case {
        std::uint32_t state;
        bool online;
    };
    // asleep, disconnected, disconnecting, connecting, local, site, global
    for (auto c : {Case{10, false}, Case{20, false}, Case{30, false}, Case{40, false}, Case{50, false},
                   Case{60, true}, Case{70, true}, Case{0, false}}) {
        EXPECT_EQ(isOnlineForNetworkManagerState(c.state), c.online) << c.state;
    }
}

const char* kRouteHeader = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

TEST(Online, DefaultRouteDetection) {
    std::string v4Default = std::string(kRouteHeader) +
                            "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
                            "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";
    std::string v4Local = std::string(kRouteHeader) + "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";
    std::string v4LoopOnly = std::string(kRouteHeader) + "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n";
    std::string v6Default =
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 fe800000000000000000000000000001 "
        "00000400 00000001 00000000 00000003 wlan0\n";
    std::string v6Loop =
        "00000000000000000000000000000001 80 00000000000000000000000000000000 00 00000000000000000000000000000000 "
        "00000000 00000002 00000000 80200001 lo\n";
    EXPECT_TRUE(hasDefaultRoute(v4Default, ""));
    EXPECT_FALSE(hasDefaultRoute(v4Local, ""));
    // A zero destination on lo does not count, and this IPv6 table holds only a loopback host
    // route.
    EXPECT_FALSE(hasDefaultRoute(v4LoopOnly, v6Loop));
    // One table with a default route is enough.
    EXPECT_TRUE(hasDefaultRoute(v4Local, v6Default));
    // Empty text for both tables means no route at all.
    EXPECT_FALSE(hasDefaultRoute("", ""));
}

}  // namespace
}  // namespace qv
