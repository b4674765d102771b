/*
 * Caches one 64 KiB character-to-byte table per code page name, built on the first request for
 * that name.
 */
#include "cipher/narrowing_table.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace qv::kestrune {

const std::uint8_t* narrowingTable(const CodePage& codePage) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<std::uint8_t[]>> tables;
    // One lock guards both the lookup and the build; entries are never removed, so returned
    // pointers stay valid.
    std::lock_guard lock(mutex);
    auto& table = tables[codePage.name()];
    if (!table) {
        table = std::make_unique<std::uint8_t[]>(65536);
        for (std::uint32_t c = 0; c < 65536; ++c) table[c] = codePage.toByte(static_cast<char16_t>(c));
    }
    return table.get();
}

}  // namespace qv::kestrune
