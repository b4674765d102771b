// The glossary file as it is written: block by block into a file without a
// name, byte for byte what the conversion gives in memory and what the cipher
// service makes of the same text; and a converter killed at any moment
// leaves no file behind and no partial glossary.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "common/codepage.h"
#include "common/files.h"
#include "common/text.h"
#include "convert/convert_dictionary.h"
#include "convert/glossary_cipher.h"
#include "dictionary_fixtures.h"
#include "temp_dir.h"
#include "tools/glossary_file.h"

extern char** environ;

namespace qv::convert {
namespace {

namespace fs = std::filesystem;
using test::FixtureArticle;

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Dictionaries that reach every part of the composed text: merged and case
// variant headwords, keys sharing an article, synonyms, separators in the
// text, characters beyond the code page, Latin-1 dictd text.
std::vector<std::string> writeFixtures(const test::TempDir& dir) {
    const std::vector<FixtureArticle> englishGerman = {
        {"book", "book /b/\nBuch <neut>\n      \"a good book\"  - ein gutes Buch\n"},
        {"book", "book /b/ <v>\nbuchen <v, trans>\n see: {booking}\n"},
        {"Book", "Book /b/\nBibel <fem>\n"},
        {"house", "house /h/\nHaus <neut>\n"},
        {"home", "house /h/\nHaus <neut>\n"},
        {"percent", "percent /p/\nProzent <neut>, 100% | alles\n"},
        {"get", "get /g/\nta\xC5\x9F\xC4\xB1mak\n"},
    };
    const std::vector<FixtureArticle> defining = {
        {"word", "word\n  n 1: a unit of language\n  2: a promise\n      Synonyms: {parole}, {promise}\n"},
        {"word", "Word\n  v 1: put into words\n"},
        {"parole", "parole\n  n 1: a promise\n"},
    };
    std::vector<std::string> sources;
    sources.push_back(test::writeDictd(dir.path(), "fd-eng-deu", englishGerman, "English - German test", true));
    sources.push_back(test::writeDictd(dir.path(), "wn", defining, "WordNet (r) 3.0", false));
    test::StarDictOptions options;
    options.sameTypeSequence = "tm";
    options.compressDict = true;
    options.synonyms = {{"volume", 0}, {"House", 0}, {"tome", 0}, {"tome", 1}};
    sources.push_back(test::writeStarDict(dir.path(), "sd", {{"book", std::string("b\xCA\x8Ak\0Buch, Band", 15)},
                                                             {"house", std::string("ha\xCA\x8As\0Haus", 10)}},
                                          "English-German", options));
    // More than a block of output in the code page before the first
    // character it lacks: the file written so far is begun again in UTF-16.
    std::vector<FixtureArticle> late;
    for (int i = 0; i < 40000; ++i) {
        const std::string n = std::to_string(i);
        late.push_back({"word" + n, "word" + n + " /w/\nWort " + n + ", Vokabel " + n + "\n"});
    }
    late.push_back({"zz", "zz /z/\nta\xC5\x9F\n"});
    sources.push_back(test::writeDictd(dir.path(), "late-eng-deu", late, "", false));
    const std::string article = "M\xFCller\n  a miller\n";
    dir.write("old.dict", article);
    sources.push_back(dir.write("old.index", "M\xFCller\tA\t" + test::dictdNumber(article.size()) + "\n"));
    return sources;
}

TEST(ConvertOutput, TheWrittenFileIsTheInMemoryConversionForEveryFixtureAndEncoding) {
    test::TempDir dir;
    const std::string output = dir.path() + "out/x.glossary";
    fs::create_directory(dir.path() + "out");
    for (const std::string& source : writeFixtures(dir)) {
        for (OutputEncoding encoding : {OutputEncoding::Automatic, OutputEncoding::Utf16, OutputEncoding::CodePage}) {
            ConvertOptions options;
            options.encoding = encoding;
            options.codePage = &CodePage::windows1252();
            const std::string what = source + " encoding " + std::to_string(static_cast<int>(encoding));
            fs::remove(output);
            std::string inMemory;
            try {
                inMemory = convertToGlossary(source, options).fileBytes;
            } catch (const ConvertError& e) {
                // Only the code page can be refused, and then nothing is written either.
                EXPECT_EQ(encoding, OutputEncoding::CodePage) << what << ": " << e.what();
                EXPECT_THROW(convertDictionary(source, output, options), ConvertError) << what;
                EXPECT_FALSE(fs::exists(output)) << what;
                continue;
            }
            const ConvertedGlossary written = convertDictionary(source, output, options);
            EXPECT_TRUE(readAllBytes(output) == inMemory) << what;
            EXPECT_EQ(namesIn(dir.path() + "out"), std::vector<std::string>{"x.glossary"}) << what;
            // The cipher service, given the deciphered text, enciphers it to the same bytes.
            const std::string plain = tools::decipherGlossary(inMemory);
            const auto plainEncoding = written.utf16 ? tools::PlainEncoding::Utf16 : tools::PlainEncoding::CodePage;
            const std::u16string text = written.utf16 ? std::u16string(reinterpret_cast<const char16_t*>(plain.data() + 2),
                                                                       (plain.size() - 2) / 2)
                                                      : CodePage::windows1252().widen(plain);
            EXPECT_TRUE(tools::encipherGlossary(tools::encodePlainText(text, plainEncoding, CodePage::windows1252())) ==
                        inMemory)
                << what;
        }
    }
}

TEST(ConvertOutput, EncodingInBlocksGivesTheBytesOfTheWholeText) {
    std::u16string text = u"Title|LANGUAGE";
    for (int i = 0; i < 3000; ++i) text += u"%word" + fromAscii(std::to_string(i)) + u"|Wort \u00FC\u20AC\u0142|/w/|x";
    text += u'%';
    for (bool utf16 : {false, true}) {
        const auto encoding = utf16 ? tools::PlainEncoding::Utf16 : tools::PlainEncoding::CodePage;
        const std::string whole =
            tools::encipherGlossary(tools::encodePlainText(text, encoding, CodePage::windows1252()));
        for (std::size_t blockBytes : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, std::size_t{1} << 20}) {
            std::string bytes;
            std::size_t largestBlock = 0;
            GlossaryEncoder encoder(utf16, CodePage::windows1252(), [&](std::string_view block) {
                bytes += block;
                largestBlock = std::max(largestBlock, block.size());
            }, blockBytes);
            // Pieces of every size, split anywhere.
            for (std::size_t at = 0, piece = 1; at < text.size(); at += piece, piece = piece * 3 % 1001 + 1)
                encoder.add(std::u16string_view(text).substr(at, piece));
            encoder.finish();
            EXPECT_TRUE(bytes == whole) << "utf16 " << utf16 << " block " << blockBytes;
            EXPECT_EQ(bytes.size(), GlossaryEncoder::fileSize(text.size(), utf16));
            // Held back at most a block (and a byte more for a whole UTF-16 unit).
            EXPECT_LE(largestBlock, blockBytes + 1) << blockBytes;
        }
    }
}

pid_t startConvert(const std::vector<std::string>& args, const std::string& configHome) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("XDG_CONFIG_HOME=", 0) != 0) env.emplace_back(*e);
    env.push_back("XDG_CONFIG_HOME=" + configHome);
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, args[0].c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    return pid;
}

