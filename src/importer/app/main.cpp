// quorvane-import: installs the glossary file named on the command line into
// the user's Quorvane data folder, closing and restarting a running Quorvane.
// Exit status: 0 imported or nothing to do, 1 the import failed, 2 Quorvane
// could not be started or the command line has an unknown option.
#include "common/program_options.h"
#include "importer/app/system_desktop.h"
#include "importer/command_line.h"
#include "importer/run_importer.h"
#include "main/settings/data_folder.h"

int main(int argc, char** argv) {
    if (const auto exitCode = qv::handleProgramOptions(argc, argv, qv::kImporterProgram)) return *exitCode;
    using namespace qv::importer;
    SystemDesktop desktop;
    switch (runImporter(commandLineText(argc, argv), qv::DataFolder(), desktop)) {
        case ImporterOutcome::NothingToDo:
        case ImporterOutcome::Imported: return 0;
        case ImporterOutcome::ImportFailed: return 1;
        case ImporterOutcome::StartFailed: return 2;
    }
    return 1;
}
