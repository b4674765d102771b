// When OCR must stop: at a wall-clock time, or once the capturing thread has
// had a given amount of processor time, whichever comes first. On a loaded
// machine the thread waits for a core and wall time runs ahead of the work
// done; counting processor time makes such a capture slower, not empty,
// while the wall limit still ends one that cannot finish.
#pragma once

#include <chrono>

namespace qv::capture {

using Clock = std::chrono::steady_clock;
using Deadline = Clock::time_point;

// The processor time the calling thread has had since it started.
std::chrono::nanoseconds threadCpuTime();

struct TimeLimit {
    Deadline wall = Deadline::max();
    // A reading of threadCpuTime() on the thread that does the work.
    std::chrono::nanoseconds cpu = std::chrono::nanoseconds::max();

    static TimeLimit wallOnly(Deadline deadline) { return TimeLimit{deadline}; }
    // The limit `cpuBudget` of processor time from now, and `wallBudget` of wall time.
    static TimeLimit fromNow(std::chrono::nanoseconds cpuBudget, Clock::duration wallBudget);

    bool passed() const;
    // Whether both clocks leave at least `needed`.
    bool leaves(std::chrono::nanoseconds needed) const;
    // The wall time left (zero when passed).
    std::chrono::milliseconds wallLeft() const;
};

}  // namespace qv::capture
