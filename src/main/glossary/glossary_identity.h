// What tells one glossary file from another, and a file from itself after a
// change: the facts an index records of the glossary it was built from.
#pragma once

#include <cstdint>
#include <optional>

namespace qv {

struct GlossaryIdentity {
    std::uint64_t size = 0;
    std::int64_t mtimeNs = 0;  // modification time, nanoseconds since the epoch
    std::uint64_t inode = 0;
    std::uint64_t device = 0;
    std::uint64_t digest = 0;  // of the first and the last 4 KiB of the file's bytes

    bool sameFile(const GlossaryIdentity& o) const { return inode == o.inode && device == o.device; }
    bool operator==(const GlossaryIdentity&) const = default;
};

// The identity of the regular file open as fd (fstat and two reads of 4 KiB
// at most); nothing when it cannot be read or is not a regular file.
std::optional<GlossaryIdentity> identityOf(int fd);

// Reads count bytes at offset, retrying short reads and interruptions; false
// when the file ends first or a read fails.
bool readFully(int fd, std::uint64_t offset, char* into, std::size_t count);

}  // namespace qv
