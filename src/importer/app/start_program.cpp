/*
 * Finds the Quorvane program, either from $QUORVANE_MAIN_PROGRAM or next to the importer's own
 * executable, and starts it with posix_spawn in a new session without waiting for it.
 */
#include "importer/app/start_program.h"

#include <spawn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "common/error.h"
#include "common/text.h"

extern char** environ;

namespace qv::importer {

namespace {
// readlink writes no terminating null and returns the byte count. For /opt/qv/bin/quorvane-import
// the folder is /opt/qv/bin. On failure "." is used, which makes the path relative to the working
// directory.
std::string executableFolder() {
    std::string path(PATH_MAX, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0) return ".";
    path.resize(static_cast<std::size_t>(n));
    return path.substr(0, path.rfind('/'));
}
}  // namespace

std::string mainProgramPath() {
    // An empty value is ignored, just like an unset one.
    if (const char* program = std::getenv("QUORVANE_MAIN_PROGRAM"); program && *program) return program;
    return executableFolder() + "/quorvane";
}

void startDetached(const std::string& program) {
    // This checks beforehand, so a missing or non-executable program raises its own "File not
    // found" error rather than a spawn failure.
    if (::access(program.c_str(), X_OK) != 0)
        raise(err::FileNotFound, u"File not found: " + fromUtf8(program) + u" (Quorvane could not be started)");
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // POSIX_SPAWN_SETSID puts the child in a session of its own.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawn returns an error number instead of setting errno, which is why status is what
    // goes to strerror.
    const int status = ::posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (status != 0)
        raise(err::PathFileAccess,
              u"Quorvane could not be started (" + fromUtf8(program) + u"): " + fromUtf8(std::strerror(status)));
}

}  // namespace qv::importer
