// Conversions of article shapes taken from real dictionaries: index lines
// that share one article, pointers that must show only their own article,
// headwords a glossary cannot hold, dictionary names with markup, and
// StarDict HTML.
#include <gtest/gtest.h>

#include "common/codepage.h"
#include "common/text.h"
#include "convert/article_format.h"
#include "convert/convert_dictionary.h"
#include "dictionary_fixtures.h"
#include "temp_dir.h"

namespace qv::convert {
namespace {

using test::FixtureArticle;
using Fields = std::vector<std::string>;

// Converts with Windows-1252 as the code page, then reads back the glossary bytes. The result is
// moved into info only after the read, so fileBytes is still whole when it is parsed.
test::GlossaryContents convertFile(const std::string& source, ConvertedGlossary* info = nullptr) {
    ConvertOptions options;
    options.codePage = &CodePage::windows1252();
    ConvertedGlossary converted = convertToGlossary(source, options);
    test::GlossaryContents g = test::readGlossary(converted.fileBytes);
    if (info) *info = std::move(converted);
    return g;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// FOLDOC: "apple" has an article of its own (the APPLE language) and is also
// an index line of "Apple Computer, Inc.", whose first line names it.
const std::string kAppleLanguage = "APPLE\n\n   <language> A revision of {APL} for the {Illiac IV}.\n\n";
// The first line is the headword. The margin line "Apple" is another name of the company, which is
// why the dictd index also lists this article under "apple".
const std::string kAppleComputer =
    "Apple Computer, Inc.\nApple\n\n   <company> Manufacturers of the {Macintosh} range of {personal\n"
    "   computers}.  Founded on 1 April 1976.\n\n";

// "apple" points at both articles, but the company article opens with its own headword, so only
// that entry carries it. The apple entry keeps the language text and a cross-reference line, and
// the APL text never reaches the company entry.
TEST(SharedArticles, TheHeadwordThatOpensTheArticleOwnsIt) {
    test::TempDir dir;
    const auto g = convertFile(test::writeDictd(dir.path(), "foldoc",
                                                {{"apple", kAppleLanguage},
                                                 {"apple", kAppleComputer},
                                                 {"apple computer, inc.", kAppleComputer}},
                                                "Computing", false));
    const Fields& company = g.fields.at("apple computer, inc.");
    EXPECT_TRUE(contains(company[0] + company[2], "Manufacturers of the Macintosh")) << company[0];
    for (const std::string& field : company) EXPECT_FALSE(contains(field, "APL")) << field;
    const Fields& apple = g.fields.at("apple");
    EXPECT_EQ(apple[0], "A revision of APL for the Illiac IV.");
    EXPECT_TRUE(contains(apple[2], "Also in: apple computer, inc.")) << apple[2];
    EXPECT_FALSE(contains(apple[0] + apple[2], "Manufacturers")) << "the company's text belongs to its own entry";
}

// GCIDE: "Lift" has two articles; "Lift wall" is an index line of the noun's.
TEST(SharedArticles, APointerShowsOnlyTheArticleItPointsTo) {
    test::TempDir dir;
    const std::string noun =
        "Lift \\Lift\\, n.\n   1. Act of lifting; also, that which is lifted.\n      [1913 Webster]\n\n"
        "   {Lift wall} (Canal Locks), the cross wall at the head of the lock.\n";
    const std::string verb =
        "Lift \\Lift\\, v. t.\n   1. To move in a direction opposite to that of gravitation.\n      [1913 Webster]\n";
    const auto g = convertFile(
        test::writeDictd(dir.path(), "gcide", {{"Lift", verb}, {"Lift", noun}, {"Lift wall", noun}}, "Webster", false));
    // The index line "Lift wall" gets the noun's first definition cut at ";" and a line naming
    // "Lift" as the main entry. The verb's text stays under "Lift".
    const Fields& wall = g.fields.at("Lift wall");
    EXPECT_EQ(wall[0], "Act of lifting");
    EXPECT_EQ(wall[2], "Main entry: Lift");
    for (const std::string& field : wall) EXPECT_FALSE(contains(field, "gravitation")) << field;
    EXPECT_TRUE(contains(g.fields.at("Lift")[0], "gravitation"));
}

// FreeDict German-English: index lines without a headword share the articles
// of "Akut-Zeichen" and "Dollar-Zeichen" (listed as "akutzeichen", as dictd
// compares them); they must neither own the article nor vanish unreported.
TEST(SharedArticles, AnEmptyIndexKeyNeverTakesAnArticle) {
    // The index has two lines with empty keys, one for each article. The articles go to their
    // non-empty keys, and each empty line is reported as skipped, with the index file name in the
    // message.
    test::TempDir dir;
    const std::string akut =
        "Akut-Zeichen /\xCB\x88\xC9\x91ku\xCB\x90t ts\xCB\x88\x61\xC9\xAA\xC3\xA7\xC9\x99n/ (\xC2\xB4) <neut, n, sg>\n"
        " [print] acute accent <n>, acute <n>\xC2\xB4\n   Synonym: {Akut}\n\n";
    const std::string dollar = "Dollar-Zeichen /d\xC9\x94l\xCB\x88\xC9\x91\xCB\x90\xC9\xBE/ ($) <neut, n, sg>\ndollar sign <n>$\n";
    ConvertedGlossary info;
    const auto g = convertFile(test::writeDictd(dir.path(), "freedict-deu-eng",
                                                {{"", akut}, {"akutzeichen", akut}, {"dollarzeichen", dollar}, {"", dollar}},
                                                "German - English", false),
                               &info);
    EXPECT_EQ(g.fields.at("akutzeichen")[0], "[print] acute accent, acute \xC2\xB4");
    EXPECT_EQ(g.fields.at("dollarzeichen")[0], "dollar sign $");
    ASSERT_EQ(info.skipped.size(), 2u);
    for (const std::string& line : info.skipped) {
        EXPECT_TRUE(contains(line, "freedict-deu-eng.index line ")) << line;
        EXPECT_TRUE(contains(line, "left out: it is empty")) << line;
    }
}

// The expected titles show the rules at work. Tags and script content are removed. Existing
// references are kept or decoded once. "|", "%" and a stray "<" become references. A FreeDict base
// name gives the language pair whatever the short name says. An empty short name falls back to the
// base name.
TEST(GlossaryTitle, ADictionaryNameBecomesPlainTextWithoutLiveMarkup) {
    struct Case {
        const char* baseName;
        const char* shortName;
        const char* title;
    };
    const Case cases[] = {
        {"jargon", "<b>Jargon</b> File &amp; more", "Jargon File &amp; more"},
        {"x", "A <i>&lt;x&gt;</i> | 100%", "A &lt;x&gt; &#124; 100&#37;"},
        {"x", "<script>alert(1)</script>Name<br>second line", "Name second line"},
        {"x", "Caf&eacute; &#x2014; &amp;lt;", "Caf\xC3\xA9 \xE2\x80\x94 &amp;lt;"},
        {"x", "a < b", "a &lt; b"},
        {"freedict-eng-deu", "<b>anything</b>", "English-German"},
        {"mydict", "", "mydict"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toUtf8(defaultGlossaryTitle(c.baseName, c.shortName)), c.title) << c.shortName;
    // The limit of 255 characters never cuts a character reference apart.
    const std::u16string longTitle = glossaryTitleText(std::u16string(300, u'<'));
    EXPECT_EQ(longTitle.size(), 252u);
    EXPECT_EQ(longTitle.substr(248), u"&lt;");
}

// Each case is one HTML article and the meanings it must leave behind. The name is printed with a
// failure.
TEST(StarDictHtml, ScriptsStylesEntitiesAndTablesBecomeReadableText) {
    struct Case {
        const char* name;
        std::u16string html;
        std::vector<std::string> meanings;
    };
    const Case cases[] = {
        {"scripts_and_styles_dropped",
         u"<b>caf\u00e9</b><style>p {color: red}</style><script>var x = '<p>';</script><p>coffee</p>",
         {"coffee"}},
        {"named_and_numeric_references",
         u"<b>caf\u00e9</b><p>caf&eacute; &ndash; &#233;t&#xE9;&nbsp;&hellip;</p>",
         {"caf\xC3\xA9 \xE2\x80\x93 \xC3\xA9t\xC3\xA9 \xE2\x80\xA6"}},
        {"decoded_once", u"<b>caf\u00e9</b><p>&amp;eacute; &amp;amp; x</p>", {"&eacute; &amp; x"}},
        {"cells_apart_rows_as_lines",
         u"<b>caf\u00e9</b><table><tr><td>A</td><td>B</td></tr>\n<tr><th>C</th> <td>D</td></tr></table>",
         {"A | B", "C | D"}},
        {"source_line_breaks_are_blanks", u"<b>caf\u00e9</b><p>black\ncoffee</p>", {"black coffee"}},
        {"comment_dropped", u"<b>caf\u00e9</b><!-- <p>hidden</p> --><p>shown</p>", {"shown"}},
    };
    // The headword is passed, so the bold heading that repeats it does not appear among the
    // meanings.
    for (const Case& c : cases) {
        const ArticleParts parts = formatStarDictPart('h', c.html, u"caf\u00e9", ArticleStyle::Bilingual);
        std::vector<std::string> meanings;
        for (const auto& m : parts.meanings) meanings.push_back(toUtf8(m));
        EXPECT_EQ(meanings, c.meanings) << c.name;
    }
}

}  // namespace
}  // namespace qv::convert

namespace qv::convert {
namespace {

// Definition-only dictionaries whose header runs on into the definition: the
// definition, not the header, opens field 1.
TEST(DefiningHeader, TheDefinitionAfterARunOnHeaderOpensField1) {
    // The header runs into the definition on the same line. The expected meaning shows where the
    // header ends: after "n." and two blanks, after "v.t.", after a GCIDE domain label, or after
    // an etymology on the next line.
    struct Case {
        const char* name;
        std::u16string article;
        std::u16string headword;
        const char* meaning;
        const char* grammar;
    };
    const Case cases[] = {
        {"devil_two_blanks", u"ABSURDITY, n.  A statement or belief manifestly inconsistent with\none's own opinion.\n\n",
         u"absurdity", "A statement or belief manifestly inconsistent with one's own opinion.", "n."},
        {"devil_v_t", u"ACCUSE, v.t.  To affirm another's guilt or unworth; most commonly as a\njustification.\n",
         u"accuse", "To affirm another's guilt or unworth", "v.t."},
        {"gcide_domain_label",
         u"Abalone \\Ab`a*lo\"ne\\ ([a^]b`[.a]*l[=o]\"n[-e]), n. (Zool.)\n   A univalve mollusk of the genus\n"
         u"   Haliotis.\n   [1913 Webster]\n",
         u"Abalone", "(Zool.) A univalve mollusk of the genus Haliotis.", nullptr},
        {"gcide_etymology_then_definition",
         u"Deleterious \\Del`e*te\"ri*ous\\, a. [LL. deleterius noxious.]\n   Hurtful; noxious; destructive.\n"
         u"   [1913 Webster]\n",
         u"Deleterious", "Hurtful", nullptr},
    };
    // Grammar is checked only where the case gives it. The GCIDE cases leave it null and check the
    // meaning alone.
    for (const Case& c : cases) {
        const ArticleParts parts = formatPlainArticle(c.article, c.headword, ArticleStyle::Monolingual);
        ASSERT_FALSE(parts.meanings.empty()) << c.name;
        EXPECT_EQ(toUtf8(parts.meanings.front()), c.meaning) << c.name;
        if (c.grammar) {
            ASSERT_FALSE(parts.grammar.empty()) << c.name;
            EXPECT_EQ(toUtf8(parts.grammar.front()), c.grammar) << c.name;
        }
    }
}

}  // namespace
}  // namespace qv::convert
