// lookup through the real tool on a data folder built with the tool: hits in
// map order, the English fallbacks, misses and load failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "cipher/service.h"
#include "common/text.h"

#include "tool_runner.h"

namespace qv {
namespace {

using testing::ToolResult;
using testing::ToolSandbox;

// Each test gets a fresh sandbox with two glossaries built by the tool itself. The map lists beta
// before alpha, so the order of hits follows the map and not the names.
class LookupCommand : public ::testing::Test {
protected:
    // The map's entries are backslash paths relative to the folder passed as --data-dir, and each
    // entry ends with '|'. The glossaries themselves go to data/data.
    void SetUp() override {
        // Beta comes first in the map; it is UTF-16 and not tagged ENGLISH.
        build({"--utf16"}, "beta.txt", "Beta\nGERMAN\nbook\tBuch (beta)\tSubstantiv\nStraße\tstreet\n", "beta.glossary");
        build({}, "alpha.txt",
              "Alpha\nENGLISH\nbook\tdas Buch\tnoun\ta good book\nwalk\tgehen\nÖl\toil\n", "alpha.glossary");
        box.write("data/dbMap.mp", "data\\beta.glossary|data\\alpha.glossary|");
    }

    // This runs "build [options] <source> <output>". The source is written to the sandbox root,
    // and the output is data/data/<glossaryName>. A nonzero exit fails the test and shows the
    // tool's stderr.
    void build(std::vector<std::string> options, const std::string& sourceName, const std::string& source,
               const std::string& glossaryName) {
        std::vector<std::string> args{"build"};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), {box.write(sourceName, source), box.path("data/data/" + glossaryName)});
        // The output folder is created before the build runs, because box.write only made folders
        // for the source file.
        std::filesystem::create_directories(box.dir() / "data" / "data");
        ToolResult r = box.run(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }

    // On a hit, stdout has one line per match: title, pass number, the word as given, then three
    // fields. On a miss, stderr gets one message.
    ToolResult lookup(const std::string& word) { return box.run({"lookup", "--data-dir", box.path("data"), word}); }

    ToolSandbox box;
};

// One table row gives the word passed to the tool, its expected exit code and the exact expected
// stdout.
struct LookupCase {
    const char* word;
    int exitCode;
    const char* out;
};

// gtest finds this overload when it prints a parameter, so a failure names the word instead of
// dumping the struct's bytes.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.word; }

// A test name from a word: its ASCII letters, and the case number.
std::string caseName(std::size_t index, const std::string& word) {
    std::string name;
    for (char c : word)
        if (std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80) name += c;
    return name + "_" + std::to_string(index);
}

class LookupCommandCases : public LookupCommand, public ::testing::WithParamInterface<LookupCase> {};

// A hit must leave stderr empty. A miss must print exactly "No entry for <word>." using the word
// as typed.
TEST_P(LookupCommandCases, PrintsEachHitOnOneLine) {
    const LookupCase& c = GetParam();
    ToolResult r = lookup(c.word);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.out, c.out);
    if (c.exitCode == 0) EXPECT_EQ(r.err, "");
    else EXPECT_EQ(r.err, std::string("No entry for ") + c.word + ".\n");
}

// The rows for öl and straße match at pass 1, so case folding reaches non-ASCII letters in both
// the UTF-16 and the default build. xylophone and ebook are plain misses with exit code 1 and no
// stdout. The word's third field prints empty when the source line has fewer fields.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookupCommandCases,
    ::testing::Values(
        // Both glossaries hold it: two hits in map order, no fallback.
        LookupCase{"book", 0, "Beta\t1\tbook\tBuch (beta)\tSubstantiv\t\nAlpha\t1\tbook\tdas Buch\tnoun\ta good book\n"},
        // The word as given, matched without regard to case.
        LookupCase{"BOOK", 0, "Beta\t1\tBOOK\tBuch (beta)\tSubstantiv\t\nAlpha\t1\tBOOK\tdas Buch\tnoun\ta good book\n"},
        // Fallback only in the glossary tagged ENGLISH, with its pass number.
        LookupCase{"books", 0, "Alpha\t2\tbook\tdas Buch\tnoun\ta good book\n"},
        LookupCase{"walked", 0, "Alpha\t2\twalk\tgehen\t\t\n"},
        LookupCase{"öl", 0, "Alpha\t1\töl\toil\t\t\n"},
        LookupCase{"straße", 0, "Beta\t1\tstraße\tstreet\t\t\n"},
        // Not lower-cased: the ending tests are exact, so no fallback runs.
        LookupCase{"BOOKS", 1, ""},
        LookupCase{"xylophone", 1, ""},
        LookupCase{"ebook", 1, ""}),
    [](const auto& info) { return caseName(info.index, info.param.word); });

