/*
 * Reads the calling thread's processor clock and checks a TimeLimit against it and the steady wall
 * clock; the processor reading only means anything on the thread that made the limit.
 */
#include "main/platform/x11/capture/time_limit.h"

#include <ctime>

namespace qv::capture {

std::chrono::nanoseconds threadCpuTime() {
    timespec now{};
    // On failure the reading is zero, so a limit from fromNow then never runs out on processor
    // time and only the wall time ends it.
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) return std::chrono::nanoseconds::zero();
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

TimeLimit TimeLimit::fromNow(std::chrono::nanoseconds cpuBudget, Clock::duration wallBudget) {
    // The processor limit is an absolute reading of this thread's clock, so passed() must be asked
    // on this same thread.
    return TimeLimit{Clock::now() + wallBudget, threadCpuTime() + cpuBudget};
}

// Passing is strict: at exactly the wall deadline or the processor limit, the limit has not yet
// passed.
bool TimeLimit::passed() const { return !leaves(std::chrono::nanoseconds::zero()); }

bool TimeLimit::leaves(std::chrono::nanoseconds needed) const {
    // The wall clock is checked first, so no processor clock call is made once wall time is out.
    if (Clock::now() + needed > wall) return false;
    // max means no processor limit was set, as with wallOnly.
    return cpu == std::chrono::nanoseconds::max() || threadCpuTime() + needed <= cpu;
}

std::chrono::milliseconds TimeLimit::wallLeft() const {
    // No wall limit gives the largest count; the recognizer clamps it to 32 bits before handing it
    // to Tesseract.
    if (wall == Deadline::max()) return std::chrono::milliseconds::max();
    // The cast truncates, so 1.9 ms left reads as 1 ms.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(wall - Clock::now());
    return left.count() > 0 ? left : std::chrono::milliseconds::zero();
}

}  // namespace qv::capture
