// A first start: when the data folder does not exist yet, it is made with a
// default Config.ini and the sample glossary, so a new user gets a working
// dictionary at once.
#pragma once

#include <string>

namespace qv {

// The Config.ini a new installation starts with: trigger Ctrl + right button,
// automatic placement with the anchor boxes at 300/300, auto-close on,
// English, normal speech rate, the given voice.
std::string defaultConfigText(int voiceIndex);

// When dataFolder (ending in "/") does not exist: creates it with Config.ini,
// data/ and, when sampleGlossary names an existing file, a copy of it listed
// in dbMap.mp (an empty dbMap.mp otherwise). Returns whether it created the
// folder. Raises qv::Error (75) when the folder cannot be made.
bool prepareDataFolder(const std::string& dataFolder, const std::string& sampleGlossary, int voiceIndex);

// The bundled sample glossary beside the program: ../sample-data/data/ in a
// build tree, ../share/quorvane/glossaries/ when installed; "" when absent.
std::string findSampleGlossary(const std::string& programFolder);

}  // namespace qv
