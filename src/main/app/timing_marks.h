// QUORVANE_TIMING=1: moments of the program's life on stderr, stamped with
// the monotonic clock, so that a benchmark started beside it can tell how
// long after the program's start each came.
#pragma once

#include <QtGlobal>
#include <chrono>
#include <cstdio>
#include <string>

namespace qv {

inline bool timingMarksOn() {
    static const bool on = qEnvironmentVariableIsSet("QUORVANE_TIMING");
    return on;
}

// "quorvane: at <seconds> <what>".
inline void timingMark(const std::string& what) {
    if (!timingMarksOn()) return;
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    std::fprintf(stderr, "quorvane: at %.6f %s\n", now, what.c_str());
}

}  // namespace qv
