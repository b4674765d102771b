// A small tmpfs mounted on a folder for a test, to meet a full or read-only
// file system for real. Mounting needs root (as in CI); elsewhere available()
// is false and the test skips with a message.
#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <string>

namespace qv::test {

class SmallMount {
public:
    // Mounts a tmpfs of sizeBytes on folder (an existing, empty folder).
    SmallMount(std::string folder, std::size_t sizeBytes) : folder_(std::move(folder)) {
        if (::geteuid() != 0) return;
        const std::string options = "size=" + std::to_string(sizeBytes) + ",mode=0755";
        mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallMount() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    SmallMount(const SmallMount&) = delete;
    SmallMount& operator=(const SmallMount&) = delete;

    bool available() const { return mounted_; }

    // Makes the file system read-only (true on success).
    bool makeReadOnly() {
        return mounted_ && ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    std::string folder_;
    bool mounted_ = false;
};

}  // namespace qv::test
