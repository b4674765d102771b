// Starting Quorvane from the importer: detached, in a session of its own, so
// it outlives the importer and is not stopped with the importer's terminal.
#pragma once

#include <string>

namespace qv::importer {

// The program named "quorvane" in the importer's own folder, or the path in
// $QUORVANE_MAIN_PROGRAM when set (scripts and tests).
std::string mainProgramPath();

// Starts program with no arguments. Raises qv::Error 53 "File not found" when
// it is not an executable file, 75 when it cannot be started.
void startDetached(const std::string& program);

}  // namespace qv::importer
