#include "importer/app/wait_for_exit.h"

#include <thread>

#include "common/single_instance.h"

namespace qv::importer {

bool waitUntilLockFree(const std::string& lockPath, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Taking the lock for a moment is the test; it is released at once.
        if (SingleInstanceLock(lockPath).owns()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace qv::importer
