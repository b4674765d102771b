/*
 * Tests GetTitleBarTranslation, which makes one line of plain text from a word's lookup: the word
 * as typed, a colon, then fields 1 to 3 joined by bars. Markup is dropped, line breaks become
 * slashes and entities are decoded once. A field is cut before its fifth literal comma unless
 * field 1 is shown alone, and field 3 appears only after a non-empty field 2. A fallback hit
 * brackets the stem, the last glossary with a hit wins, and with no hit the given caption follows
 * the word.
 */
#include "main/glossary/title_bar_text.h"

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/text.h"
#include "set_builder.h"

namespace qv {
namespace {

// title is the exact expected line, including its leading space.
struct TitleCase {
    const char* name;
    std::vector<std::string> glossaries;
    std::string word;
    std::string title;
};

class TitleBar : public testing::TestWithParam<TitleCase> {};

// The caption is shown only when no glossary has a hit.
TEST_P(TitleBar, BuildsTheOneLineTranslation) {
    EXPECT_EQ(toUtf8(GetTitleBarTranslation(fromUtf8(GetParam().word), test::makeSet(GetParam().glossaries),
                                            u"No result found.")),
              GetParam().title);
}

// x has a note in field 2 and y has none, so only x's field 1 is cut.
const std::string kSeven = "T|ENGLISH%x|a, b, c, d, e, f, g|note|%y|a, b, c, d, e, f, g||%";

INSTANTIATE_TEST_SUITE_P(
    Cases, TitleBar,
    testing::Values(
        TitleCase{"cut_before_fifth_comma", {kSeven}, "x", " x:  a, b, c, d, e  |  note"},
        // Fields are HTML for the page; the title shows them as plain text.
        TitleCase{"entities_decoded", {"T|E%c++|by Bjarne Stroustrup &lt;bs@alice.att.com&gt; at AT&amp;T||%"}, "c++",
                  " c++:  by Bjarne Stroustrup <bs@alice.att.com> at AT&T"},
        TitleCase{"entities_decoded_once", {"T|E%x|&amp;lt;b&amp;gt; &#233;t&eacute;||%"}, "x", " x:  &lt;b&gt; \u00e9t\u00e9"},
        TitleCase{"tags_dropped_lines_separated", {"T|E%x|<b>one</b>|<i>n.</i>|first<br>second<br><br>third%"}, "x",
                  " x:  one  |  n.  |  first / second / third"},
        TitleCase{"cut_counts_plain_commas", {"T|E%x|a&#44; b, c, d, e, f|n|%"}, "x", " x:  a, b, c, d, e  |  n"},
        TitleCase{"markup_only_field_is_empty", {"T|E%x|a, b, c, d, e, f|<br>|note%"}, "x", " x:  a, b, c, d, e, f"},
        TitleCase{"empty_f2_keeps_f1_whole", {kSeven}, "y", " y:  a, b, c, d, e, f, g"},
        TitleCase{"four_commas_stay", {"T|E%x|a,b,c,d,e|n|m%"}, "x", " x:  a,b,c,d,e  |  n  |  m"},
        TitleCase{"f3_cut_too", {"T|E%x|a|b|1,2,3,4,5,6%"}, "x", " x:  a  |  b  |  1,2,3,4,5"},
        TitleCase{"f3_ignored_when_f2_empty", {"T|E%x|a||c%"}, "x", " x:  a"},
        TitleCase{"fallback_marks_the_stem", {"T|ENGLISH%book|Buch||%"}, "books", " books:  [book] Buch"},
        TitleCase{"last_glossary_wins", {"A|E%x|first||%", "B|E%x|second||%"}, "x", " x:  second"},
        TitleCase{"no_hit_uses_caption", {"T|ENGLISH%book|Buch||%"}, "Zebra", " Zebra:  No result found."},
        TitleCase{"word_case_kept_no_fallback", {"T|ENGLISH%book|Buch||%"}, "BOOKS", " BOOKS:  No result found."},
        TitleCase{"word_case_kept_on_hit", {"T|ENGLISH%book|Buch||%"}, "Book", " Book:  Buch"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TitleBar, LookupErrorsReachTheCaller) {
    struct ErrorCase {
        std::vector<std::string> glossaries;
        int number;
    };
    // An empty set, an unclosed entry and missing fields 2 and 3 raise the lookup's own errors.
    // Field 3 is read because field 2 is non-empty.
    for (const auto& c : {ErrorCase{{}, err::SubscriptOutOfRange}, ErrorCase{{"T|E%x|a"}, err::InvalidCall},
                          ErrorCase{{"T|E%x|a%"}, err::SubscriptOutOfRange},
                          ErrorCase{{"T|E%x|a|b%"}, err::SubscriptOutOfRange}}) {
        try {
            GetTitleBarTranslation(u"x", test::makeSet(c.glossaries), u"none");
            ADD_FAILURE() << "no error for " << (c.glossaries.empty() ? "" : c.glossaries[0]);
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), c.number);
        }
    }
}

}  // namespace
}  // namespace qv
