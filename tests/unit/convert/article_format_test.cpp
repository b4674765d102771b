// What one article adds to its entry, for the layouts of the dictionaries
// Debian ships: FreeDict (bilingual) and WordNet, GCIDE, Jargon, FOLDOC.
#include <gtest/gtest.h>

#include "common/text.h"
#include "convert/article_format.h"
#include "convert/markup_text.h"

namespace qv::convert {
namespace {

using Strings = std::vector<std::string>;

// Turns each UTF-16 result into UTF-8, so the vectors compare against narrow literals and a
// failure prints readable text.
Strings utf8(const std::vector<std::u16string>& v) {
    Strings out;
    for (const auto& s : v) out.push_back(toUtf8(s));
    return out;
}

// The head line goes to grammar whole: pronunciation, inflected forms with their empty "<>"
// dropped, and "v" from "<v>". The translation line's labels become a second grammar entry, "v
// intr" from "<v, intr>". The indented "Note:" line joins the meaning in parentheses. The quoted
// example becomes details, with its quotes removed and its separating hyphen swapped for another
// dash. Braced names under Synonyms and see: lose their braces.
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

// Gender labels shorten to one letter in parentheses, so "<neut>" gives "(n)". Numbered lines "1."
// to "3." become three meanings, with the number and the final full stop removed. A head line that
// holds more than the headword ("set sth.") is kept whole in grammar.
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

// Inside one numbered line, a sentence holding "book" as a whole word, in either case, starts an
// example in details. A following sentence without it ("Ezbere biliyor") stays with that example.
// "booking" is not the word, so sense 8 remains a single meaning, and only the final full stop is
// dropped.
TEST(BilingualArticle, PhrasesRunIntoATranslationLineBecomeExamples) {
    const ArticleParts p = formatPlainArticle(
        u"book /b/\n7. bahis defteri. the Book Kutsal Kitap. book club kitap kul\u00fcb\u00fc. Ezbere biliyor. "
        u"book value defter de\u011feri.\n8. etw. buchen. sp\u00e4ter. booking.\n",
        u"book", ArticleStyle::Bilingual);
    EXPECT_EQ(utf8(p.meanings), (Strings{"bahis defteri", "etw. buchen. sp\xC3\xA4ter. booking"}));
    EXPECT_EQ(utf8(p.details), (Strings{"the Book Kutsal Kitap", "book club kitap kul\xC3\xBC" "b\xC3\xBC. Ezbere biliyor",
                                        "book value defter de\xC4\x9F" "eri"}));
}

// Only the first WordNet sense gives the meaning, with its wrapped lines joined and cut at the
// first ";". Its quoted example goes to details as one line. Later senses go to details with their
// "2:" or "v 1:" prefix kept and the braces in [syn: ...] removed. Grammar collects the
// part-of-speech letters "n" and "v" from the sense lines.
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

// Four header shapes. GCIDE: the bracketed etymology moves to details, joined across its line
// break, and the "[1913 Webster]" mark is dropped. The meaning stops at ";", and the rest follows
// in details. runOn: a marked form spelled differently from the headword stays in grammar with its
// marks turned into characters, and the text after ", adv." on the same line is the meaning.
// Jargon: the line after the blank line is grammar. FOLDOC: the "<...>" labels are grammar, and
// only the first sentence is the meaning.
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

// GCIDE articles copied from gcide.dict.dz: field 1 the first definition,
// field 2 the marked headword and pronunciation as printed, no source marks.
TEST(MonolingualArticle, GcideHeadersGiveFieldOneTheDefinition) {
    // One GCIDE article, the headword passed with it, and the three fields it must yield. An empty
    // vector means that field gets nothing.
    struct Case {
        const char16_t* article;
        const char16_t* headword;
        Strings meanings;
        Strings grammar;
        Strings details;
    };
    // Among these, Uninvented has no grammar or details at all, because its marked form equals the
    // headword and its only line is the meaning.
    const Case cases[] = {
        {u"Abalone \\Ab`a*lo\"ne\\ ([a^]b`[.a]*l[=o]\"n[-e]), n. (Zool.)\n   A univalve mollusk of the genus {Haliotis}. The shell is\n"
         u"   lined with mother-of-pearl.\n   [1913 Webster]\n",
         u"Abalone", {"(Zool.) A univalve mollusk of the genus Haliotis."},
         {"Ab\xCB\x8B" "a\xC2\xB7lo\xC2\xB4ne (\xC4\x83" "b\xCB\x8B\xC8\xA7-l\xC5\x8D\xC2\xB4n\xC4\x93\xCC\x87), n."},
         {"The shell is lined with mother-of-pearl."}},
        {u"Dagda \\Dagda\\ n.\n   in Irish legend, chief god of the Tuatha De Danann; father of\n   Angus Og and Brigit.\n   [WordNet 1.5]\n",
         u"Dagda", {"in Irish legend, chief god of the Tuatha De Danann"}, {"n."}, {"father of Angus Og and Brigit."}},
        {u"Tubful \\Tub\"ful\\, n.; pl. {Tubfuls}.\n   As much as a tub will hold; enough to fill a tub.\n   [1913 Webster]\n",
         u"Tubful", {"As much as a tub will hold"}, {"Tub\xC2\xB4" "ful, n.; pl. Tubfuls."}, {"enough to fill a tub."}},
        {u"Uninvented \\Uninvented\\\n   See {invented}.\n", u"Uninvented", {"See invented."}, {}, {}},
        // A letter code inside the etymology once ended field 1 at its ";" ("[imac]" closed the bracket).
        {u"Moonshee \\Moon\"shee\\, n. [Hind. munish[imac], fr. Ar.\n   munish[imac] a writer, author, secretary, tutor.]\n"
         u"   A Mohammedan professor or teacher of language. [India]\n   [1913 Webster]\n",
         u"Moonshee", {"A Mohammedan professor or teacher of language. [India]"}, {"Moon\xC2\xB4shee, n."},
         {"[Hind. munish\xC4\xAB, fr. Ar. munish\xC4\xAB a writer, author, secretary, tutor.]"}},
        // A second marked form at the margin belongs to the header.
        {u"Autoschediastic \\Au`to*sche`di*as\"tic\\\n   ([add]`t[-o]*sk[=e]`d[i^]*[a^]s\"t[i^]k), Autoschediastical\n"
         u"\\Au`to*sche`di*as\"tic*al\\ (-[a^]s\"t[i^]*kal), a. [Auto- + Gr.\n   schedia`zein to do hastily. See {Schediasm}.]\n"
         u"   Extemporary; offhand. [R.] --Dean Martin.\n   [1913 Webster]\n",
         u"Autoschediastic", {"Extemporary"},
         {"Au\xCB\x8Bto\xC2\xB7sche\xCB\x8B" "di\xC2\xB7" "as\xC2\xB4tic (a\xCC\xA4\xCB\x8Bt\xC5\x8D\xCC\x87-sk\xC4\x93\xCB\x8B" "d\xC4\xAD-\xC4\x83s\xC2\xB4t\xC4\xADk), "
          "Au\xCB\x8Bto\xC2\xB7sche\xCB\x8B" "di\xC2\xB7" "as\xC2\xB4tic\xC2\xB7" "al (-\xC4\x83s\xC2\xB4t\xC4\xAD-kal), a."},
         {"offhand. [R.] --Dean Martin.", "[Auto- + Gr. schedia`zein to do hastily. See Schediasm.]"}},
        // Every kind of source mark goes, a label in brackets stays.
        {u"Lift \\Lift\\, n.\n   1. Help; assistance. [Colloq.]\n      [1913 Webster +PJC]\n   11. A brightening of the spirits.\n"
         u"       [PJC]\n   12. A ride. [Webster 1913 Suppl.] [WordNet sense 2] [RDH]\n",
         u"Lift", {"Help"}, {"n."}, {"assistance. [Colloq.]", "11. A brightening of the spirits.", "12. A ride."}},
    };
    // Each failure names its headword, so one broken case can be told from the others.
    for (const Case& c : cases) {
        const ArticleParts p = formatPlainArticle(c.article, c.headword, ArticleStyle::Monolingual);
        EXPECT_EQ(utf8(p.meanings), c.meanings) << toUtf8(c.headword);
        EXPECT_EQ(utf8(p.grammar), c.grammar) << toUtf8(c.headword);
        EXPECT_EQ(utf8(p.details), c.details) << toUtf8(c.headword);
    }
}

// Four GCIDE articles under "Lift": each is named by its header, so a later
// one can start its own line in field 3.
TEST(MonolingualArticle, GcideArticlesUnderOneHeadwordAreNamedByTheirHeaders) {
    // Each article is paired with its expected heading. The FOLDOC article has no marked header,
    // so its heading is empty.
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"Lift \\Lift\\ (l[i^]ft), n. [AS. lyft air. See {Loft}.]\n   The sky; the atmosphere; the firmament. [Obs. or Scot.]\n",
         "Lift (l\xC4\xAD" "ft), n."},
        {u"Lift \\Lift\\ (l[i^]ft), v. i.\n   1. To try to raise something.\n      [1913 Webster]\n", "Lift (l\xC4\xAD" "ft), v. i."},
        {u"Lift \\Lift\\, n.\n   1. Act of lifting; also, that which is lifted.\n", "Lift, n."},
        {u"Abandon \\A`ban`don\"\\ ([.a]`b[aum]N`d[^o]N\"), n. [F. See\n   {Abandon}.]\n   A complete giving up to natural impulses.\n",
         "A\xCB\x8B" "ban\xCB\x8B" "don\xC2\xB4 (\xC8\xA7\xCB\x8B" "b\xC3\xA4N\xCB\x8B" "d\xC3\xB4N\xC2\xB4), n."},
        {u"compiler\n\n   <programming> A program that converts code.\n", ""},
    };
    for (const auto& [article, heading] : cases) {
        // The headword is the article's text up to its first blank or newline, for example "Lift",
        // "Abandon" or "compiler".
        const ArticleParts p = formatPlainArticle(article, std::u16string(article).substr(0, std::u16string(article).find_first_of(u" \n")),
                                                  ArticleStyle::Monolingual);
        EXPECT_EQ(toUtf8(p.heading), heading) << toUtf8(article);
    }
}

