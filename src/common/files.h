// Whole-file reads and safe whole-file writes.
#pragma once

#include <string>

namespace qv {

// All bytes of a file. Raises 53 "File not found" when it does not exist (or
// is a folder), 70 "Permission denied" or 75 "Path/File access error" when it
// cannot be read.
std::string readAllBytes(const std::string& path);

// True when a regular file exists at path.
bool fileExists(const std::string& path);

// Writes bytes to path through a temporary file in the same folder and a
// rename, so a crash or a full disk never leaves a half-written file: the old
// file stays whole until the new one is complete. Raises 75 (or 76 "Path not
// found" when the folder is missing) on failure, leaving the old file as it was.
void writeFileAtomic(const std::string& path, const std::string& bytes);

}  // namespace qv
