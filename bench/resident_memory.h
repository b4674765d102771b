// Resident memory of this process, for reporting what a loaded set costs.
#pragma once

#include <fstream>
#include <string>

namespace qv::bench {

// VmRSS from /proc/self/status in bytes, 0 when it cannot be read.
inline double residentBytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kib = 0;
            status >> kib;
            return kib * 1024.0;
        }
        std::getline(status, key);
    }
    return 0;
}

}  // namespace qv::bench
