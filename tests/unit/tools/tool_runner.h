// Runs the built quorvane-glossary in a temporary folder of its own, with a
// private XDG_CONFIG_HOME so that registering the cipher component never
// touches the user's files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qv::testing {

struct ToolResult {
    int exitCode = -1;  // -1 when the tool did not exit normally (a crash)
    std::string out;
    std::string err;
};

class ToolSandbox {
public:
    ToolSandbox();
    ~ToolSandbox();
    ToolSandbox(const ToolSandbox&) = delete;
    ToolSandbox& operator=(const ToolSandbox&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Writes bytes to dir()/name, creating folders on the way.
    std::string write(const std::string& name, const std::string& bytes) const;
    static std::string read(const std::string& path);

    ToolResult run(const std::vector<std::string>& args) const;

private:
    std::filesystem::path dir_;
};

}  // namespace qv::testing
