// The import proper: reading and checking a glossary file, then installing it
// into a data folder (its folder "data" and the map dbMap.mp).
#pragma once

#include <string>

#include "common/codepage.h"

namespace qv::importer {

struct GlossaryFile {
    std::u16string name;  // the file's name, without folders
    std::string bytes;    // its whole contents
    std::u16string title;
};

// Reads the file at sourcePath and checks that it is a glossary whose name
// the map can hold. Raises qv::Error: 53 "File not found" for a missing
// source, 52 for an unusable name, the glossary check's error for any other
// file (see glossary_check.h). Nothing is written.
GlossaryFile readGlossaryFile(const std::string& sourcePath, const CodePage& codePage);

enum class MapChange { Added, AlreadyListed };

// Installs file into dataFolder (ending in "/"): writes dataFolder +
// "data/" + name, replacing a file of that name, then adds the map entry to
// dataFolder + "dbMap.mp" unless the map holds it. Both files are written in
// full before either is put in place, so a failure (61 "Disk full: not
// enough space ...", 70 "Permission denied: ... is not writable") leaves the
// folder and the map as they were. A
// missing "data" folder or map file is created; a missing data folder (never
// set up by a first start of Quorvane) raises 76 "Path not found".
MapChange installGlossary(const GlossaryFile& file, const std::string& dataFolder, const CodePage& codePage);

}  // namespace qv::importer
