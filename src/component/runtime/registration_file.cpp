/*
 * Reads and rewrites the per-user file that maps component class ids to library paths.
 * registrationFilePath picks the location from XDG_CONFIG_HOME, HOME or the account's password
 * entry. registeredLibrary scans the file through readLines and parseLine and returns the first
 * match. updateRegistration rebuilds the whole text without the class's lines, appends the new
 * line if one is given, then creates the missing folders and writes atomically. No state is kept,
 * so every call reads the file anew.
 */
#include "component/runtime/registration_file.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "common/error.h"
#include "common/files.h"
#include "common/text.h"
#include "component/guid.h"

namespace qv::component {

namespace {

// Strips spaces, tabs and carriage returns at both ends, so CRLF line endings still parse; an
// all-blank input gives "".
std::string trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return std::string(s.substr(first, last - first + 1));
}

// The class id and library path of a registration line; nullopt for comments,
// blank or malformed lines.
std::optional<std::pair<QvGuid, std::string>> parseLine(std::string_view line) {
    // Splits at the first '=', so any later '=' stays part of the library path.
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const auto id = parseGuid(trim(line.substr(0, equals)));
    if (!id) return std::nullopt;
    return std::pair{*id, trim(line.substr(equals + 1))};
}

// A missing file gives no lines, and the read is capped at limits::kRegistrationFile. A final
// newline adds no empty last line; a last line without one is still kept.
std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    if (!fileExists(path)) return lines;
    const std::string text = readAllBytes(path, limits::kRegistrationFile);
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.emplace_back(text, start, end - start);
        start = end + 1;
    }
    return lines;
}

// The home folder of the user's account, "" when unknown or not absolute.
std::string accountHome() {
    // sysconf returns -1 when no limit is known; the getpwuid_r buffer then gets 16384 bytes.
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_dir &&
        result->pw_dir[0] == '/')
        return result->pw_dir;
    return {};
}

void makeFolders(const std::string& path) {
    // Starts past the leading '/' and creates only parents, since the file name has no slash after
    // it: "/h/.config/quorvane/components.conf" makes /h, /h/.config and /h/.config/quorvane.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        // A folder that already exists is fine; any other mkdir failure raises.
        if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
            raise(err::PathNotFound, u"Cannot create the folder " + fromUtf8(folder));
    }
}

}  // namespace

std::string registrationFilePath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (config && config[0] == '/') {
        base = config;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        base = std::string(home) + "/.config";
    } else if (const std::string account = accountHome(); !account.empty()) {
        // HOME unset or relative: a relative one would follow the current folder.
        base = account + "/.config";
    } else {
        return {};
    }
    return base + "/quorvane/components.conf";
}

std::optional<std::string> registeredLibrary(const QvGuid& clsid) {
    const std::string path = registrationFilePath();
    if (path.empty()) return std::nullopt;
    for (const auto& line : readLines(path)) {
        auto entry = parseLine(line);
        if (entry && entry->first == clsid) return entry->second;
    }
    return std::nullopt;
}

// Every line naming clsid is dropped, so duplicates collapse into one appended line; when nothing
// matched and nothing is added, the file is neither written nor created.
void updateRegistration(const QvGuid& clsid, const std::optional<std::string>& libraryPath) {
    const std::string path = registrationFilePath();
    if (path.empty()) raise(err::PathNotFound, u"Neither XDG_CONFIG_HOME nor HOME is set.");
    std::string text;
    bool changed = false;
    for (const auto& line : readLines(path)) {
        auto entry = parseLine(line);
        if (entry && entry->first == clsid) {
            changed = true;
            continue;  // replaced below, or removed
        }
        text += line + "\n";
    }
    // Only when no line is kept (no file, or only clsid's lines) does the header comment start the
    // text.
    if (text.empty()) text = "# Quorvane component classes: {class id} = library path\n";
    if (libraryPath) {
        text += formatGuid(clsid) + " = " + *libraryPath + "\n";
        changed = true;
    }
    if (!changed) return;
    makeFolders(path);
    writeFileAtomic(path, text);
}

}  // namespace qv::component
