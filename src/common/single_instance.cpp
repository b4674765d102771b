/*
 * Holds a per-user exclusive flock on a lock file from construction to destruction, telling a lock
 * held by another process apart from a file that cannot be opened or locked.
 */
#include "common/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace qv {

SingleInstanceLock::SingleInstanceLock(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        error_ = "cannot create the lock file " + path + ": " + std::strerror(errno);
        return;
    }
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting.
    owned_ = ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
    if (!owned_) {
        if (errno == EWOULDBLOCK) heldByAnother_ = true;
        else error_ = "cannot lock " + path + ": " + std::strerror(errno);
    }
}

SingleInstanceLock::~SingleInstanceLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

std::string SingleInstanceLock::defaultPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) return std::string(runtime) + "/quorvane.lock";
    return "/tmp/quorvane-" + std::to_string(::getuid()) + ".lock";
}

}  // namespace qv
