/*
 * Builds or completes the per-user data folder. A missing folder is assembled by addMissingParts
 * inside a mkdtemp folder beside it, then put in place by one rename. An existing folder gets only
 * its missing parts, through the same function. Setup folders left by interrupted runs are removed
 * first, and temporaries of interrupted writes last.
 */
#include "main/settings/data_folder_setup.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "common/error.h"
#include "common/files.h"
#include "common/text.h"
#include "main/settings/first_start_settings.h"

namespace qv {

namespace {

namespace fs = std::filesystem;

constexpr char kConfig[] = "Config.ini";
constexpr char kMap[] = "dbMap.mp";
constexpr char kGlossaries[] = "data";

[[noreturn]] void cannotSetUp(const std::string& folder, const std::u16string& why) {
    raise(err::PathFileAccess, u"Cannot set up the data folder " + fromUtf8(folder) + u": " + why);
}

// Uses lstat, so a dangling link counts as present and is never overwritten by a new part.
bool exists(const std::string& path) {
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0;
}

// What the folder gets when it lacks it; the names of the parts added.
std::vector<std::string> addMissingParts(const std::string& folder, const std::string& sampleGlossary,
                                         int voiceIndex) {
    // The order matters: the glossary folder comes first so the sample copy has a place, and the
    // map is written only after that copy.
    std::vector<std::string> added;
    const std::string glossaries = folder + kGlossaries;
    if (!exists(glossaries)) {
        if (::mkdir(glossaries.c_str(), 0777) != 0) cannotSetUp(folder, fromUtf8(std::strerror(errno)));
        added.push_back(std::string(kGlossaries) + "/");
    }
    // A map that exists is kept as it is. When the sample file is unnamed or missing, dbMap.mp is
    // written empty.
    if (!exists(folder + kMap)) {
        std::string map;
        if (!sampleGlossary.empty() && fileExists(sampleGlossary)) {
            const std::string copy = glossaries + "/" + kSampleGlossaryName;
            if (!exists(copy)) {
                writeFileAtomic(copy, readAllBytes(sampleGlossary, limits::kGlossaryFile));
                added.push_back(std::string(kGlossaries) + "/" + kSampleGlossaryName);
            }
            // The map lists the copy as data\english-german.glossary| with a backslash separator,
            // even when the copy already existed.
            map = std::string(kGlossaries) + "\\" + kSampleGlossaryName + "|";
        }
        writeFileAtomic(folder + kMap, map);
        added.push_back(kMap);
    }
    if (!exists(folder + kConfig)) {
        writeFileAtomic(folder + kConfig, firstStartConfigText(voiceIndex));
        added.push_back(kConfig);
    }
    return added;
}

// Removes folder and everything in it, without following links.
void removeTree(const std::string& folder) {
    std::error_code ec;
    // Errors are ignored, and whatever stays behind is not reported.
    fs::remove_all(folder, ec);
}

// The prefix of the temporary folders a setup of folder builds in.
std::string setupPrefix(const std::string& parent, const std::string& name) { return parent + "." + name + ".setup-"; }

// Setups killed before their rename leave their temporary folder behind.
void removeInterruptedSetups(const std::string& parent, const std::string& name) {
    DIR* dir = ::opendir(parent.c_str());
    if (!dir) return;
    const std::string prefix = "." + name + ".setup-";
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string entryName = entry->d_name;
        // Only names made of the prefix plus exactly six characters match, the length that mkdtemp
        // puts in place of XXXXXX; other dot-files with the prefix stay.
        if (entryName.size() == prefix.size() + 6 && entryName.starts_with(prefix)) stale.push_back(entryName);
    }
    ::closedir(dir);
    for (const auto& entryName : stale) removeTree(parent + entryName);
}

}  // namespace

DataFolderSetup setUpDataFolder(const std::string& dataFolder, const std::string& sampleGlossary, int voiceIndex) {
    // Only an absolute path is accepted; an empty one means no home folder was found.
    if (dataFolder.empty() || dataFolder.front() != '/')
        raise(err::PathNotFound, u"No data folder: neither XDG_DATA_HOME nor a home folder is known.");
    std::string folder = dataFolder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // Trailing slashes are stripped before the split: "/home/a/.local/share/Quorvane/" gives
    // parent "/home/a/.local/share/" and name "Quorvane".
    const std::size_t slash = folder.rfind('/');
    const std::string parent = folder.substr(0, slash + 1);
    const std::string name = folder.substr(slash + 1);
    const std::string withSlash = folder + "/";

    DataFolderSetup result;
    removeInterruptedSetups(parent, name);
    struct stat st{};
    if (::lstat(folder.c_str(), &st) != 0) {
        std::error_code ec;
        // Errors are ignored here. A parent that cannot be made makes mkdtemp fail, which then
        // raises with its errno text.
        fs::create_directories(parent, ec);
        std::string building = setupPrefix(parent, name) + "XXXXXX";
        if (::mkdtemp(building.data()) == nullptr) cannotSetUp(withSlash, fromUtf8(std::strerror(errno)));
        // mkdtemp makes the folder private; the data folder follows the umask.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::chmod(building.c_str(), 0777 & ~mask);
        // A failed build removes the half-made temporary folder before the error goes on, so
        // nothing partial appears under the final name.
        try {
            addMissingParts(building + "/", sampleGlossary, voiceIndex);
        } catch (...) {
            removeTree(building);
            throw;
        }
        // rename replaces an empty folder of that name but fails with EEXIST or ENOTEMPTY when a
        // non-empty one exists. In that case the temporary folder is dropped and the existing
        // folder is completed below.
        if (::rename(building.c_str(), folder.c_str()) == 0) {
            result.created = true;
        } else {
            // Another start made the folder meanwhile: complete that one.
            const int e = errno;
            removeTree(building);
            if (e != EEXIST && e != ENOTEMPTY) cannotSetUp(withSlash, fromUtf8(std::strerror(e)));
        }
        // Catches the folder being removed between the rename and this check.
        if (::lstat(folder.c_str(), &st) != 0) cannotSetUp(withSlash, u"it vanished while it was set up");
    }
    // A link to a folder is a folder here.
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) cannotSetUp(withSlash, u"it is not a folder");
    // Parts are added only to a folder that already existed; a folder made here is already
    // complete, and its completed list stays empty.
    if (!result.created) result.completed = addMissingParts(withSlash, sampleGlossary, voiceIndex);

    // In the top folder, only temporaries of Config.ini and dbMap.mp are looked for. In data/,
    // every interrupted write is looked for, and its names get the data/ prefix.
    for (const auto& removed : removeInterruptedWrites(withSlash, {kConfig, kMap}))
        result.removedTemporaries.push_back(removed);
    for (const auto& removed : removeInterruptedWrites(withSlash + kGlossaries + "/"))
        result.removedTemporaries.push_back(std::string(kGlossaries) + "/" + removed);
    return result;
}

}  // namespace qv
