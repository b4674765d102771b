// The per-user data folder that holds Config.ini, the glossary map dbMap.mp
// and the glossary folder "data".
#pragma once

#include <string>

namespace qv {

// The per-user application-data folder, ending in "/": $XDG_DATA_HOME when it
// is an absolute path, else home + "/.local/share"; the empty text when
// neither is known (paths then resolve against the current folder).
std::string applicationDataFolderFrom(const char* xdgDataHome, const char* home);

// The same for this process: XDG_DATA_HOME and HOME from the environment, the
// password database's home folder when HOME is unset or relative.
std::string applicationDataFolder();

// The data folder of this run, ending in "/": the one set by setDataFolder,
// else applicationDataFolder() + "Quorvane/", determined on the first call
// and kept for the whole run. Neither call creates the folder.
const std::string& DataFolder();

// Makes folder the data folder of this run (tests, command-line tools); a
// missing trailing "/" is added.
void setDataFolder(std::string folder);

// DataFolder() + "Config.ini".
std::string configFilePath();

}  // namespace qv
