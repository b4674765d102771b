/*
 * Locates a file from a 16-bit path whose separators may be "\" or "/", matching its last
 * component without regard to case. findFile takes that component with trimPath, converts the
 * folder to a native UTF-8 prefix, tries the exact name first, then scans the folder with readdir
 * for visible regular files whose upper-cased names match.
 */
#include "cipher/file_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "common/casefold.h"
#include "common/text.h"

namespace qv::kestrune {

namespace {

bool isSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

bool isVisibleRegularFile(const std::string& path, const std::string& name) {
    if (name.empty() || name.front() == '.') return false;  // dot-files are the hidden files here
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::u16string trimPath(std::u16string_view path) {
    // last.base() points just past the last separator, or at the start when there is none:
    // "data\x" gives "x", "dir/" gives "".
    auto last = std::find_if(path.rbegin(), path.rend(), isSeparator);
    return std::u16string(last.base(), path.end());
}

std::optional<std::string> findFile(std::u16string_view path) {
    const std::u16string name = trimPath(path);
    if (name.empty()) return std::nullopt;
    // The folder keeps its trailing separator, so appending a name gives a full path.
    std::u16string folder(path.substr(0, path.size() - name.size()));
    std::replace(folder.begin(), folder.end(), u'\\', u'/');
    const std::string nativeFolder = toUtf8(folder);  // "" or ends with "/"

    const std::string exact = nativeFolder + toUtf8(name);
    if (isVisibleRegularFile(exact, toUtf8(name))) return exact;

    // An empty folder prefix means the current directory.
    DIR* dir = ::opendir(nativeFolder.empty() ? "." : nativeFolder.c_str());
    if (!dir) return std::nullopt;
    const std::u16string wanted = toUpper(name);
    std::vector<std::string> matches;
    while (const dirent* entry = ::readdir(dir)) {
        std::string entryName = entry->d_name;
        // stat follows links, so a link to a regular file also matches.
        if (toUpper(fromUtf8(entryName)) == wanted && isVisibleRegularFile(nativeFolder + entryName, entryName))
            matches.push_back(std::move(entryName));
    }
    ::closedir(dir);
    if (matches.empty()) return std::nullopt;
    // Directory order is arbitrary; the smallest name makes the choice repeatable.
    return nativeFolder + *std::min_element(matches.begin(), matches.end());
}

}  // namespace qv::kestrune
