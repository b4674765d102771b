// What one article adds to its entry, for the layouts of the dictionaries
// Debian ships: FreeDict (bilingual) and WordNet, GCIDE, Jargon, FOLDOC.
#include <gtest/gtest.h>

#include "common/text.h"
#include "convert/article_format.h"
#include "convert/markup_text.h"

namespace qv::convert {
namespace {

using Strings = std::vector<std::string>;

Strings utf8(const std::vector<std::u16string>& v) {
    Strings out;
    for (const auto& s : v) out.push_back(toUtf8(s));
    return out;
}

TEST(BilingualArticle, TranslationsNotesExamplesAndCrossReferences) {
    const std::u16string article = fromUtf8(
        "run /\xC9\xB9\xCB\x88\xCA\x8Cn/ (ran /r/ <>, run /r/ <>) <v>\n"
        "laufen <v, intr>, rennen\n"
        "         Note: schnell\n"
        "      \"run for the bus\"  - zum Bus laufen\n"
        "   Synonyms: {sprint}, {dash}\n"
        "\n"
        " see: {running}, {ran}\n");
    const ArticleParts p = formatPlainArticle(article, u"run", ArticleStyle::Bilingual);
    EXPECT_EQ(utf8(p.meanings), (Strings{"laufen, rennen (schnell)"}));
    EXPECT_EQ(utf8(p.grammar), (Strings{"/\xC9\xB9\xCB\x88\xCA\x8Cn/ (ran /r/, run /r/)", "v", "v intr"}));
    EXPECT_EQ(utf8(p.details), (Strings{"run for the bus \xE2\x80\x93 zum Bus laufen"}));
    EXPECT_EQ(utf8(p.synonyms), (Strings{"sprint", "dash"}));
    EXPECT_EQ(utf8(p.seeAlso), (Strings{"running", "ran"}));
}

TEST(BilingualArticle, GendersShortNumberedSensesAndOtherHeadForms) {
    const ArticleParts german = formatPlainArticle(u"book /b/\nBuch <neut>, Heft <fem>\n", u"book", ArticleStyle::Bilingual);
    EXPECT_EQ(utf8(german.meanings), (Strings{"Buch (n), Heft (f)"}));
    const ArticleParts turkish =
        formatPlainArticle(u"book /b/\n1. kitap\n2. cilt, fas\u0131l\n3. defter.\n", u"book", ArticleStyle::Bilingual);
    EXPECT_EQ(utf8(turkish.meanings), (Strings{"kitap", "cilt, fas\xC4\xB1l", "defter"}));
    const ArticleParts other = formatPlainArticle(u"set sth. /s/\netw. setzen\n", u"set", ArticleStyle::Bilingual);
    EXPECT_EQ(utf8(other.grammar), (Strings{"set sth. /s/"}));
    EXPECT_EQ(utf8(other.meanings), (Strings{"etw. setzen"}));  // the abbreviation keeps its full stop
}

TEST(BilingualArticle, PhrasesRunIntoATranslationLineBecomeExamples) {
    const ArticleParts p = formatPlainArticle(
        u"book /b/\n7. bahis defteri. the Book Kutsal Kitap. book club kitap kul\u00fcb\u00fc. Ezbere biliyor. "
        u"book value defter de\u011feri.\n8. etw. buchen. sp\u00e4ter. booking.\n",
        u"book", ArticleStyle::Bilingual);
    EXPECT_EQ(utf8(p.meanings), (Strings{"bahis defteri", "etw. buchen. sp\xC3\xA4ter. booking"}));
    EXPECT_EQ(utf8(p.details), (Strings{"the Book Kutsal Kitap", "book club kitap kul\xC3\xBC" "b\xC3\xBC. Ezbere biliyor",
                                        "book value defter de\xC4\x9F" "eri"}));
}

TEST(MonolingualArticle, WordNetSensesFirstDefinitionAndPartsOfSpeech) {
    const std::u16string article =
        u"book\n"
        u"    n 1: a written work or composition that has been published\n"
        u"         (printed on pages bound together); \"I am reading a good\n"
        u"         book on economics\"\n"
        u"    2: physical objects consisting of a number of pages [syn: {book},\n"
        u"       {volume}]\n"
        u"    v 1: engage for a performance\n";
    const ArticleParts p = formatPlainArticle(article, u"book", ArticleStyle::Monolingual);
    EXPECT_EQ(utf8(p.meanings),
              (Strings{"a written work or composition that has been published (printed on pages bound together)"}));
    EXPECT_EQ(utf8(p.grammar), (Strings{"n", "v"}));
    EXPECT_EQ(utf8(p.details), (Strings{"\"I am reading a good book on economics\"",
                                        "2: physical objects consisting of a number of pages [syn: book, volume]",
                                        "v 1: engage for a performance"}));
}

TEST(MonolingualArticle, HeaderLineLabelsAndSourceMarks) {
    const ArticleParts gcide = formatPlainArticle(
        u"Book \\Book\\ (b[oo^]k), n. [OE. book,\n   AS. b[=o]c.]\n   1. A collection of sheets; commonly bound.\n      [1913 Webster]\n",
        u"Book", ArticleStyle::Monolingual);
    EXPECT_EQ(utf8(gcide.grammar), (Strings{"(bo\xCD\x9Dok), n."}));  // "\\Book\\" is the headword itself
    EXPECT_EQ(utf8(gcide.meanings), (Strings{"A collection of sheets"}));
    EXPECT_EQ(utf8(gcide.details), (Strings{"commonly bound.", "[OE. book, AS. b\xC5\x8D" "c.]"}));
    const ArticleParts runOn = formatPlainArticle(u"Variously \\Va\"ri*ous*ly\\, adv. In various\n   or different ways.\n",
                                                 u"Variously", ArticleStyle::Monolingual);
    EXPECT_EQ(utf8(runOn.grammar), (Strings{"Va\xC2\xB4ri\xC2\xB7ous\xC2\xB7ly, adv."}));
    EXPECT_EQ(utf8(runOn.meanings), (Strings{"In various or different ways."}));
    const ArticleParts jargon = formatPlainArticle(u"wank\n\n   /wangk/, n.,v.,adj.\n\n   Used much as hack.\n",
                                                   u"wank", ArticleStyle::Monolingual);
    EXPECT_EQ(utf8(jargon.grammar), (Strings{"/wangk/, n.,v.,adj."}));
    EXPECT_EQ(utf8(jargon.meanings), (Strings{"Used much as hack."}));
    const ArticleParts foldoc = formatPlainArticle(
        u"compiler\n\n   <programming, tool> A program that converts {source\n   language} to code.  More text.\n",
        u"compiler", ArticleStyle::Monolingual);
    EXPECT_EQ(utf8(foldoc.grammar), (Strings{"programming, tool"}));
    EXPECT_EQ(utf8(foldoc.meanings), (Strings{"A program that converts source language to code."}));
    EXPECT_EQ(utf8(foldoc.details), (Strings{"More text."}));
}

TEST(MonolingualArticle, LongFirstSentenceIsCutAtAWordWithTheRestBelow) {
    std::u16string sentence;
    for (int i = 0; i < 60; ++i) sentence += u"word ";
    const ArticleParts p = formatPlainArticle(u"x\n  " + sentence + u"end.", u"x", ArticleStyle::Monolingual);
    ASSERT_EQ(p.meanings.size(), 1u);
    const std::string meaning = toUtf8(p.meanings[0]);
    EXPECT_LE(meaning.size(), 205u);
    EXPECT_EQ(meaning.substr(meaning.size() - 7), "word\xE2\x80\xA6");
    ASSERT_EQ(p.details.size(), 1u);
    // Nothing is lost: the meaning without its ellipsis and the rest make the sentence.
    EXPECT_EQ(meaning.substr(0, meaning.size() - 3) + " " + toUtf8(p.details[0]), toUtf8(sentence) + "end.");
}

TEST(StarDictArticle, MarkupTypesBecomeText) {
    const ArticleParts html =
        formatStarDictPart('h', u"<b>Haus</b> &amp; Hof<br>Heim", u"house", ArticleStyle::Bilingual);
    EXPECT_EQ(utf8(html.meanings), (Strings{"Haus & Hof", "Heim"}));
    const ArticleParts xdxf = formatStarDictPart(
        'x', u"<k>house</k> <tr>ha\u028As</tr> <abr>n</abr> Haus <ex>in the house \u2013 im Haus</ex>", u"house",
        ArticleStyle::Bilingual);
    EXPECT_EQ(utf8(xdxf.grammar), (Strings{"/ha\xCA\x8As/", "n"}));
    EXPECT_EQ(utf8(xdxf.meanings), (Strings{"Haus"}));
    EXPECT_EQ(utf8(xdxf.details), (Strings{"in the house \xE2\x80\x93 im Haus"}));
    EXPECT_EQ(utf8(formatStarDictPart('t', u"ha\u028As", u"house", ArticleStyle::Bilingual).grammar),
              (Strings{"/ha\xCA\x8As/"}));
    EXPECT_TRUE(formatStarDictPart('W', u"RIFF....", u"house", ArticleStyle::Bilingual).meanings.empty());
}

TEST(FieldEscaping, SeparatorsAndMarkupCharactersStayText) {
    std::u16string out;
    appendEscaped(out, u"100% A|B <i> & more\tx");
    EXPECT_EQ(toUtf8(out), "100&#37; A&#124;B &lt;i&gt; &amp; more x");
}

}  // namespace
}  // namespace qv::convert