// FOLDOC: the lines at the margin after the headword are other names of the
// term, and a line rewrapped to the margin goes on with its sentence.
TEST(MonolingualArticle, FoldocOtherNamesAreNotTheDefinition) {
    // The three margin lines between the title and the blank line go to grammar ahead of the
    // labels. "posted", set at the margin, continues the first sentence rather than becoming
    // another name, so the meaning runs on to "1983-05-21.".
    const ArticleParts p = formatPlainArticle(
        u"The story of Mel, a Real Programmer\nMel\nStory of Mel\nThe story of Mel\n\n"
        u"   <programming, person, history> An article about {hacker} {Mel Kaye},\nposted\n"
        u"   to {Usenet} by its author, Ed Nather <utastro!nather>, on 1983-05-21.\n\n"
        u"   [When did it happen? Did Mel use hexadecimal or octal?]\n",
        u"The story of Mel, a Real Programmer", ArticleStyle::Monolingual);
    EXPECT_EQ(utf8(p.meanings),
              (Strings{"An article about hacker Mel Kaye, posted to Usenet by its author, Ed Nather <utastro!nather>, on 1983-05-21."}));
    EXPECT_EQ(utf8(p.grammar), (Strings{"Mel", "Story of Mel", "The story of Mel", "programming, person, history"}));
    // A bracketed paragraph after the definition is text, not a usage label.
    EXPECT_EQ(utf8(p.details), (Strings{"[When did it happen? Did Mel use hexadecimal or octal?]"}));
}

