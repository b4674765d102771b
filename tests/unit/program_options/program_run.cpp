/*
 * Runs a built program in a sandbox for the command-line tests. The constructor makes a unique
 * temporary folder with config, data and run folders, and the destructor removes the whole tree.
 * run starts the program in that folder with a filtered environment, stdin on /dev/null and its
 * output sent to two files. It waits at most 30 seconds, then kills the program, reads both files
 * back and deletes them. Runs in one sandbox share its folder, so files a program leaves stay
 * there for later checks.
 */
#include "program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

// POSIX declares environ without a header; run copies the current environment from it.
extern char** environ;

namespace qv::testing {

namespace {

// After this long run kills the program, and its exit code is reported as -1.
constexpr auto kTimeLimit = std::chrono::seconds(30);

// The variables run sets itself are removed from the inherited ones, so each appears once and
// never with the caller's value.
bool dropped(const std::string& entry) {
    for (const char* prefix : {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", "HOME=", "XDG_", "QUORVANE_"})
        if (entry.starts_with(prefix)) return true;
    return false;
}

}  // namespace

ProgramSandbox::ProgramSandbox() {
    // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable buffer.
    std::string pattern = (std::filesystem::temp_directory_path() / "qv-options-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    std::filesystem::create_directories(dir_ / "config");
    // dataFolder is dir_/share/Quorvane, so this also creates share, which run passes as
    // XDG_DATA_HOME.
    std::filesystem::create_directories(dataFolder() / "data");
    std::filesystem::create_directories(dir_ / "run");
    // The XDG base directory spec expects the runtime folder to be accessible by its owner only.
    std::filesystem::permissions(dir_ / "run", std::filesystem::perms::owner_all);
}

ProgramSandbox::~ProgramSandbox() {
    // The error_code overload keeps the destructor from throwing.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

std::string readFile(const std::filesystem::path& path) {
    // The file is read in binary mode so bytes come back untranslated.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

RunResult ProgramSandbox::run(const std::string& program, const std::vector<std::string>& args) const {
    const std::string outPath = (dir_ / "stdout.txt").string();
    const std::string errPath = (dir_ / "stderr.txt").string();

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (!dropped(*e)) env.emplace_back(*e);
    env.push_back("HOME=" + dir_.string());
    env.push_back("XDG_CONFIG_HOME=" + (dir_ / "config").string());
    env.push_back("XDG_DATA_HOME=" + (dir_ / "share").string());
    env.push_back("XDG_RUNTIME_DIR=" + (dir_ / "run").string());
    env.push_back("QT_QPA_PLATFORM=xcb");
    env.push_back("QUORVANE_IMPORT_MESSAGES=stderr");
    // Lets a program that restarts the main program start /bin/true instead.
    env.push_back("QUORVANE_MAIN_PROGRAM=/bin/true");

    // argv[0] is the program's path, as the program would see it when started from a shell.
    std::vector<std::string> arguments{program};
    arguments.insert(arguments.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    // The pointers point into the strings, so neither vector may change until posix_spawn returns.
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // This is a non-portable glibc extension: the child starts in the sandbox folder, so relative
    // file names resolve there.
    posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // O_TRUNC clears output from an earlier run that used the same file names.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    // posix_spawn returns an error number instead of setting errno. The actions are destroyed on
    // both paths before the check.
    const int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " + program);

    // A program that goes on running where it should have ended is stopped.
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
    pid_t waited = 0;
    // Polls with WNOHANG every 10 ms until the child exits or the deadline passes.
    while ((waited = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (waited == 0) {
        ::kill(pid, SIGKILL);
        // The blocking wait reaps the killed child and is retried when a signal interrupts it.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    RunResult result;
    // A child ended by a signal, including the SIGKILL above, reports -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return result;
}

}  // namespace qv::testing
