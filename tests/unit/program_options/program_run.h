// Runs a built program in a temporary folder of its own (its working folder,
// $HOME, $XDG_* and lock folder), without a display, and collects its exit
// code and output.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qv::testing {

struct RunResult {
    int exitCode = -1;  // -1 when the program did not exit normally (a signal, or killed after the time limit)
    std::string out;
    std::string err;
};

class ProgramSandbox {
public:
    ProgramSandbox();
    ~ProgramSandbox();
    ProgramSandbox(const ProgramSandbox&) = delete;
    ProgramSandbox& operator=(const ProgramSandbox&) = delete;

    std::filesystem::path dir() const { return dir_; }
    // The Quorvane data folder the importer installs into ($XDG_DATA_HOME/Quorvane).
    std::filesystem::path dataFolder() const { return dir_ / "share" / "Quorvane"; }

    // Runs program with args in dir(); DISPLAY and WAYLAND_DISPLAY are unset,
    // the toolkit is told to use X11, Quorvane's own variables are cleared,
    // and the importer restarts /bin/true instead of Quorvane.
    RunResult run(const std::string& program, const std::vector<std::string>& args) const;

private:
    std::filesystem::path dir_;
};

std::string readFile(const std::filesystem::path& path);

}  // namespace qv::testing
