// The three programs' command lines, run as built with no display: --help and
// --version answer on stdout before anything else, an unknown option gives the
// usage on stderr and exit code 2, and "--" hands the next argument to the
// program even when it starts with "-".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "program_run.h"

namespace qv::testing {
namespace {

namespace fs = std::filesystem;

// The exit code of a start that fails for want of a display: anything but
// the option step's 0 and 2.
constexpr int kFailsWithoutDisplay = -100;

struct ProgramCase {
    const char* label;
    const char* program;
    std::vector<std::string> args;
    int exitCode;
    std::string outStart;  // stdout begins with this ("" = stdout is empty)
    std::vector<std::string> errHas;  // stderr holds each ({} = stderr is empty)
    std::function<void(const ProgramSandbox&)> check = nullptr;
};

// Test names and failure messages show the case's label.
void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.label; }

const std::string kVersionLine = std::string(" ") + QUORVANE_VERSION + "\n";
// A glossary whose name starts with "-", in the program's working folder.
const std::string kDashFile = "-x.glossary";

void nothingImported(const ProgramSandbox& box) {
    EXPECT_FALSE(fs::exists(box.dataFolder() / "data" / kDashFile));
    EXPECT_EQ(readFile(box.dataFolder() / "dbMap.mp"), "");
}

void dashFileImported(const ProgramSandbox& box) {
    EXPECT_EQ(readFile(box.dataFolder() / "data" / kDashFile), readFile(QUORVANE_SAMPLE_GLOSSARY));
    EXPECT_EQ(readFile(box.dataFolder() / "dbMap.mp"), "data\\" + kDashFile + "|");
}

class ProgramCommandLine : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramCommandLine, AnswersAsDescribed) {
    const ProgramCase& c = GetParam();
    ProgramSandbox box;
    fs::copy_file(QUORVANE_SAMPLE_GLOSSARY, box.dir() / kDashFile);
    { std::ofstream(box.dataFolder() / "dbMap.mp"); }

    const RunResult r = box.run(c.program, c.args);
    SCOPED_TRACE("stdout: " + r.out + "\nstderr: " + r.err);
    if (c.exitCode == kFailsWithoutDisplay) {
        EXPECT_NE(r.exitCode, 0);
        EXPECT_NE(r.exitCode, 2);
    } else {
        EXPECT_EQ(r.exitCode, c.exitCode);
    }
    if (c.outStart.empty()) {
        EXPECT_EQ(r.out, "");
    } else {
        EXPECT_TRUE(r.out.starts_with(c.outStart));
    }
    if (c.errHas.empty()) {
        EXPECT_EQ(r.err, "");
    }
    for (const std::string& part : c.errHas) EXPECT_NE(r.err.find(part), std::string::npos) << part;
    if (c.check) c.check(box);
}

constexpr const char* kMain = QUORVANE_PROGRAM;
constexpr const char* kImport = QUORVANE_IMPORT_PROGRAM;
constexpr const char* kTool = QUORVANE_GLOSSARY_PROGRAM;

INSTANTIATE_TEST_SUITE_P(
    Table, ProgramCommandLine,
    ::testing::Values(
        ProgramCase{"quorvane_help", kMain, {"--help"}, 0, "usage: quorvane [/background]\n", {}},
        ProgramCase{"quorvane_short_help", kMain, {"-h"}, 0, "usage: quorvane [/background]\n", {}},
        ProgramCase{"quorvane_version", kMain, {"--version"}, 0, "quorvane" + kVersionLine, {}},
        ProgramCase{"quorvane_unknown", kMain, {"--bogus"}, 2, "",
                    {"quorvane: unknown option \"--bogus\"\n", "usage: quorvane [/background]\n"}},
        // After "--" the program starts, and without a display the toolkit ends it.
        ProgramCase{"quorvane_double_dash", kMain, {"--", "--version"}, kFailsWithoutDisplay, "", {"display"}},

        ProgramCase{"import_help", kImport, {"--help"}, 0, "usage: quorvane-import [--] GLOSSARY-FILE\n", {}},
        ProgramCase{"import_version", kImport, {"--version"}, 0, "quorvane-import" + kVersionLine, {}},
        ProgramCase{"import_unknown", kImport, {"--bogus"}, 2, "",
                    {"quorvane-import: unknown option \"--bogus\"\n", "usage: quorvane-import"},
                    nothingImported},
        ProgramCase{"import_dash_file_without_double_dash", kImport, {kDashFile}, 2, "",
                    {"unknown option \"-x.glossary\""}, nothingImported},
        ProgramCase{"import_double_dash", kImport, {"--", kDashFile}, 0, "", {"Glossary imported successfully"},
                    dashFileImported},

        ProgramCase{"glossary_help", kTool, {"--help"}, 0, "usage: quorvane-glossary build", {}},
        ProgramCase{"glossary_help_word", kTool, {"help"}, 0, "usage: quorvane-glossary build", {}},
        ProgramCase{"glossary_version", kTool, {"--version"}, 0, "quorvane-glossary" + kVersionLine, {}},
        ProgramCase{"glossary_unknown", kTool, {"--bogus"}, 2, "",
                    {"quorvane-glossary: unknown option \"--bogus\"\n", "usage: quorvane-glossary build"}},
        ProgramCase{"glossary_double_dash", kTool, {"--", "dump", kDashFile}, 0, "English-German|ENGLISH%", {}},
        ProgramCase{"glossary_double_dash_then_help", kTool, {"--", "--help"}, 2, "",
                    {"unknown subcommand \"--help\""}}),
    [](const ::testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace qv::testing
