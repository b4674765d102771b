// The importer's start sequence: close the running Quorvane, install the
// glossary named by the command line, report, start Quorvane again.
#pragma once

#include <cstdint>
#include <string>

#include "common/codepage.h"
#include "importer/importer_desktop.h"

namespace qv::importer {

inline constexpr char16_t kSuccessTitle[] = u"Import";
inline constexpr char16_t kSuccessText[] = u" Glossary imported successfully!";
inline constexpr char16_t kErrorTitle[] = u"Error";

enum class ImporterOutcome {
    NothingToDo,   // empty command line or "%1": nothing closed, copied or started
    Imported,      // installed, success shown, Quorvane started
    ImportFailed,  // error shown, Quorvane started again
    StartFailed,   // Quorvane could not be started (error shown); the importer ends
};

// The tray window id recorded in Config.ini ("Advanced"/"LastHwnd"): the
// leading number of the value when it is a whole number from 1 to 2^32 - 1,
// else 0 (no value, or one that cannot be a window id).
std::uint32_t recordedWindowId(const std::string& configFile);

// Runs the whole sequence for commandLine on dataFolder (ending in "/").
// The glossary is read and checked first (a dictd .index or StarDict .ifo
// file is converted into one, see import_source.h); a file that cannot be read or is
// no glossary is refused with an "Error" box before Quorvane is closed. Then
// the window recorded in Config.ini is closed, the glossary installed and the
// success shown (on failure an "Error" box with the description, and the
// number and description logged on stderr), and Quorvane started again in
// either case. An
// error in closing or starting shows an "Error" box with its description and
// ends the sequence.
ImporterOutcome runImporter(const std::string& commandLine, const std::string& dataFolder, ImporterDesktop& desktop,
                            const CodePage& codePage = CodePage::active());

}  // namespace qv::importer
