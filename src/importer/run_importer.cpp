/*
 * Carries out one import. It reads the command line, reads or converts the source, closes Quorvane
 * through the window id from Config.ini, installs the glossary, reports the result, and starts
 * Quorvane. A failure to read or install still leads to the restart, while a failure to close or
 * to start ends the sequence with StartFailed.
 */
#include "importer/run_importer.h"

#include <cmath>
#include <optional>

#include "common/error.h"
#include "common/error_report.h"
#include "common/files.h"
#include "common/numbers.h"
#include "common/text.h"
#include "importer/command_line.h"
#include "import/import_source.h"
#include "import/install_glossary.h"
#include "main/settings/config_file.h"
#include "main/settings/config_keys.h"

namespace qv::importer {

namespace {

// qv::Error gives its own description; any other exception gives its what() text.
std::u16string describe(const std::exception& e) {
    if (auto* error = dynamic_cast<const Error*>(&e)) return error->description();
    return fromUtf8(e.what());
}

}  // namespace

std::uint32_t recordedWindowId(const std::string& configFile) {
    try {
        // leadingNumber can raise qv::Error for a number beyond every range; the catch below turns
        // that into 0.
        const double id = leadingNumber(ReadConfigValue(config::kAdvanced, config::kLastHwnd, configFile));
        // For example, "12345abc" gives 12345. "0", "1.5" and 4294967296 give 0.
        if (id >= 1 && id <= 4294967295.0 && std::floor(id) == id) return static_cast<std::uint32_t>(id);
    } catch (const Error&) {
        // A number beyond every range names no window.
    }
    return 0;
}

ImporterOutcome runImporter(const std::string& commandLine, const std::string& dataFolder, ImporterDesktop& desktop,
                            const CodePage& codePage) {
    const auto sourcePath = glossaryPathFromCommandLine(commandLine, [](const std::string& p) { return fileExists(p); });
    if (!sourcePath) return ImporterOutcome::NothingToDo;

    bool imported = false;
    try {
        // The source is read before anything is closed, so a bad file never closes Quorvane.
        const GlossaryFile file = readImportSource(*sourcePath, codePage);
        try {
            // This inner try sends closing errors to StartFailed, which skips the install, the
            // restart and the outer catch.
            desktop.closeRunningProgram(recordedWindowId(dataFolder + "Config.ini"));
        } catch (const std::exception& e) {
            desktop.showMessage(MessageIcon::Critical, kErrorTitle, describe(e));
            return ImporterOutcome::StartFailed;
        }
        // An install failure goes to the outer catch and leaves imported false.
        installGlossary(file, dataFolder, codePage);
        imported = true;
        desktop.showMessage(MessageIcon::Information, kSuccessTitle, kSuccessText);
    } catch (const std::exception&) {
        // The box shows the description, as the other errors do; the number
        // goes to the log line.
        const Error error = asError(std::current_exception());
        logError("importing " + commandLine, error);
        desktop.showMessage(MessageIcon::Critical, kErrorTitle, error.description());
    }

    try {
        // This runs after a success and after a failed read or install alike.
        desktop.startMainProgram();
    } catch (const std::exception& e) {
        desktop.showMessage(MessageIcon::Critical, kErrorTitle, describe(e));
        return ImporterOutcome::StartFailed;
    }
    return imported ? ImporterOutcome::Imported : ImporterOutcome::ImportFailed;
}

}  // namespace qv::importer
