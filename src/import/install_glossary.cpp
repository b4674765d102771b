#include "import/install_glossary.h"

#include <unistd.h>

#include <filesystem>

#include "common/error.h"
#include "common/files.h"
#include "common/text.h"
#include "import/glossary_check.h"
#include "import/map_entry.h"
#include "main/glossary/map_file.h"

namespace qv::importer {

namespace fs = std::filesystem;

namespace {

std::u16string fileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    auto text = fromUtf8Strict(name);
    if (!text)
        raise(52, u"Bad file name or number: the name of " + fromUtf8(path) +
                      u" is not valid UTF-8 and cannot be listed in the glossary map.");
    return *text;
}

void requireFolder(const std::string& folder, const std::u16string& advice) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) raise(err::PathNotFound, u"Path not found: " + fromUtf8(folder) + advice);
}

}  // namespace

GlossaryFile readGlossaryFile(const std::string& sourcePath, const CodePage& codePage) {
    GlossaryFile file;
    file.bytes = readAllBytes(sourcePath, limits::kGlossaryFile);  // 53 missing, 75 not a regular file
    file.name = fileNameOf(sourcePath);
    requireMappableName(file.name);
    file.title = requireGlossary(file.bytes, file.name, codePage).title;
    return file;
}

MapChange installGlossary(const GlossaryFile& file, const std::string& dataFolder, const CodePage& codePage) {
    requireFolder(dataFolder, u" (start Quorvane once to set up its data folder, then import the glossary again)");
    const std::string glossaryFolder = dataFolder + "data/";
    std::error_code ec;
    fs::create_directory(glossaryFolder, ec);
    requireFolder(glossaryFolder, u"");

    // The map is read first, so a map that cannot be read stops the import
    // before the glossary is copied.
    const std::string mapPath = dataFolder + "dbMap.mp";
    const std::u16string mapText = fileExists(mapPath) ? readMapFile(mapPath, codePage) : std::u16string();
    const auto newText = mapTextWithEntry(mapText, mapEntryFor(file.name));

    // Both files are written in full before either takes its place, so a
    // full or read-only folder stops the import with the folder and the map
    // as they were.
    const std::string glossaryPath = glossaryFolder + toUtf8(file.name);
    const bool replacing = fileExists(glossaryPath);
    StagedFile glossary(glossaryPath, file.bytes);
    if (!newText) {
        glossary.commit();
        return MapChange::AlreadyListed;
    }
    StagedFile map(mapPath, toUtf8(*newText));
    glossary.commit();
    try {
        map.commit();
    } catch (...) {
        // A rename in the same folder hardly ever fails; if it does, a new
        // glossary must not stay behind unlisted.
        if (!replacing) ::unlink(glossaryPath.c_str());
        throw;
    }
    return MapChange::Added;
}

}  // namespace qv::importer
