/*
 * Works out where a glossary's index file lives in the user's cache folder, and creates that
 * folder. glossaryIndexFolder reads HOME and XDG_CACHE_HOME, falling back to the password database
 * when HOME is not absolute, and passes both to glossaryIndexFolderFrom, which prefers the XDG
 * folder. glossaryIndexPath names the file after the glossary's file name and a 64-bit digest of
 * its normalized absolute path.
 */
#include "main/glossary/glossary_index_path.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "common/error.h"
#include "common/text.h"
#include "main/glossary/digest64.h"

namespace qv {

namespace {

bool isAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

// A lone "/" is kept so the root stays a path: "/a//" becomes "/a", "///" becomes "/".
std::string withoutTrailingSlashes(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::string homeFromPasswordDatabase() {
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when there is no fixed limit; 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result != nullptr &&
        isAbsolute(result->pw_dir))
        return result->pw_dir;
    return {};
}

}  // namespace

std::string glossaryIndexFolderFrom(const char* xdgCacheHome, const char* home) {
    // Relative XDG paths are invalid by the XDG base-directory rules.
    if (isAbsolute(xdgCacheHome)) return withoutTrailingSlashes(xdgCacheHome) + "/Quorvane/";
    if (isAbsolute(home)) {
        std::string base = withoutTrailingSlashes(home);
        // A root home gives "/.cache/Quorvane/" rather than "//.cache/Quorvane/".
        if (base != "/") base += '/';
        return base + ".cache/Quorvane/";
    }
    return {};
}

std::string glossaryIndexFolder() {
    const char* home = std::getenv("HOME");
    std::string passwordHome;
    // passwordHome must outlive the home pointer taken from it, which is read in the call below.
    if (!isAbsolute(home)) {
        passwordHome = homeFromPasswordDatabase();
        if (!passwordHome.empty()) home = passwordHome.c_str();
    }
    return glossaryIndexFolderFrom(std::getenv("XDG_CACHE_HOME"), home);
}

std::string glossaryIndexPath(const std::string& glossaryPath) {
    const std::string folder = glossaryIndexFolder();
    if (folder.empty()) return {};
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(glossaryPath, ec);
    if (ec) absolute = glossaryPath;
    // Normalizing makes "a/./b" and "a/b" hash to one digest.
    absolute = absolute.lexically_normal();
    char hex[17];
    // hex holds 16 digits and the terminator.
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest64(absolute.string())));
    return folder + absolute.filename().string() + "-" + hex + ".qvindex";
}

void makeGlossaryIndexFolder(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        const int e = ec.value();
        // Permission and read-only errors are reported as such; every other failure as a missing
        // path.
        if (e == EACCES || e == EPERM || e == EROFS)
            raise(err::PermissionDenied, u"Permission denied: the folder " + fromUtf8(folder) + u" cannot be made.");
        raise(err::PathNotFound, u"Path not found: " + fromUtf8(folder));
    }
    ::chmod(folder.c_str(), 0700);
}

}  // namespace qv
