// Turns a hang of the test thread into a test failure. A step that might
// wait for ever (opening a fifo nobody writes) runs while a watchdog lives;
// past a generous limit the watchdog marks itself fired and opens the given
// fifos for writing, which releases a reader blocked in open() or read(), so
// the step returns and the test fails instead of stalling the suite. A step
// that grows by gigabytes (a read of a device without end) or that the fifos
// do not release ends the process with a message.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace qv::test {

class HangWatchdog {
public:
    // A limit far above what any of the guarded steps needs on a busy
    // machine or under sanitizers: only a real hang reaches it.
    static constexpr std::chrono::seconds kLimit{30};

    HangWatchdog(std::string what, std::vector<std::string> fifos)
        : what_(std::move(what)), fifos_(std::move(fifos)), thread_([this] { watch(); }) {}

    ~HangWatchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    HangWatchdog(const HangWatchdog&) = delete;
    HangWatchdog& operator=(const HangWatchdog&) = delete;

    // True when the guarded step outlived the limit.
    bool fired() const { return fired_.load(); }

private:
    void watch() {
        const long startKib = residentKib();
        const auto deadline = std::chrono::steady_clock::now() + kLimit;
        std::unique_lock lock(mutex_);
        while (!done_) {
            // A step that reads a device without end grows without bound:
            // it ends the program long before the machine runs out of memory.
            if (residentKib() - startKib > kGrowthKib) {
                std::fprintf(stderr, "%s: grew by more than %ld MiB; it reads without bound, ending the test program\n",
                             what_.c_str(), kGrowthKib / 1024);
                std::abort();
            }
            const auto now = std::chrono::steady_clock::now();
            if (now > deadline + kLimit) {
                std::fprintf(stderr, "%s: hangs and cannot be released; ending the test program\n", what_.c_str());
                std::abort();
            }
            if (now > deadline) {
                if (!fired_.exchange(true)) {
                    std::fprintf(stderr, "%s: still running after %lld s; releasing the fifos it may wait on\n",
                                 what_.c_str(), static_cast<long long>(kLimit.count()));
                }
                // A writer that opens and closes at once gives a blocked reader
                // an end of file. O_NONBLOCK: the open fails (ENXIO) while no
                // reader waits.
                for (const std::string& fifo : fifos_) {
                    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    if (fd >= 0) ::close(fd);
                }
            }
            wake_.wait_for(lock, std::chrono::milliseconds(100), [this] { return done_; });
        }
    }

    static long residentKib() {
        long pages = 0;
        long resident = 0;
        if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
            std::fclose(statm);
        }
        return resident * (::sysconf(_SC_PAGESIZE) / 1024);
    }

    static constexpr long kGrowthKib = 2L * 1024 * 1024;

    std::string what_;
    std::vector<std::string> fifos_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::atomic<bool> fired_{false};
    std::thread thread_;
};

}  // namespace qv::test
