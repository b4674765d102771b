/*
 * Walks the given folders for .index and .ifo files and turns each into a FoundDictionary row for
 * a listing. A dictd index is described by summarizing its index and short name, and a StarDict
 * one by its .ifo keys. Both first check that their companion files exist and are regular files.
 * Any exception while describing a dictionary is caught and stored as that row's error, so one
 * broken dictionary does not stop the scan, and its title and size are still filled in. The rows
 * are then sorted by title.
 */
#include "convert/find_dictionaries.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "convert/convert_dictionary.h"
#include "convert/convert_error.h"
#include "convert/dictd_reader.h"
#include "convert/dictionary_file.h"
#include "convert/stardict_reader.h"

namespace qv::convert {

namespace fs = std::filesystem;

namespace {

// Sums the sizes of whichever stem + suffix files exist; a missing or unreadable one adds 0 rather
// than failing, so a partial dictionary still gets a size.
std::uint64_t sizeOfFiles(const fs::path& stem, std::initializer_list<const char*> suffixes) {
    std::uint64_t total = 0;
    for (const char* s : suffixes) {
        std::error_code ec;
        const auto size = fs::file_size(stem.string() + s, ec);
        if (!ec) total += size;
    }
    return total;
}

// The message of a dictionary that cannot be listed: the converter's own, or
// one naming the file for anything else (a listing never stops at one).
std::string listingError(const std::string& path) {
    // Must be called from inside a catch block: the bare throw rethrows the exception being
    // handled, so the handlers below can turn it into text.
    try {
        throw;
    } catch (const ConvertError& e) {
        return e.what();
    } catch (const std::bad_alloc&) {
        return path + ": not enough memory to read it";
    } catch (const std::exception& e) {
        return path + ": cannot be read (" + e.what() + ")";
    }
}

// The first of stem + suffix that names anything, opened to tell a folder,
// device or pipe there (which is refused) from a file; raises missing when
// none exists.
void checkFirstExisting(const fs::path& stem, std::initializer_list<const char*> suffixes, const std::string& missing) {
    for (const char* s : suffixes) {
        if (!somethingAt(stem.string() + s)) continue;
        // Constructing the DictionaryFile is the check: its constructor throws for a folder,
        // device, fifo or unreadable file, and the descriptor is closed again when it goes out of
        // scope.
        DictionaryFile file(stem.string() + s);
        return;
    }
    // Reached only when no suffix names anything at all.
    throw ConvertError(missing);
}

FoundDictionary describeDictd(const fs::path& index) {
    FoundDictionary d;
    d.format = DictionaryFormat::Dictd;
    d.path = index.string();
    d.glossaryFileName = glossaryFileNameFor(d.path);
    // Keeps the folder and drops only the last extension, so /d/x.index gives /d/x, to which each
    // suffix is then added.
    const fs::path stem = index.parent_path() / index.stem();
    d.bytes = sizeOfFiles(stem, {".index", ".dict", ".dict.dz"});
    try {
        DictionaryFile{d.path};  // a fifo or device named like an index says so first
        checkFirstExisting(stem, {".dict.dz", ".dict"},
                           d.path + ": no article file beside it (" + index.stem().string() + ".dict.dz or .dict)");
        const DictdSummary summary = summarizeDictd(d.path);
        d.entries = summary.headwords;
        d.description = summary.shortName;
    } catch (...) {
        d.error = listingError(d.path);
    }
    // Set after the try, so a failing dictionary still gets a title; its description is then empty
    // if the short name was never read.
    d.name = defaultGlossaryTitle(index.stem().string(), d.description);
    return d;
}

FoundDictionary describeStarDict(const fs::path& ifo) {
    FoundDictionary d;
    d.format = DictionaryFormat::StarDict;
    d.path = ifo.string();
    d.glossaryFileName = glossaryFileNameFor(d.path);
    const fs::path stem = ifo.parent_path() / ifo.stem();
    d.bytes = sizeOfFiles(stem, {".ifo", ".idx", ".idx.gz", ".dict", ".dict.dz", ".syn"});
    try {
        const auto info = readStarDictInfo(d.path);
        if (auto it = info.find("bookname"); it != info.end()) d.description = it->second;
        // strtoull gives 0 for a wordcount that is not a number and reads only the leading digits
        // of one like "12x".
        if (auto it = info.find("wordcount"); it != info.end()) d.entries = std::strtoull(it->second.c_str(), nullptr, 10);
        // The suffixes are tried in this order, and the first that names anything decides.
        checkFirstExisting(stem, {".idx", ".idx.gz", ".idx.dz"}, d.path + ": no index beside it (" +
                                                                     ifo.stem().string() + ".idx or .idx.gz)");
        checkFirstExisting(stem, {".dict.dz", ".dict"}, d.path + ": no articles beside it (" + ifo.stem().string() +
                                                            ".dict or .dict.dz)");
    } catch (...) {
        d.error = listingError(d.path);
    }
    d.name = defaultGlossaryTitle(ifo.stem().string(), d.description);
    return d;
}

// Calls visit for every .index and .ifo file in folder and, depth levels
// down, in its subfolders; stops early when visit returns false.
bool forEachDictionaryFile(const fs::path& folder, int depth, const std::function<bool(const fs::path&)>& visit) {
    std::error_code ec;
    // A folder that cannot be opened sets ec before the first test, so the loop never runs and the
    // folder counts as empty; an error while advancing ends the loop the same way.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        std::error_code typeEc;
        // is_directory follows links, so a linked folder is entered too; with typeEc, an entry
        // whose type cannot be read counts as not a folder.
        if (it->is_directory(typeEc)) {
            // depth counts the levels still allowed: called with 1, a folder and its direct
            // subfolders are visited, no deeper. A false from visit is passed up to end the whole
            // walk.
            if (depth > 0 && !forEachDictionaryFile(p, depth - 1, visit)) return false;
            continue;
        }
        // Only the last extension is compared, so "x.dict.dz" is not visited.
        if ((p.extension() == ".index" || p.extension() == ".ifo") && !visit(p)) return false;
    }
    return true;
}

void scan(const fs::path& folder, int depth, std::vector<FoundDictionary>& found) {
    forEachDictionaryFile(folder, depth, [&found](const fs::path& p) {
        found.push_back(p.extension() == ".index" ? describeDictd(p) : describeStarDict(p));
        return true;
    });
}

}  // namespace

