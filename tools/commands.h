// The subcommands of quorvane-glossary. Each takes the arguments after its
// name and returns the exit code; they raise UsageError, CommandError or
// qv::Error, which main turns into one line on stderr.
#pragma once

#include <optional>

#include "tools/cli.h"

namespace qv::tools {

int runBuild(const Args& args);
int runDump(const Args& args);
int runLookup(const Args& args);
int runPage(const Args& args);
int runTitle(const Args& args);
int runConvert(const Args& args);

// The no-result text of the English language pack, for page and title.
inline constexpr char16_t kDefaultNoResultText[] = u"No translation found.";

}  // namespace qv::tools
