// The options every Quorvane program shares: --help and --version, answered
// before the program touches the display or the data folder, and "--", which
// ends the options so an argument that starts with "-" is taken as it is.
// Options are read only before the first other argument; the rest of the
// command line belongs to the program.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Exit codes of the option step.
inline constexpr int kExitHelp = 0;
inline constexpr int kExitBadOption = 2;
inline constexpr int kExitOutputFailed = 3;  // the help or version text could not be written

struct ProgramDescription {
    std::string_view name;   // the command's name, as in "quorvane-import"
    std::string_view usage;  // the full usage text, ending in a line break
    // quorvane-glossary also answers the word "help" like --help.
    bool helpWord = false;
};

enum class OptionAction { Run, Help, Version, BadOption };

struct ParsedOptions {
    OptionAction action = OptionAction::Run;
    std::string badOption;            // for BadOption: the argument as given
    std::vector<std::string> rest;    // for Run: the arguments the program goes on with
};

// Reads the arguments after the program name, in order: the first --help
// (or -h) or --version decides; "--" ends the options and is dropped; any
// other argument that starts with "-" (but "-" alone) is a bad option; the
// first argument that is no option ends the reading.
ParsedOptions parseProgramOptions(const std::vector<std::string>& args, const ProgramDescription& program);

// "<name> <version>" and the licence, for --version.
std::string versionText(std::string_view name);

// Carries out the option step for main: prints the usage on `out` (help),
// the version on `out`, or an error line and the usage on `err` (bad option).
// Returns the exit code when the program must end now; otherwise nullopt,
// with argc/argv shortened to the program name and the remaining arguments
// (a leading "--" removed).
std::optional<int> handleProgramOptions(int& argc, char** argv, const ProgramDescription& program,
                                        std::FILE* out = stdout, std::FILE* err = stderr);

// The pop-up program and the importer; quorvane-glossary's description sits
// beside its subcommands (tools/cli.h).
extern const ProgramDescription kQuorvaneProgram;
extern const ProgramDescription kImporterProgram;

}  // namespace qv