// Sixty copies of "word " make a 300-byte sentence with no full stop until "end.", longer than the
// meaning can hold.
TEST(MonolingualArticle, LongFirstSentenceIsCutAtAWordWithTheRestBelow) {
    std::u16string sentence;
    for (int i = 0; i < 60; ++i) sentence += u"word ";
    const ArticleParts p = formatPlainArticle(u"x\n  " + sentence + u"end.", u"x", ArticleStyle::Monolingual);
    ASSERT_EQ(p.meanings.size(), 1u);
    const std::string meaning = toUtf8(p.meanings[0]);
    // The cut leaves at most 205 bytes. The last seven bytes are "word" plus a three-byte
    // character, so the cut falls after a whole word.
    EXPECT_LE(meaning.size(), 205u);
    EXPECT_EQ(meaning.substr(meaning.size() - 7), "word\xE2\x80\xA6");
    ASSERT_EQ(p.details.size(), 1u);
    // Nothing is lost: the meaning without its ellipsis and the rest make the sentence.
    EXPECT_EQ(meaning.substr(0, meaning.size() - 3) + " " + toUtf8(p.details[0]), toUtf8(sentence) + "end.");
}

// The type letter picks the parser. 'h' is HTML: tags go, "&amp;" is decoded and "<br>" splits
// meanings. 'x' is XDXF: <tr> becomes a slashed pronunciation, <abr> becomes grammar and <ex>
// becomes details. 't' alone gives a slashed pronunciation. The letter 'W' yields no meanings.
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

// "%", "|", "<", ">" and "&" turn into character references, and the tab turns into a blank.
TEST(FieldEscaping, SeparatorsAndMarkupCharactersStayText) {
    std::u16string out;
    appendEscaped(out, u"100% A|B <i> & more\tx");
    EXPECT_EQ(toUtf8(out), "100&#37; A&#124;B &lt;i&gt; &amp; more x");
}

}  // namespace
}  // namespace qv::convert
