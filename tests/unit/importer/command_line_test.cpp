#include "importer/command_line.h"

#include <gtest/gtest.h>

#include <set>

namespace qv::importer {
namespace {

struct Case {
    const char* text;
    const char* expected;  // nullptr: nothing to do
};

class CommandLineTest : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineTest, NamesTheGlossaryPath) {
    // Only these paths exist.
    const std::set<std::string> existing = {"/home/u/My Glossaries/x.glossary", "/tmp/\"odd\""};
    const auto exists = [&](const std::string& p) { return existing.count(p) > 0; };
    const auto path = glossaryPathFromCommandLine(GetParam().text, exists);
    if (GetParam().expected == nullptr) {
        EXPECT_FALSE(path.has_value()) << *path;
    } else {
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(*path, GetParam().expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    ::testing::Values(Case{"", nullptr}, Case{"%1", nullptr}, Case{"\"%1\"", nullptr}, Case{"\"\"", nullptr},
                      Case{"\"/home/u/My Glossaries/x.glossary\"", "/home/u/My Glossaries/x.glossary"},
                      // Unquoted and existing: taken as it is.
                      Case{"/home/u/My Glossaries/x.glossary", "/home/u/My Glossaries/x.glossary"},
                      // A file whose name has quotes wins over dropping them.
                      Case{"/tmp/\"odd\"", "/tmp/\"odd\""},
                      // Quoted, missing: the quotes still go (a missing-file error follows).
                      Case{"\"/tmp/missing.glossary\"", "/tmp/missing.glossary"},
                      // Unquoted, missing: kept whole, so the error is about the path given.
                      Case{"/tmp/missing.glossary", "/tmp/missing.glossary"},
                      Case{"\"", "\""}, Case{"%2", "%2"}));

TEST(CommandLineText, JoinsArgumentsWithSingleBlanks) {
    const char* none[] = {"quorvane-import"};
    EXPECT_EQ(commandLineText(1, none), "");
    const char* split[] = {"quorvane-import", "/home/u/My", "Glossaries/x.glossary"};
    EXPECT_EQ(commandLineText(3, split), "/home/u/My Glossaries/x.glossary");
}

}  // namespace
}  // namespace qv::importer
