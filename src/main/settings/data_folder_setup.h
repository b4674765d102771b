// The data folder's first-start setup, safe against being killed part-way:
// a new data folder is built in a temporary folder beside it and put in
// place by one rename; a folder that exists but lacks a part (an empty
// folder, one left half-made by an older version) gets the missing parts;
// temporary files of interrupted writes are removed.
#pragma once

#include <string>
#include <vector>

namespace qv {

struct DataFolderSetup {
    bool created = false;                        // the folder was made by this call
    std::vector<std::string> completed;          // parts added to an existing folder ("data/", "dbMap.mp", ...)
    std::vector<std::string> removedTemporaries; // left-overs of interrupted writes, relative to the folder
};

// The name of the bundled sample glossary, as it is installed in "data/".
inline constexpr char kSampleGlossaryName[] = "english-german.glossary";

// Sets up dataFolder (ending in "/"): Config.ini with the settings of a first
// start (firstStartConfigText(voiceIndex)), the folder "data", and dbMap.mp,
// which lists a copy of sampleGlossary when that names a regular file (an
// empty map otherwise). Parts that exist are never changed. Raises qv::Error
// naming the folder when it cannot be made or is not a folder: 76 for an
// empty dataFolder (no home folder known), 75 otherwise, or the write's own
// error (61 disk full, 70 not writable).
DataFolderSetup setUpDataFolder(const std::string& dataFolder, const std::string& sampleGlossary, int voiceIndex);

}  // namespace qv
