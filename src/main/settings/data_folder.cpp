/*
 * Finds the per-user data folder from XDG_DATA_HOME, HOME or the password database. The result is
 * cached for the run in a function-local optional, which setDataFolder can fill first.
 */
#include "main/settings/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <vector>

namespace qv {

namespace {

bool isAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

std::string withSeparator(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder.back() != '/') folder += '/';
    return folder;
}

std::string homeFromPasswordDatabase() {
    // sysconf returns -1 when it has no limit to report, and a 16384-byte buffer is used then.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result != nullptr &&
        isAbsolute(result->pw_dir))
        return result->pw_dir;
    return {};
}

std::optional<std::string>& dataFolderOfRun() {
    static std::optional<std::string> folder;
    return folder;
}

}  // namespace

std::string applicationDataFolderFrom(const char* xdgDataHome, const char* home) {
    // Relative XDG paths are invalid by the XDG base-directory rules.
    if (isAbsolute(xdgDataHome)) return withSeparator(xdgDataHome);
    // Each withSeparator call adds at most one slash: home "/home/a/" gives
    // "/home/a/.local/share/".
    if (isAbsolute(home)) return withSeparator(withSeparator(home) + ".local/share");
    return {};
}

std::string applicationDataFolder() {
    const char* home = std::getenv("HOME");
    // Declared outside the if so that home may point into it until the call below.
    std::string passwordHome;
    // A relative HOME would put the data folder wherever the program was started.
    if (!isAbsolute(home)) {
        passwordHome = homeFromPasswordDatabase();
        if (!passwordHome.empty()) home = passwordHome.c_str();
    }
    return applicationDataFolderFrom(std::getenv("XDG_DATA_HOME"), home);
}

const std::string& DataFolder() {
    auto& folder = dataFolderOfRun();
    // An empty applicationDataFolder result leaves the relative path "Quorvane/".
    if (!folder) folder = applicationDataFolder() + "Quorvane/";
    return *folder;
}

void setDataFolder(std::string folder) {
    // An empty folder is stored as empty, so DataFolder then returns "" instead of looking the
    // folder up.
    dataFolderOfRun() = folder.empty() ? std::string() : withSeparator(std::move(folder));
}

std::string configFilePath() { return DataFolder() + "Config.ini"; }

}  // namespace qv
