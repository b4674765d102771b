/*
 * Checks a library path in a fixed order and returns the first reason it fails, so a relative path
 * is refused before any file access.
 */
#include "component/library_trust.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace qv::component {

std::optional<std::string> untrustedLibraryReason(const std::string& path) {
    if (path.empty() || path.front() != '/') return "its path is not absolute";
    struct stat st{};
    // stat follows links, so a link is judged by its target's owner and mode.
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? "it does not exist" : "it cannot be examined";
    if (!S_ISREG(st.st_mode)) return "it is not a regular file";
    if (st.st_uid != ::geteuid() && st.st_uid != 0) return "it is owned by another user";
    if (st.st_mode & S_IWOTH) return "it is writable by every user";
    return std::nullopt;
}

}  // namespace qv::component
