// One running copy per user: a lock on a file in the runtime folder, held
// for the life of the process.
#pragma once

#include <string>

namespace qv {

class SingleInstanceLock {
public:
    // Takes the lock at path; owns() tells whether this process got it.
    explicit SingleInstanceLock(const std::string& path);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    bool owns() const { return owned_; }
    // True only when another process holds the lock; a lock file that cannot
    // be made (no runtime folder, say) is not another copy (see error()).
    bool heldByAnother() const { return heldByAnother_; }
    // Why the lock could not be taken ("" when it was, or another copy holds it).
    const std::string& error() const { return error_; }

    // $XDG_RUNTIME_DIR/quorvane.lock, else /tmp/quorvane-<uid>.lock.
    static std::string defaultPath();

private:
    int fd_ = -1;
    bool owned_ = false;
    bool heldByAnother_ = false;
    std::string error_;
};

}  // namespace qv