TEST(ConvertKill, AKilledConverterLeavesNoFileAndNoPartialGlossary) {
    test::TempDir dir;
    std::vector<FixtureArticle> many;
    for (int i = 0; i < 60000; ++i) {
        const std::string n = std::to_string(i);
        many.push_back({"word" + n, "word" + n + " /w/\nWort " + n + " <neut>, Vokabel " + n + "\n   \"a word\" - ein Wort\n"});
    }
    const std::string source = test::writeDictd(dir.path(), "fd-eng-deu", many, "", false);
    const std::string folder = dir.path() + "out/";
    const std::string output = folder + "words.glossary";
    fs::create_directory(folder);
    const std::string expected = convertToGlossary(source, {}).fileBytes;
    const std::vector<std::string> args = {QUORVANE_GLOSSARY_TOOL, "convert", source, output};

    // One whole run tells how long a conversion takes here.
    const auto start = std::chrono::steady_clock::now();
    const pid_t whole = startConvert(args, dir.path() + "config");
    ASSERT_GT(whole, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(whole, &status, 0), whole);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto duration = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(readAllBytes(output) == expected);

    // Kills spread over the run, half of them over an older glossary.
    const std::string old = "an older glossary";
    for (int k = 0; k < 6; ++k) {
        const bool replacing = k % 2 == 0;
        if (replacing) writeFileAtomic(output, old);
        else fs::remove(output);
        const pid_t pid = startConvert(args, dir.path() + "config");
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(duration * (k + 1) / 7);
        ::kill(pid, SIGKILL);
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // Only the glossary's own name, and that either the old file or the whole new one.
        const std::vector<std::string> names = namesIn(folder);
        const std::string when = "kill " + std::to_string(k);
        if (names.empty()) {
            EXPECT_FALSE(replacing) << when << ": the old glossary is gone";
            continue;
        }
        ASSERT_EQ(names, std::vector<std::string>{"words.glossary"}) << when;
        const std::string bytes = readAllBytes(output);
        EXPECT_TRUE(bytes == expected || (replacing && bytes == old)) << when << ": " << bytes.size() << " bytes";
    }
}

}  // namespace
}  // namespace qv::convert
