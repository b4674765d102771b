/*
 * Converts class and interface ids to and from the braced 8-4-4-4-12 hex text, reading and writing
 * the fields in the order they appear in the text.
 */
#include "component/guid.h"

#include <cstdio>

namespace qv::component {

std::string formatGuid(const QvGuid& id) {
    // 38 characters plus the terminating NUL.
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", id.data1, id.data2,
                  id.data3, id.data4[0], id.data4[1], id.data4[2], id.data4[3], id.data4[4], id.data4[5],
                  id.data4[6], id.data4[7]);
    return text;
}

std::optional<QvGuid> parseGuid(std::string_view text) {
    // Positions of the 32 hex digits in "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
    if (text.size() != 38 || text.front() != '{' || text.back() != '}') return std::nullopt;
    for (std::size_t dash : {9u, 14u, 19u, 24u})
        if (text[dash] != '-') return std::nullopt;
    std::uint8_t bytes[16];
    std::size_t pos = 1;
    for (auto& byte : bytes) {
        // A dash sits before bytes 4, 6, 8 and 10: after byte 3, pos is 9, the first checked dash,
        // so it steps to 10.
        if (text[pos] == '-') ++pos;
        int value = 0;
        for (int k = 0; k < 2; ++k, ++pos) {
            char c = text[pos];
            int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
            if (digit < 0) return std::nullopt;
            value = value * 16 + digit;
        }
        byte = static_cast<std::uint8_t>(value);
    }
    QvGuid id{};
    // Bytes are taken in text order, so "145B8710" yields data1 0x145B8710; data2 and data3 are
    // built the same way, and data4 holds the remaining eight bytes unchanged.
    id.data1 = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) |
               bytes[3];
    id.data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
    id.data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
    for (int i = 0; i < 8; ++i) id.data4[i] = bytes[8 + i];
    return id;
}

}  // namespace qv::component
