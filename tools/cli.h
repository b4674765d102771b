// What the subcommands of quorvane-glossary share: exit codes, the usage
// text and one-line error messages.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "common/program_options.h"

namespace qv::tools {

inline constexpr int kExitOk = 0;
inline constexpr int kExitNoEntry = 1;  // lookup found nothing
inline constexpr int kExitUsage = 2;
inline constexpr int kExitFailure = 3;  // unreadable input, bad source, load or cipher error

// A command line that matches none of the forms; main prints the usage text.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failure already phrased for the user ("cannot read x: ...").
class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using Args = std::vector<std::string>;  // the arguments after the subcommand

extern const char* const kUsage;      // for --help
extern const char* const kUsageLine;  // the same, on one line, for errors
// --help (also "help"), --version and "--", answered with kUsage.
extern const ProgramDescription kGlossaryToolProgram;

// The usage and a few lines on one subcommand, for "<subcommand> --help";
// nullptr for an unknown subcommand.
const char* subcommandHelp(std::string_view command);

// True when args ask for help: any of them is --help or -h.
bool asksForHelp(const Args& args);

// "<description> (Err No: <number>)", on one line.
std::string describe(const Error& error);

// Writes "quorvane-glossary: <message>" as one line on stderr.
void printError(std::string_view message);

// Writes text to stdout as it is, raising CommandError when stdout fails.
void writeOut(std::string_view text);

}  // namespace qv::tools
