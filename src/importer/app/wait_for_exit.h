// Waiting until a closed Quorvane has also ended its process: its window goes
// first, and a new start while the old process still holds the one-instance
// lock would end at once.
#pragma once

#include <chrono>
#include <string>

namespace qv::importer {

// Polls the lock at lockPath every 20 ms until no process holds it or timeout
// has passed; returns whether it is free.
bool waitUntilLockFree(const std::string& lockPath, std::chrono::milliseconds timeout);

}  // namespace qv::importer
