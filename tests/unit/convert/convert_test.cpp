// Whole conversions of small dictionaries written by the tests: merging,
// pointers, separators, encodings, errors without output, cancel and progress.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "common/codepage.h"
#include "common/files.h"
#include "common/text.h"
#include "convert/convert_dictionary.h"
#include "convert/glossary_cipher.h"
#include "dictionary_fixtures.h"
#include "temp_dir.h"
#include "tools/glossary_file.h"

namespace qv::convert {
namespace {

using test::FixtureArticle;
using test::readGlossary;
using Fields = std::vector<std::string>;

// A small English-German dictionary in FreeDict's layout: a headword with two
// articles, a case variant, an index key sharing another headword's article,
// and "%" and "|" in the text.
std::vector<FixtureArticle> englishGerman() {
    // "house" and "home" have equal texts, so writeDictd stores that article once and both index
    // lines point at the same bytes; "book" has two articles and "Book" is its case variant.
    return {
        {"book", "book /b/\nBuch <neut>\n      \"a good book\"  - ein gutes Buch\n"},
        {"book", "book /b/ <v>\nbuchen <v, trans>\n see: {booking}\n"},
        {"Book", "Book /b/\nBibel <fem>\n"},
        {"house", "house /h/\nHaus <neut>\n"},
        {"home", "house /h/\nHaus <neut>\n"},
        {"percent", "percent /p/\nProzent <neut>, 100% | alles\n"},
    };
}

// Pairs the parsed glossary with the conversion's own report, so tests can check fields as well as
// counts and raw bytes.
struct Converted {
    test::GlossaryContents glossary;
    ConvertedGlossary info;
};

Converted convertFile(const std::string& source, ConvertOptions options = {}) {
    // Every conversion here uses Windows-1252 as its code page, replacing any value the caller
    // set, so automatic encoding is judged against that page.
    options.codePage = &CodePage::windows1252();
    ConvertedGlossary info = convertToGlossary(source, options);
    // A braced list is evaluated left to right, so the bytes are parsed before info is moved from.
    return {readGlossary(info.fileBytes), std::move(info)};
}

TEST(ConvertDictd, RepeatedAndCaseVariantHeadwordsMergeIntoTheFirstForm) {
    test::TempDir dir;
    // The same results must hold whether the article file is plain or dictzipped.
    for (bool dictzip : {false, true}) {
        const auto c = convertFile(test::writeDictd(dir.path(), "fd-eng-deu", englishGerman(), "English - German test", dictzip));
        const auto& g = c.glossary;
        // The title is not the short name as written: "English - German test" comes out as
        // "English-German".
        EXPECT_EQ(g.title, "English-German");
        EXPECT_EQ(g.language, "ENGLISH");
        // Headwords that only point to another come after those with articles.
        EXPECT_EQ(g.headwords, (std::vector<std::string>{"book", "house", "percent", "home"}));
        EXPECT_EQ(g.fields.at("book"), (Fields{"Buch (n), buchen, Bibel (f)", "/b/; v; v trans",
                                               "a good book \xE2\x80\x93 ein gutes Buch<br>See: booking"}));
        // Only the six fixture articles count, not the metadata entries writeDictd adds; there are
        // four entries because "Book" folds into "book".
        EXPECT_EQ(c.info.articles, 6u);
        EXPECT_EQ(c.info.entries, 4u);
    }
}

TEST(ConvertDictd, KeysSharingAnArticlePointToItsHeadword) {
    test::TempDir dir;
    const auto g = convertFile(test::writeDictd(dir.path(), "fd-eng-deu", englishGerman(), "", false)).glossary;
    EXPECT_EQ(g.fields.at("house"), (Fields{"Haus (n)", "/h/", ""}));
    // "home" repeats the translation and pronunciation of "house" and points to it in the third
    // field, which "house" leaves empty.
    EXPECT_EQ(g.fields.at("home"), (Fields{"Haus (n)", "/h/", "Main entry: house"}));
}

TEST(ConvertDictd, PercentAndBarBecomeCharacterReferences) {
    test::TempDir dir;
    std::vector<FixtureArticle> articles = englishGerman();
    // A headword holding both separators, to check headwords as well as article text.
    articles.push_back({"50%|half", "50%|half /f/\nHälfte\n"});
    const auto g = convertFile(test::writeDictd(dir.path(), "fd-eng-deu", articles, "", false)).glossary;
    // Separators in article text become numeric character references, so splitting on '%' and '|'
    // still finds four parts per entry.
    EXPECT_EQ(g.fields.at("percent")[0], "Prozent (n), 100&#37; &#124; alles");
    // The headword keeps its characters in their full-width forms; the file stays well-formed.
    EXPECT_EQ(g.fields.at("50\xEF\xBC\x85\xEF\xBD\x9Chalf")[0], "Hälfte");
}

TEST(ConvertDictd, LaterArticlesOfADefiningDictionaryStartTheirOwnLineNamedByTheirHeading) {
    test::TempDir dir;
    const std::vector<FixtureArticle> gcide = {
        {"Lift", "Lift \\Lift\\ (l[i^]ft), n.\n   The sky; the atmosphere. [Obs.]\n   [1913 Webster]\n"},
        {"Lift", "Lift \\Lift\\ (l[i^]ft), v. i.\n   1. To try to raise something.\n      [1913 Webster]\n"},
        {"Lift", "Lift \\Lift\\, n.\n   1. Act of lifting.\n"},
    };
    // Three articles under the one headword "Lift": the first shapes the entry, the other two are
    // later articles.
    const auto g = convertFile(test::writeDictd(dir.path(), "gcide", gcide, "Collaborative Dictionary", false)).glossary;
    const Fields& lift = g.fields.at("Lift");
    EXPECT_EQ(lift[0].rfind("The sky", 0), 0u) << lift[0];
    EXPECT_EQ(lift[1].find("v. i."), std::string::npos) << lift[1];  // the later articles' grammar is in their heading
    // Later articles go into the third field, each opened by a dash and its heading, with the
    // bracketed pronunciation rewritten.
    EXPECT_NE(lift[2].find("\xE2\x80\x94 Lift (l\xC4\xAD" "ft), v. i.: To try to raise something."), std::string::npos)
        << lift[2];
    EXPECT_NE(lift[2].find("\xE2\x80\x94 Lift, n.: Act of lifting."), std::string::npos) << lift[2];
    // The citation lines are left out of every field.
    EXPECT_EQ(lift[2].find("1913"), std::string::npos) << lift[2];
}

TEST(ConvertStarDict, SameDataAsDictdGivesTheSameGlossary) {
    test::TempDir dir;
    const std::string dictd = test::writeDictd(dir.path(), "fd-eng-deu", englishGerman(), "English - German test", true);
    for (bool compressed : {false, true}) {
        test::StarDictOptions options;
        options.compressIndex = options.compressDict = compressed;
        const std::string ifo =
            test::writeStarDict(dir.path(), "sd-eng-deu", englishGerman(), "English - German test", options);
        // The whole files must be equal: StarDict input, compressed or not, gives exactly the
        // output of the dictzipped dictd fixture that has the same articles and name.
        EXPECT_EQ(convertFile(ifo).info.fileBytes, convertFile(dictd).info.fileBytes) << compressed;
    }
}

TEST(ConvertStarDict, SynonymsPointToTheirEntries) {
    test::TempDir dir;
    test::StarDictOptions options;
    options.sameTypeSequence = "tm";
    // Synonym numbers index the idx in written order: 0 is "book" and 1 is "house"; "tome" names
    // both.
    options.synonyms = {{"volume", 0}, {"House", 0}, {"tome", 0}, {"tome", 1}};
    const std::vector<FixtureArticle> articles = {{"book", std::string("b\xCA\x8Ak\0Buch, Band", 15)},
                                                  {"house", std::string("ha\xCA\x8As\0Haus", 10)}};
    const auto g = convertFile(test::writeStarDict(dir.path(), "dict", articles, "English-German", options)).glossary;
    // Entries with articles come first, then synonyms that only point, in the order given; "House"
    // has no line of its own.
    EXPECT_EQ(g.headwords, (std::vector<std::string>{"book", "house", "volume", "tome"}));
    EXPECT_EQ(g.fields.at("book"), (Fields{"Buch, Band", "/b\xCA\x8Ak/", ""}));
    // A synonym that is a headword of its own keeps that entry and names the other.
    EXPECT_EQ(g.fields.at("house"), (Fields{"Haus", "/ha\xCA\x8As/", "Also in: book"}));
    EXPECT_EQ(g.fields.at("volume"), (Fields{"Buch, Band", "/b\xCA\x8Ak/", "Main entry: book"}));
    // A synonym naming two entries merges them: translations joined by commas, pronunciations by
    // semicolons, and both headwords named.
    EXPECT_EQ(g.fields.at("tome"), (Fields{"Buch, Band, Haus", "/b\xCA\x8Ak/; /ha\xCA\x8As/", "Main entry: book, house"}));
}

TEST(ConvertEncoding, CodePageWhenItHoldsEverythingElseUtf16OrAClearError) {
    test::TempDir dir;
    const std::string latin = test::writeDictd(dir.path(), "fd-eng-deu", englishGerman(), "", false);
    std::vector<FixtureArticle> turkish = {{"book", "book\n1. kitap\n"}, {"dog", "dog\n1. k\xC3\xB6pek\n"},
                                           {"get", "get\n1. almak, ta\xC5\x9F\xC4\xB1mak\n"}};
    const std::string other = test::writeDictd(dir.path(), "fd-eng-tur", turkish, "", false);

    // The Latin fixture fits Windows-1252, so automatic encoding keeps the code page.
    EXPECT_FALSE(convertFile(latin).info.utf16);
    ConvertOptions forced;
    forced.encoding = OutputEncoding::Utf16;
    const auto utf16 = convertFile(latin, forced);
    EXPECT_TRUE(utf16.info.utf16);
    EXPECT_TRUE(utf16.glossary.utf16);
    // Forcing UTF-16 changes only how the file is encoded; the parsed fields are the same.
    EXPECT_EQ(utf16.glossary.fields, convertFile(latin).glossary.fields);

    const auto automatic = convertFile(other);
    // The Turkish fixture has characters outside the page, so automatic encoding switches to
    // UTF-16 and keeps them.
    EXPECT_TRUE(automatic.glossary.utf16);
    EXPECT_EQ(automatic.glossary.fields.at("get")[0], "almak, ta\xC5\x9F\xC4\xB1mak");

    ConvertOptions codePageOnly;
    codePageOnly.encoding = OutputEncoding::CodePage;
    // try and FAIL rather than EXPECT_THROW, so the whole message can be compared.
    try {
        convertFile(other, codePageOnly);
        FAIL() << "a character outside the code page was accepted";
    } catch (const ConvertError& e) {
        // ö is in Windows-1252; ş on line 4 of the index (after the metadata line) is not.
        EXPECT_EQ(std::string(e.what()), other + " line 4 (headword \"get\"): character U+015F \"\xC5\x9F\" is not in "
                                                 "code page windows-1252 (convert without --codepage to write UTF-16)");
    }
}

TEST(ConvertEncoding, DictdTextWithoutTheUtf8MarkMayBeLatin1) {
    test::TempDir dir;
    // "M\xFCller" in Latin-1; the index has no 00-database-utf8 line.
    const std::string article = "M\xFCller\n  a miller\n";
    // Written by hand because writeDictd always adds the 00-database-utf8 entry.
    dir.write("old.dict", article);
    // Offset "A" is 0, and the length is the article's byte count as a dictd number.
    dir.write("old.index", "M\xFCller\tA\t" + test::dictdNumber(article.size()) + "\n");
    const auto g = convertFile(dir.path() + "old.index").glossary;
    // The Latin-1 byte is read as ü and comes out in UTF-8.
    EXPECT_EQ(g.headwords, (std::vector<std::string>{"M\xC3\xBCller"}));
    EXPECT_EQ(g.fields.at("M\xC3\xBCller")[0], "a miller");
}

TEST(ConvertEncoding, FastCipherMatchesTheCipherService) {
    const std::u16string text = u"English-German|ENGLISH%book|Buch \u20AC|/b/|x%";
    for (bool utf16 : {false, true}) {
        const auto encoding = utf16 ? tools::PlainEncoding::Utf16 : tools::PlainEncoding::CodePage;
        // glossaryFileBytes does in one call what the tools library does in two steps.
        EXPECT_EQ(glossaryFileBytes(text, utf16, CodePage::windows1252()),
                  tools::encipherGlossary(tools::encodePlainText(text, encoding, CodePage::windows1252())));
    }
}

TEST(ConvertTitle, OptionsOverrideTitleAndLanguage) {
    test::TempDir dir;
    ConvertOptions options;
    options.title = u"My words";
    options.language = u"GERMAN";
    const auto g = convertFile(test::writeDictd(dir.path(), "fd-eng-deu", englishGerman(), "", false), options).glossary;
    // The options win over the title and language taken from the dictionary.
    EXPECT_EQ(g.title, "My words");
    EXPECT_EQ(g.language, "GERMAN");
    // Without a short name the title comes from the file name, its language codes turned into
    // names; a given short name is used, with a trailing "FreeDict" dropped.
    EXPECT_EQ(toUtf8(defaultGlossaryTitle("freedict-deu-eng", "")), "German-English");
    EXPECT_EQ(toUtf8(defaultGlossaryTitle("wn", "WordNet (r) 3.0")), "WordNet (r) 3.0");
    EXPECT_EQ(toUtf8(defaultGlossaryTitle("x", "English-Turkish FreeDict")), "English-Turkish");
}

struct BadInput {
    const char* name;
    std::function<std::string(const test::TempDir&)> make;  // returns the source path
    const char* fileInMessage;                              // relative to the folder
    const char* fault;
};

std::string writeRaw(const test::TempDir& dir, const std::string& name, const std::string& bytes) {
    return dir.write(name, bytes);
}

TEST(ConvertErrors, BadInputNamesTheFileAndLeavesNoOutput) {
    const std::string goodDict = "book /b/\nBuch\n";
    // Each case writes just enough files to reach one fault; "ZZ" decodes to 25*64+25 = 1625
    // bytes, far more than goodDict holds. The named file can differ from the source, since the
    // fault may lie in a file the source leads to.
    const BadInput cases[] = {
        {"missing article file", [&](const test::TempDir& d) { return writeRaw(d, "a.index", "book\tA\tP\n"); },
         "a.index", "no article file"},
        {"line without tabs",
         [&](const test::TempDir& d) { writeRaw(d, "a.dict", goodDict); return writeRaw(d, "a.index", "book\tA\tP\nbroken line\n"); },
         "a.index", "line 2 is not"},
        {"bad number",
         [&](const test::TempDir& d) { writeRaw(d, "a.dict", goodDict); return writeRaw(d, "a.index", "book\tA\tP!\n"); },
         "a.index", "line 1 has a bad offset"},
        {"article beyond the end",
         [&](const test::TempDir& d) { writeRaw(d, "a.dict", goodDict); return writeRaw(d, "a.index", "book\tA\tZZ\n"); },
         "a.index", "line 1 points beyond the end"},
        {"truncated dictzip",
         [&](const test::TempDir& d) {
             // 500 bytes in 64-byte chunks make eight chunks; dropping 40 bytes removes the 8-byte
             // trailer and 32 bytes of compressed data.
             const std::string dz = test::dictzipBytes(std::string(500, 'x'), 64);
             writeRaw(d, "a.dict.dz", dz.substr(0, dz.size() - 40));
             return writeRaw(d, "a.index", "book\tA\tP\n");
         },
         "a.dict.dz", "compressed data ends early"},
        {"not an ifo", [&](const test::TempDir& d) { return writeRaw(d, "s.ifo", "hello\n"); }, "s.ifo", "not a StarDict"},
        {"truncated idx",
         [&](const test::TempDir& d) {
             writeRaw(d, "s.dict", "Buch");
             // The word and its NUL are followed by only six of the eight bytes that offset and
             // size need.
             writeRaw(d, "s.idx", std::string("book\0\0\0\0\0\0\0", 11));
             return writeRaw(d, "s.ifo", "StarDict's dict ifo file\nbookname=x\nsametypesequence=m\n");
         },
         "s.idx", "entry 1 runs past the end"},
        {"synonym past the last entry",
         [&](const test::TempDir& d) {
             writeRaw(d, "s.dict", "Buch");
             // A whole idx entry: the word, its NUL, then offset 0 and size 4 in big-endian,
             // covering the four bytes of "Buch".
             writeRaw(d, "s.idx", std::string("book\0\0\0\0\0\0\0\0\4", 13));
             // The synonym names entry 7 while the idx holds a single entry.
             writeRaw(d, "s.syn", std::string("tome\0\0\0\0\7", 9));
             return writeRaw(d, "s.ifo", "StarDict's dict ifo file\nbookname=x\nsametypesequence=m\n");
         },
         "s.syn", "points to entry 7 of 1"},
        {"other file type", [&](const test::TempDir& d) { return writeRaw(d, "notes.txt", "book\n"); }, "notes.txt",
         "not a dictionary"},
    };
    for (const BadInput& c : cases) {
        // A fresh folder for each case, so the check below sees only this case's files.
        test::TempDir dir;
        const std::string source = c.make(dir);
        const std::string output = dir.path() + "out.glossary";
        try {
            convertDictionary(source, output, {});
            ADD_FAILURE() << c.name << ": converted";
        } catch (const ConvertError& e) {
            const std::string message = e.what();
            // The message must begin with the full path of the faulty file, which is not always
            // the source.
            EXPECT_EQ(message.rfind(dir.path() + c.fileInMessage, 0), 0u) << c.name << ": " << message;
            EXPECT_NE(message.find(c.fault), std::string::npos) << c.name << ": " << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << c.name;
        }
        // No name containing "out" may remain, which covers the output and any file written beside
        // it on the way.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            EXPECT_EQ(entry.path().filename().string().find("out"), std::string::npos) << c.name << ": left behind";
    }
}

TEST(ConvertProgress, ReportsUpToTheTotalAndACancelLeavesNothing) {
    test::TempDir dir;
    std::vector<FixtureArticle> many;
    for (int i = 0; i < 3000; ++i) many.push_back({"word" + std::to_string(i), "word /w/\nWort " + std::to_string(i) + "\n"});
    // Dictzipped, so before any output the folder holds exactly the .index and .dict.dz files.
    const std::string source = test::writeDictd(dir.path(), "fd-eng-deu", many, "", true);
    const std::string output = dir.path() + "out.glossary";

    std::vector<std::pair<std::size_t, std::size_t>> calls;
    const auto result = convertDictionary(source, output, {}, [&](std::size_t done, std::size_t total) {
        calls.emplace_back(done, total);
    });
    EXPECT_EQ(result.entries, 3000u);
    // 3000 entries must produce at least ten reports.
    ASSERT_GE(calls.size(), 10u);
    EXPECT_EQ(calls.back().first, calls.back().second);  // complete
    // The total covers at least the 3000 entries; its exact value is not fixed here.
    EXPECT_GE(calls.back().second, 3000u);
    // Pairs compare by done first, so reports may never go backwards.
    EXPECT_TRUE(std::is_sorted(calls.begin(), calls.end()));
    EXPECT_TRUE(result.fileBytes.empty());  // written to the file only
    // The streamed file matches the in-memory conversion byte for byte.
    EXPECT_TRUE(readAllBytes(output) == convertToGlossary(source, {}).fileBytes);

    std::filesystem::remove(output);
    std::atomic<bool> cancel{false};
    EXPECT_THROW(convertDictionary(source, output, {},
                                   [&](std::size_t done, std::size_t) {
                                       // The callback raises the flag once 1000 are done; the
                                       // converter sees it through the pointer passed last and
                                       // throws ConvertCancelled.
                                       if (done >= 1000) cancel = true;
                                   },
                                   &cancel),
                 ConvertCancelled);
    EXPECT_FALSE(std::filesystem::exists(output));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);  // .index and .dict.dz only
}

TEST(ConvertNames, GlossaryFileNamesAndDictionaryFiles) {
    // Only the base name is kept, with its extension replaced by ".glossary".
    EXPECT_EQ(glossaryFileNameFor("/usr/share/dictd/freedict-eng-deu.index"), "freedict-eng-deu.glossary");
    EXPECT_EQ(glossaryFileNameFor("dic/stardict-x/x.ifo"), "x.glossary");
    EXPECT_TRUE(isDictionaryFile("a/b.ifo"));
    EXPECT_TRUE(isDictionaryFile("b.index"));
    EXPECT_FALSE(isDictionaryFile("b.glossary"));
}

}  // namespace
}  // namespace qv::convert
