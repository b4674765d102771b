// quorvane-glossary: builds, dumps and looks up Quorvane glossary files.
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "tools/commands.h"

int main(int argc, char** argv) {
    // A returned exit code ends the run before any subcommand is looked at.
    if (const auto exitCode = qv::handleProgramOptions(argc, argv, qv::tools::kGlossaryToolProgram)) return *exitCode;
    using namespace qv::tools;
    try {
        if (argc < 2) throw UsageError("missing subcommand");
        const std::string command = argv[1];
        const Args args(argv + 2, argv + argc);
        // Help is answered before dispatch, so a subcommand's own argument checks never reject a
        // request for help.
        if (const char* help = subcommandHelp(command); help && asksForHelp(args)) {
            writeOut(help);
            return kExitOk;
        }
        if (command == "build") return runBuild(args);
        if (command == "dump") return runDump(args);
        if (command == "lookup") return runLookup(args);
        if (command == "page") return runPage(args);
        if (command == "title") return runTitle(args);
        if (command == "convert") return runConvert(args);
        throw UsageError("unknown subcommand \"" + command + "\"");
    } catch (const UsageError& e) {
        // Only usage errors return kExitUsage; every other failure is printed and falls through to
        // kExitFailure.
        printError(std::string(e.what()) + " (" + kUsageLine + ")");
        return kExitUsage;
    } catch (const qv::Error& e) {
        printError(describe(e));
    } catch (const std::bad_alloc&) {
        // The subcommands that read large files name them themselves.
        printError("not enough memory to run \"" + std::string(argc > 1 ? argv[1] : "") + "\"");
    } catch (const std::exception& e) {
        printError(e.what());
    } catch (...) {
        printError("unexpected failure");
    }
    return kExitFailure;
}
