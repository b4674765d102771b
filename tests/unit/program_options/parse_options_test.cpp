// The option step on its own: which argument decides, what "--" leaves for
// the program, and that the argv handed on to the program stays intact.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "common/program_options.h"

namespace qv {
namespace {

// helpWord lets a bare "help" as the first argument ask for help. rest holds the arguments left
// for the program, and badOption holds the argument that was refused.
struct ParseCase {
    const char* label;
    std::vector<std::string> args;
    bool helpWord;
    OptionAction action;
    std::vector<std::string> rest;
    std::string badOption;
};

// Test names and failure messages show the case's label.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.label; }

class ParseOptions : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseOptions, DecidesAsDescribed) {
    const ParseCase& c = GetParam();
    // The third field of ProgramDescription is whether the "help" word is accepted.
    const ProgramDescription program{"prog", "usage: prog\n", c.helpWord};
    const ParsedOptions parsed = parseProgramOptions(c.args, program);
    EXPECT_EQ(parsed.action, c.action);
    EXPECT_EQ(parsed.rest, c.rest);
    EXPECT_EQ(parsed.badOption, c.badOption);
}

using A = OptionAction;
// The lambda names each test after its label, so labels must be unique and use only letters,
// digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseOptions,
    ::testing::Values(
        ParseCase{"nothing", {}, false, A::Run, {}, ""},
        ParseCase{"help", {"--help"}, false, A::Help, {}, ""},
        ParseCase{"short_help", {"-h"}, false, A::Help, {}, ""},
        ParseCase{"version", {"--version"}, false, A::Version, {}, ""},
        ParseCase{"first_of_help_and_version_decides", {"--version", "--help"}, false, A::Version, {}, ""},
        ParseCase{"unknown_option", {"--bogus"}, false, A::BadOption, {}, "--bogus"},
        ParseCase{"unknown_before_help", {"-x", "--help"}, false, A::BadOption, {}, "-x"},
        ParseCase{"option_with_value_is_unknown", {"--help=all"}, false, A::BadOption, {}, "--help=all"},
        ParseCase{"double_dash_ends_options", {"--", "-x.glossary"}, false, A::Run, {"-x.glossary"}, ""},
        ParseCase{"double_dash_then_help", {"--", "--help"}, false, A::Run, {"--help"}, ""},
        ParseCase{"second_double_dash_is_kept", {"--", "--"}, false, A::Run, {"--"}, ""},
        ParseCase{"lone_dash_is_an_argument", {"-"}, false, A::Run, {"-"}, ""},
        ParseCase{"windows_style_argument", {"/background"}, false, A::Run, {"/background"}, ""},
        ParseCase{"quoted_path_with_dash", {"\"-x.glossary\""}, false, A::Run, {"\"-x.glossary\""}, ""},
        // After the first other argument nothing is an option: the rest of a
        // path with blanks, or a subcommand's own options.
        ParseCase{"options_end_at_first_argument", {"/home/a", "-b.glossary"}, false, A::Run,
                  {"/home/a", "-b.glossary"}, ""},
        ParseCase{"subcommand_options_pass", {"build", "--utf16", "a", "b"}, true, A::Run,
                  {"build", "--utf16", "a", "b"}, ""},
        ParseCase{"help_word", {"help"}, true, A::Help, {}, ""},
        ParseCase{"help_word_only_where_enabled", {"help"}, false, A::Run, {"help"}, ""},
        ParseCase{"help_word_only_first", {"dump", "help"}, true, A::Run, {"dump", "help"}, ""}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.label); });

// handleProgramOptions hands the program its own argv entries, shortened by
// the "--" it consumed, still ending in a null pointer.
TEST(HandleOptions, DropsDoubleDashFromArgv) {
    // The strings own the buffers. Later checks compare pointers, which proves that argv keeps the
    // program's own entries.
    std::string p = "prog", dd = "--", a = "--help", b = "x";
    char* argv[] = {p.data(), dd.data(), a.data(), b.data(), nullptr};
    int argc = 4;
    const ProgramDescription program{"prog", "usage: prog\n"};
    // No value means the program goes on; a value would be an exit code (see kExitOutputFailed
    // below).
    EXPECT_FALSE(handleProgramOptions(argc, argv, program).has_value());
    // Only the "--" is removed, which takes argc from 4 to 3. The "--help" after it reaches the
    // program and is not treated as help.
    ASSERT_EQ(argc, 3);
    EXPECT_EQ(argv[0], p.data());
    EXPECT_EQ(argv[1], a.data());
    EXPECT_EQ(argv[2], b.data());
    // The list stays ended by a null pointer after the entries move up.
    EXPECT_EQ(argv[3], nullptr);
}

TEST(HandleOptions, LeavesArgvAloneWithoutOptions) {
    std::string p = "prog", a = "/background";
    char* argv[] = {p.data(), a.data(), nullptr};
    int argc = 2;
    // An argument that is not an option, such as "/background", leaves argc and argv unchanged.
    EXPECT_FALSE(handleProgramOptions(argc, argv, ProgramDescription{"prog", "usage: prog\n"}).has_value());
    EXPECT_EQ(argc, 2);
    EXPECT_EQ(argv[1], a.data());
}

// A help text that cannot be written is a failure, reported on stderr.
TEST(HandleOptions, FailedWriteIsReported) {
    // Every write to /dev/full fails. Systems without this device skip the test.
    std::FILE* full = std::fopen("/dev/full", "w");
    if (!full) GTEST_SKIP() << "no /dev/full";
    // A temporary file stands in for stderr so the message can be read back.
    std::FILE* err = std::tmpfile();
    ASSERT_NE(err, nullptr);
    std::string p = "prog", h = "--help";
    char* argv[] = {p.data(), h.data(), nullptr};
    int argc = 2;
    // The two streams are where help is written and where errors are reported. Here help cannot be
    // written.
    EXPECT_EQ(handleProgramOptions(argc, argv, ProgramDescription{"prog", "usage: prog\n"}, full, err),
              kExitOutputFailed);
    std::rewind(err);
    char line[200] = {};
    ASSERT_NE(std::fgets(line, sizeof line, err), nullptr);
    EXPECT_STREQ(line, "prog: cannot write to standard output\n");
    std::fclose(err);
    std::fclose(full);
}

TEST(VersionText, NamesProgramVersionAndLicence) {
    const std::string text = versionText("quorvane-import");
    // The first line is the program name, a blank and the build's QUORVANE_VERSION.
    EXPECT_EQ(text.substr(0, text.find('\n')), std::string("quorvane-import ") + QUORVANE_VERSION);
    EXPECT_NE(text.find("GPL-3.0-or-later"), std::string::npos);
}

}  // namespace
}  // namespace qv