// Without the map, the whole load fails: exit code 3, nothing on stdout, and one stderr line
// naming the data folder and the error text with its number.
TEST_F(LookupCommand, AMissingMapFileIsReportedWithItsNumber) {
    std::filesystem::remove(box.dir() / "data" / "dbMap.mp");
    ToolResult r = lookup("book");
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "quorvane-glossary: cannot load the glossaries of " + box.path("data") +
                         ": File not found (Err No: 53)\n");
}

// A map text to install, and optionally a plain text to encipher into broken.glossary. messagePart
// must appear somewhere in the single error line.
struct BrokenSet {
    const char* name;
    const char* map;
    const char* extraPlain;  // enciphered into data/data/broken.glossary when not null
    const char* messagePart;
};

void PrintTo(const BrokenSet& c, std::ostream* os) { *os << c.name; }

class LookupLoadFailures : public LookupCommand, public ::testing::WithParamInterface<BrokenSet> {};

// Every case must end with exit code 3, no stdout, and one stderr line that starts with the tool's
// name.
TEST_P(LookupLoadFailures, ExitNonZeroWithOneLine) {
    const BrokenSet& c = GetParam();
    box.write("data/dbMap.mp", c.map);
    if (c.extraPlain) {
        std::string bytes = c.extraPlain;
        // The plain text goes through the cipher service with the built-in key before it is
        // written to data/data/broken.glossary, the path the map entries name.
        kestrune::Service().EncryptByte(bytes, fromAscii(kestrune::kBuiltInKeyText));
        box.write("data/data/broken.glossary", bytes);
    }
    ToolResult r = lookup("book");
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.out, "");
    // rfind at position 0 checks that the line starts with the prefix. Counting newlines below
    // checks that there is only one line.
    EXPECT_EQ(r.err.rfind("quorvane-glossary: ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(c.messagePart), std::string::npos) << r.err;
}

// In missing_glossary, beta is listed first and holds "book", yet stdout stays empty. A file that
// cannot be opened fails the whole load. A blank first entry counts as no list at all, even though
// beta follows it.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookupLoadFailures,
    ::testing::Values(
        BrokenSet{"missing_glossary", "data\\beta.glossary|data\\gone.glossary|", nullptr, "File not found (Err No: 53)"},
        BrokenSet{"empty_glossary", "data\\broken.glossary|", "", "Input past end of file (Err No: 62)"},
        BrokenSet{"no_title_separator", "data\\broken.glossary|", "just some text", "(Err No: 5)"},
        BrokenSet{"empty_map", "", nullptr, "no glossary is listed"},
        BrokenSet{"blank_first_entry", " |data\\beta.glossary|", nullptr, "no glossary is listed"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// The plain text of a second glossary, placed after alpha in the map. It is enciphered with the
// built-in key the same way as in the load-failure table.
struct FaultyEntry {
    const char* name;
    const char* plainText;  // of a second glossary, after the good one in the map
    const char* messagePart;
};

void PrintTo(const FaultyEntry& c, std::ostream* os) { *os << c.name; }

class LookupFaultyEntries : public LookupCommand, public ::testing::WithParamInterface<FaultyEntry> {};

// A fault inside an entry differs from a load failure. Alpha's hit is still printed, then the
// error line follows, and the exit code is 3.
TEST_P(LookupFaultyEntries, KeepTheHitsBeforeTheFaultAndReportIt) {
    std::string bytes = GetParam().plainText;
    kestrune::Service().EncryptByte(bytes, fromAscii(kestrune::kBuiltInKeyText));
    box.write("data/data/faulty.glossary", bytes);
    // Alpha comes first, so its hit is read before the lookup reaches the faulty glossary.
    box.write("data/dbMap.mp", "data\\alpha.glossary|data\\faulty.glossary|");

    ToolResult r = lookup("book");
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.out, "Alpha\t1\tbook\tdas Buch\tnoun\ta good book\n");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(GetParam().messagePart), std::string::npos) << r.err;
}

// short_entry has one field after the key, and no_closing_percent leaves off the final '%'. Each
// case gives its own error text and number.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookupFaultyEntries,
    ::testing::Values(FaultyEntry{"short_entry", "Faulty|ENGLISH%book|only one field%", "Subscript out of range (Err No: 9)"},
                      FaultyEntry{"no_closing_percent", "Faulty|ENGLISH%book|a|b|c",
                                  "Invalid procedure call or argument (Err No: 5)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv
