/*
 * Runs the glossary tool as a child process inside a private temporary folder made for one test.
 * The constructor creates a unique folder with a config subfolder, and the destructor deletes the
 * whole tree. write and read move bytes in and out in binary mode, so no newline translation
 * happens. run starts the tool at the path fixed at build time, with stdin from /dev/null and with
 * stdout and stderr sent to two files in the folder. It waits for the tool, then returns the exit
 * code and both outputs. Both output files have fixed names, so two runs on one sandbox must not
 * overlap.
 */
#include "tool_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace qv::testing {

ToolSandbox::ToolSandbox() {
    // mkdtemp replaces the trailing XXXXXX in the buffer it is given. That is why the string's own
    // data() is passed and then copied into dir_.
    std::string pattern = (std::filesystem::temp_directory_path() / "qv-tool-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    std::filesystem::create_directories(dir_ / "config");
}

ToolSandbox::~ToolSandbox() {
    std::error_code ignored;
    // The error_code overload is used so the destructor does not throw when the tree cannot be
    // removed.
    std::filesystem::remove_all(dir_, ignored);
}

std::string ToolSandbox::write(const std::string& name, const std::string& bytes) const {
    std::filesystem::path p = dir_ / name;
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream is flushed and closed at the end of this statement. The full path is
    // returned so callers can pass it straight to the tool as an argument.
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
}

std::string ToolSandbox::read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

ToolResult ToolSandbox::run(const std::vector<std::string>& args) const {
    // The tool path and both output paths are fixed for every run of this sandbox, so a second run
    // overwrites the first run's files.
    const std::string tool = QUORVANE_GLOSSARY_TOOL;
    const std::string outPath = path("stdout.txt");
    const std::string errPath = path("stderr.txt");

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string var = *e;
        // Inherited XDG_CONFIG_HOME and QUORVANE_CODEPAGE are dropped, so the tool sees the same
        // settings whatever the calling shell has set. rfind with position 0 is used as a
        // starts-with test.
        if (var.rfind("XDG_CONFIG_HOME=", 0) != 0 && var.rfind("QUORVANE_CODEPAGE=", 0) != 0) env.push_back(var);
    }
    // This points the tool's config folder at the subfolder that the constructor created.
    env.push_back("XDG_CONFIG_HOME=" + path("config"));

    // argv[0] is the tool path, and the list ends with a null pointer. The const_cast is needed
    // only because posix_spawn takes non-const char pointers. Both args and tool outlive the spawn
    // call.
    std::vector<char*> argv{const_cast<char*>(tool.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These opens run in the child before the tool starts. O_TRUNC makes every run begin with
    // empty output files.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int rc = ::posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns an error number rather than setting errno, so only a nonzero rc counts
    // as a failure to start.
    if (rc != 0) throw std::runtime_error("cannot start " + tool);

    int status = 0;
    // waitpid is retried when a signal interrupts it, so the status always comes from the finished
    // child.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ToolResult result;
    // A child that did not exit normally, for example one killed by a signal, is reported as -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = read(outPath);
    result.err = read(errPath);
    // The output files are removed after reading, so only test-written files stay in the folder.
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return result;
}

}  // namespace qv::testing