// HOME is used only when set and non-empty. XDG_DATA_HOME, when set and non-empty, takes the place
// of the ~/.local/share default. With neither set, only the two system folders are returned.
std::vector<std::string> dictionaryFolders(const std::function<const char*(const char*)>& getenv) {
    std::vector<std::string> folders = {"/usr/share/dictd", "/usr/share/stardict/dic"};
    const char* home = getenv("HOME");
    if (home && *home) folders.push_back(std::string(home) + "/.stardict/dic");
    const char* xdg = getenv("XDG_DATA_HOME");
    if (xdg && *xdg) folders.push_back(std::string(xdg) + "/stardict/dic");
    else if (home && *home) folders.push_back(std::string(home) + "/.local/share/stardict/dic");
    return folders;
}

std::vector<FoundDictionary> findDictionaries(const std::vector<std::string>& folders) {
    std::vector<FoundDictionary> found;
    for (const std::string& folder : folders) scan(folder, 1, found);
    // stable_sort keeps dictionaries with equal titles in scan order: by folder order first, then
    // in directory iteration order.
    std::stable_sort(found.begin(), found.end(),
                     [](const FoundDictionary& a, const FoundDictionary& b) { return a.name < b.name; });
    return found;
}

bool anyDictionaryIn(const std::vector<std::string>& folders) {
    bool any = false;
    for (const std::string& folder : folders) {
        // The visitor returns false at the first match, so the walk stops after one name and no
        // file is opened.
        forEachDictionaryFile(folder, 1, [&any](const fs::path&) {
            any = true;
            return false;
        });
        if (any) return true;
    }
    return false;
}

}  // namespace qv::convert
