#include "main/glossary/glossary_identity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "main/glossary/digest64.h"

namespace qv {

namespace {

constexpr std::uint64_t kEdgeBytes = 4096;

}  // namespace

bool readFully(int fd, std::uint64_t offset, char* into, std::size_t count) {
    while (count > 0) {
        const ssize_t n = ::pread(fd, into, count, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        into += n;
        offset += static_cast<std::uint64_t>(n);
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<GlossaryIdentity> identityOf(int fd) {
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return std::nullopt;
    GlossaryIdentity id;
    id.size = static_cast<std::uint64_t>(st.st_size);
    id.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.inode = static_cast<std::uint64_t>(st.st_ino);
    id.device = static_cast<std::uint64_t>(st.st_dev);

    // A rewrite that keeps the size and the time (a copy with its time kept,
    // a clock set back) still changes these bytes when it changes the
    // glossary's header or its end, where an edit most often lands.
    const std::uint64_t head = std::min(id.size, kEdgeBytes);
    const std::uint64_t tail = std::min(id.size, kEdgeBytes);
    std::string bytes(head + tail, '\0');
    if (!readFully(fd, 0, bytes.data(), head) || !readFully(fd, id.size - tail, bytes.data() + head, tail))
        return std::nullopt;
    Digest64 digest(id.size);
    digest.add(bytes);
    id.digest = digest.value();
    return id;
}

}  // namespace qv
