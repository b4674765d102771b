/*
 * Reads the leading options shared by the Quorvane commands and answers them before the program
 * does anything else. handleProgramOptions builds the argument list without the program name and
 * lets parseProgramOptions choose an action. It then writes the help or version text through
 * writeAnswer or reports a bad option; for a normal run it removes a consumed "--" from argc/argv
 * in place.
 */
#include "common/program_options.h"

#include "common/version.h"

namespace qv {

namespace {

// Writes the answer to --help or --version; a failed write (a closed or full
// standard output) is reported, not passed off as success.
int writeAnswer(std::string_view name, std::string_view text, std::FILE* out, std::FILE* err) {
    // Success needs every byte written and the flush to succeed; help and version both end with
    // kExitHelp.
    if (std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0) return kExitHelp;
    std::fprintf(err, "%.*s: cannot write to standard output\n", static_cast<int>(name.size()), name.data());
    return kExitOutputFailed;
}

}  // namespace

// helpWord stays false here, so only "--help" and "-h" ask for help.
const ProgramDescription kQuorvaneProgram{
    "quorvane",
    "usage: quorvane [/background]\n"
    "       quorvane --help | --version\n"
    "Starts the Quorvane pop-up dictionary in the notification area. \"/background\"\n"
    "marks the start with the desktop session (no start-up notice).\n"
    "  -h, --help     show this text and exit\n"
    "      --version  show the version and exit\n",
};

const ProgramDescription kImporterProgram{
    "quorvane-import",
    "usage: quorvane-import [--] GLOSSARY-FILE\n"
    "       quorvane-import --help | --version\n"
    "Closes a running Quorvane, installs GLOSSARY-FILE (its path in double quotes\n"
    "or not) into the Quorvane data folder and starts Quorvane again. \"--\" ends\n"
    "the options, for a file name that starts with \"-\".\n"
    "  -h, --help     show this text and exit\n"
    "      --version  show the version and exit\n",
};

ParsedOptions parseProgramOptions(const std::vector<std::string>& args, const ProgramDescription& program) {
    ParsedOptions parsed;
    std::size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // i moves past "--" so it is not part of rest: {"--", "-x"} leaves rest {"-x"}.
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "--help" || arg == "-h" || (program.helpWord && i == 0 && arg == "help")) {
            parsed.action = OptionAction::Help;
            return parsed;
        }
        if (arg == "--version") {
            parsed.action = OptionAction::Version;
            return parsed;
        }
        // "-" alone has size 1 and so is taken as a plain argument that ends the options.
        if (arg.size() > 1 && arg.front() == '-') {
            parsed.action = OptionAction::BadOption;
            parsed.badOption = arg;
            return parsed;
        }
        break;  // the first argument that is no option
    }
    parsed.rest.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    return parsed;
}

std::string versionText(std::string_view name) {
    return std::string(name) + " " + kProgramVersion +
           "\n"
           "Copyright (C) 2026 The Quorvane developers.\n"
           "License GPL-3.0-or-later <https://www.gnu.org/licenses/gpl-3.0.html>.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

std::optional<int> handleProgramOptions(int& argc, char** argv, const ProgramDescription& program, std::FILE* out,
                                        std::FILE* err) {
    // With argc 0 there is no program name to skip and args is empty.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const ParsedOptions parsed = parseProgramOptions(args, program);
    switch (parsed.action) {
        case OptionAction::Help: return writeAnswer(program.name, program.usage, out, err);
        case OptionAction::Version: return writeAnswer(program.name, versionText(program.name), out, err);
        case OptionAction::BadOption:
            std::fprintf(err, "%.*s: unknown option \"%s\"\n", static_cast<int>(program.name.size()),
                         program.name.data(), parsed.badOption.c_str());
            std::fwrite(program.usage.data(), 1, program.usage.size(), err);
            return kExitBadOption;
        case OptionAction::Run: break;
    }
    // Drop what the option step consumed ("--"), keeping the pointers the
    // program was given so that argv stays valid for the toolkit.
    const int dropped = static_cast<int>(args.size() - parsed.rest.size());
    if (dropped > 0) {
        // The loop runs up to i + dropped == argc, which also moves the null pointer at argv[argc]
        // down. With prog, "--", "-x", the entries become prog, "-x", null and argc goes from 3 to
        // 2.
        for (int i = 1; i + dropped <= argc; ++i) argv[i] = argv[i + dropped];
        argc -= dropped;
    }
    return std::nullopt;
}

}  // namespace qv
