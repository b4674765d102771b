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

    // $XDG_RUNTIME_DIR/quorvane.lock, else /tmp/quorvane-<uid>.lock.
    static std::string defaultPath();

private:
    int fd_ = -1;
    bool owned_ = false;
};

}  // namespace qv
