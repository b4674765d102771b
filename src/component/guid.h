// Class and interface ids: comparison and the "{8-4-4-4-12}" text form.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "component/abi.h"

namespace qv::component {

constexpr bool operator==(const QvGuid& a, const QvGuid& b) {
    if (a.data1 != b.data1 || a.data2 != b.data2 || a.data3 != b.data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.data4[i] != b.data4[i]) return false;
    return true;
}

// "{145B8710-9350-411D-AB0A-841E5E6E0251}" (upper-case hex digits).
std::string formatGuid(const QvGuid& id);

// Parses the braced form, hex digits in either case; nullopt when malformed.
std::optional<QvGuid> parseGuid(std::string_view text);

}  // namespace qv::component
