// The sample glossary built at build time: its source is well formed and the
// English fallbacks find its headwords.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "common/casefold.h"
#include "tool_runner.h"
#include "tools/glossary_source.h"

namespace qv {
namespace {

using testing::ToolResult;
using testing::ToolSandbox;

// The source is read from the sample path fixed at build time. foldCase makes headwords that
// differ only in case count as duplicates. set::insert returns false in .second for a repeat, and
// the failure names the source line.
TEST(SampleGlossary, SourceHasAFewHundredDistinctEnglishHeadwords) {
    tools::GlossarySource source = tools::parseGlossarySource(ToolSandbox::read(QUORVANE_SAMPLE_SOURCE));
    EXPECT_EQ(source.title, u"English-German");
    EXPECT_EQ(source.language, u"ENGLISH");
    EXPECT_GE(source.entries.size(), 300u);
    EXPECT_LE(source.entries.size(), 400u);
    std::set<std::u16string> seen;
    for (const auto& e : source.entries) {
        // A second entry for a headword could never be found.
        EXPECT_TRUE(seen.insert(foldCase(e.headword)).second) << "line " << e.line;
        EXPECT_FALSE(e.field1.empty()) << "line " << e.line;
    }
}

TEST(SampleGlossary, MapFileListsTheGlossary) {
    // The sample map lists exactly one glossary, and the entry ends with '|'.
    EXPECT_EQ(ToolSandbox::read(QUORVANE_SAMPLE_DATA_DIR "/dbMap.mp"), "data\\english-german.glossary|");
}

// line is the expected start of the tool's single output line. Field 2 and field 3 are left out,
// so they are not checked.
struct Inflected {
    const char* word;
    const char* line;  // title, pass, search key and field 1 of the hit
};

void PrintTo(const Inflected& c, std::ostream* os) { *os << c.word; }

class SampleGlossaryLookup : public ::testing::TestWithParam<Inflected> {};

// The sandbox is needed only for its config folder and output files. The lookup reads the sample
// data folder in place.
TEST_P(SampleGlossaryLookup, FindsTheStem) {
    ToolSandbox box;
    ToolResult r = box.run({"lookup", "--data-dir", QUORVANE_SAMPLE_DATA_DIR, GetParam().word});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // rfind at position 0 checks that the output starts with the expected line. The newline count
    // below checks that there is exactly one hit.
    EXPECT_EQ(r.out.rfind(GetParam().line, 0), 0u) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
}

// Each ending reaches its stem at a different pass number. For example, books becomes book at pass
// 2, liked becomes like at 3, making becomes make at 4, boxes becomes box at 5 and cities becomes
// city at 6. A word that is itself a headword, like oil, matches at pass 1.
INSTANTIATE_TEST_SUITE_P(Cases, SampleGlossaryLookup,
                         ::testing::Values(Inflected{"book", "English-German\t1\tbook\tdas Buch"},
                                           Inflected{"books", "English-German\t2\tbook\tdas Buch"},
                                           Inflected{"walked", "English-German\t2\twalk\tgehen"},
                                           Inflected{"liked", "English-German\t3\tlike\tmögen"},
                                           Inflected{"making", "English-German\t4\tmake\tmachen"},
                                           Inflected{"boxes", "English-German\t5\tbox\tdie Schachtel"},
                                           Inflected{"cities", "English-German\t6\tcity\tdie Stadt"},
                                           Inflected{"oil", "English-German\t1\toil\tdas Öl"}),
                         [](const auto& info) { return std::string(info.param.word); });

}  // namespace
}  // namespace qv
