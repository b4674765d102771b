// GCIDE's ASCII conventions of the Webster 1913 text, on pieces copied from
// /usr/share/dictd/gcide.dict.dz.
#include <gtest/gtest.h>

#include "common/text.h"
#include "convert/webster_text.h"

namespace qv::convert {
namespace {

// A source string and what the test expects from it. In the letter test this is the whole
// converted text. In the header-end test it is only the start of the text from the returned end
// position.
struct Case {
    const char* source;
    const char* expected;
};

// The table mixes bracketed letter codes that must become letters with bracketed text that must
// stay. In the last row only the inner code of a doubled bracket is replaced, so one plain bracket
// is left on each side.
TEST(WebsterLetters, CodesBecomeLettersAndOtherBracketsStay) {
    const Case cases[] = {
        {"(l[i^]ft)", "(l\xC4\xAD" "ft)"},
        {"([a^]b`[.a]*l[=o]\"n[-e])", "(\xC4\x83" "b`\xC8\xA7*l\xC5\x8D\"n\xC4\x93\xCC\x87)"},
        {"(b[oo^]k)", "(bo\xCD\x9Dok)"},
        {"b[=oo]t", "bo\xCD\x9Eot"},
        {"[ae][eth]eling", "\xC3\xA6\xC3\xB0" "eling"},
        {"caf['e], l[\"o]fte, d[aum]ks", "caf\xC3\xA9, l\xC3\xB6" "fte, d\xC3\xA4ks"},
        {"munish[imac]", "munish\xC4\xAB"},
        {"[a^]n*[u^][th]\"[~e]r", "\xC4\x83n*\xC5\xADt\xCD\x9Fh\"\xE1\xBA\xBDr"},
        {"[root]205", "\xE2\x88\x9A" "205"},
        // Not letter codes: labels, numbers, unclosed brackets, source marks.
        {"[Obs.] [R.] [2]", "[Obs.] [R.] [2]"},
        {"[1913 Webster]", "[1913 Webster]"},
        {"l[i^", "l[i^"},
        {"[[flat]]", "[\xE2\x99\xAD]"},
    };
    // Each source goes to UTF-16 and back to UTF-8, so results are compared byte for byte, and the
    // failing source is printed to name the row.
    for (const Case& c : cases) EXPECT_EQ(toUtf8(withWebsterLetters(fromUtf8(c.source))), c.expected) << c.source;
}

TEST(WebsterHeader, MarkedFormsAndPronunciationsAsPrinted) {
    struct HeaderCase {
        const char* header;  // after the headword, letter codes already letters
        // The headword decides whether a marked form is dropped: in the first row the form equals
        // it and is left out, while forms that carry marks are kept and rewritten.
        const char* headword;
        const char* expected;
    };
    const HeaderCase cases[] = {
        // The plain headword itself is left out; the pronunciation's marks as printed.
        {"\\Lift\\ (l\xC4\xAD" "ft), v. t.", "Lift", "(l\xC4\xAD" "ft), v. t."},
        {"\\Ab`a*lo\"ne\\ (\xC4\x83" "b`\xC8\xA7*l\xC5\x8D\"n\xC4\x93), n.", "Abalone",
         "Ab\xCB\x8B" "a\xC2\xB7lo\xC2\xB4ne (\xC4\x83" "b\xCB\x8B\xC8\xA7-l\xC5\x8D\xC2\xB4n\xC4\x93), n."},
        // A second spelling: its marked form replaces the plain one before it.
        {"\\Hin\"doo\\, Hindu \\Hin\"du\\ (?; 277), n.", "Hindoo", "Hin\xC2\xB4" "doo, Hin\xC2\xB4" "du (?; 277), n."},
        // The part of speech written on, and a break before a blank.
        {"\\Lat\"ter-day` saint\"\\n.", "Latter-day saint", "Lat\xC2\xB4ter-day\xCB\x8B saint\xC2\xB4 n."},
        // A form's pronunciation after braces.
        {"\\A*ban\"don\\, v. t. [imp. {Abandoned} (-d\xC5\xAD*nd)]", "Abandon",
         "A\xC2\xB7" "ban\xC2\xB4" "don, v. t. [imp. {Abandoned} (-d\xC5\xAD-nd)]"},
    };
    // Both header and headword are widened before the call and the result narrowed after it, as in
    // the letter test.
    for (const HeaderCase& c : cases)
        EXPECT_EQ(toUtf8(readableWebsterHeader(fromUtf8(c.header), fromUtf8(c.headword))), c.expected) << c.header;
}

// websterHeaderEnd returns where the definition begins, or npos when nothing follows. These rows
// show it passing over parts of speech, plurals, pronunciations and bracketed etymologies, but
// stopping at a parenthesised label such as (Zool.).
TEST(WebsterHeader, EndIsWhereTheDefinitionStarts) {
    const Case cases[] = {
        {"\\Tub\"ful\\, n.; pl. {Tubfuls}. As much as a tub will hold", "As much"},
        {"\\Dagda\\ n. in Irish legend, chief god", "in Irish"},
        {"\\Ac`a*dem\"ic*als\\, n. pl. The articles of dress", "The articles"},
        {"\\Uninvented\\ See {invented}.", "See"},
        {"\\Ab`a*lo\"ne\\ (\xC4\x83" "b), n. (Zool.) A univalve", "(Zool.)"},
        {"\\Bromide paper\\ or Bromid paper \\Bromid paper\\ (Photog.) A sensitized", "(Photog.)"},
        {"\\Moon\"shee\\, n. [Hind. munish\xC4\xAB, fr. Ar.] A Mohammedan", "A Mohammedan"},
        {"\\Lat\"ter-day` saint\"\\n. A Mormon", "A Mormon"},
        {"\\Lift\\ (l\xC4\xAD" "ft), v. t. [imp. & p. p. {Lifted}.] [Icel. lypta.]", ""},  // nothing follows
        {"no marked form, n. Text", ""},
    };
    for (const Case& c : cases) {
        const std::u16string header = fromUtf8(c.source);
        const std::size_t end = websterHeaderEnd(header);
        // npos becomes an empty string, so a header with no definition is compared like an empty
        // expectation.
        const std::string rest = end == std::u16string::npos ? "" : toUtf8(header.substr(end));
        // Only a prefix is compared, so each row names just the first words of the definition. For
        // the first row the rest must begin with the seven characters of "As much".
        EXPECT_EQ(rest.substr(0, std::string(c.expected).size()), c.expected) << c.source;
        // An empty prefix matches any string, so this check makes sure a row expecting nothing
        // really gets npos or an empty rest.
        EXPECT_EQ(rest.empty(), std::string(c.expected).empty()) << c.source;
    }
}

// Accepted marks are source names, including combined ones joined with "+". Rejected are usage
// labels, sense numbers, bare version numbers, etymologies, language names and the empty string.
TEST(WebsterSourceMarks, OnlySourceNamesMakeAMark) {
    for (const char* mark : {"1913 Webster", "1913 Webster +PJC", "Webster 1913 Suppl.", "WordNet 1.5",
                             "WordNet sense 2", "PJC.", "RDH", "Century Dict. 1906", "1913 Webster + WordNet 1.5 + PJC"})
        EXPECT_TRUE(isSourceMark(fromUtf8(mark))) << mark;
    for (const char* other : {"Obs.", "R.", "2", "1.5", "AS. b\xC5\x8D" "c", "Canadian", "Yiddish tshatshke. --MW10.", ""})
        EXPECT_FALSE(isSourceMark(fromUtf8(other))) << other;
}

}  // namespace
}  // namespace qv::convert
