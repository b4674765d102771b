// The subcommands of quorvane-glossary. Each takes the arguments after its
// name and returns the exit code; they raise UsageError, CommandError or
// qv::Error, which main turns into one line on stderr.
#pragma once

#include "tools/cli.h"

namespace qv::tools {

int runBuild(const Args& args);
int runDump(const Args& args);
int runLookup(const Args& args);

}  // namespace qv::tools
