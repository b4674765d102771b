// Hostile dictionaries: decompression bombs, offsets beyond every file,
// fifos, devices and folders named like dictionary files, dictionaries of
// nothing but pictures. Each must end at once in one line naming the file
// and the fault: converting, listing (what the Add window shows) and the
// command-line tool alike, with nothing written and no memory exhausted.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "convert/compressed_file.h"
#include "convert/convert_dictionary.h"
#include "convert/dictd_reader.h"
#include "convert/find_dictionaries.h"
#include "dictionary_fixtures.h"
#include "temp_dir.h"
#include "tool_runner.h"

namespace qv::convert {
namespace {

// Ten bytes, the size "K" (10) that dictdIndex gives the article "book" at offset "A" (0).
const std::string kBook = "book\nBuch\n";

std::string writeRaw(const test::TempDir& d, const std::string& name, const std::string& bytes) {
    return d.write(name, bytes);
}

// Makes a named pipe that nothing ever writes to; a blocking open for reading would wait for a
// writer, so the cases using it depend on the pipe being turned away by its type. Throws if mkfifo
// fails.
std::string fifo(const test::TempDir& d, const std::string& name) {
    const std::string path = d.file(name);
    if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
    return path;
}

// A symbolic link, used to give dictionary file names to /dev/zero, which reads as endless zeros.
std::string linkTo(const test::TempDir& d, const std::string& name, const std::string& target) {
    std::filesystem::create_symlink(target, d.file(name));
    return d.file(name);
}

std::string folder(const test::TempDir& d, const std::string& name) {
    std::filesystem::create_directories(d.file(name));
    return d.file(name);
}

// A dictd index of one article "book" (bytes 0..10) and, when shortOffset is
// given, a 00-database-short entry there.
std::string dictdIndex(const test::TempDir& d, const std::string& shortOffset = "") {
    // In dictd base 64, "A" is offset 0 and "K" is size 10, the whole of kBook.
    std::string index = "book\tA\tK\n";
    if (!shortOffset.empty()) index = "00-database-short\t" + shortOffset + "\tZ\n" + index;
    return writeRaw(d, "a.index", index);
}

std::string starDictInfo(const test::TempDir& d, const std::string& lines) {
    // Each .ifo gets the StarDict magic line, a version and a book name; each case adds its own
    // counts and sametypesequence.
    return writeRaw(d, "s.ifo", "StarDict's dict ifo file\nversion=2.4.2\nbookname=Hostile\n" + lines);
}

// An .idx entry: the word, a NUL, then offset and size as four big-endian bytes each. For example,
// offset 0 and size 10 become 00 00 00 00 00 00 00 0A.
std::string idxEntry(const std::string& word, std::uint32_t offset, std::uint32_t size) {
    std::string e = word + '\0';
    for (std::uint32_t v : {offset, size})
        for (int shift = 24; shift >= 0; shift -= 8) e += static_cast<char>((v >> shift) & 0xFF);
    return e;
}

// One hostile dictionary: a label for failure output, how to build it, and what the refusal must
// say.
struct HostileCase {
    const char* name;
    // Makes the dictionary in the folder; returns the file to convert or list.
    std::function<std::string(const test::TempDir&)> make;
    const char* fileInMessage;  // the message starts with the folder and this name
    const char* fault;          // and holds this
};

// rfind at position 0 tests for a prefix: the message must begin with the folder path joined to
// the file name. It must also hold the fault, fit on one line and never surface an allocation
// failure.
void expectRefused(const HostileCase& c, const std::string& message, const test::TempDir& dir) {
    EXPECT_EQ(message.rfind(dir.path() + c.fileInMessage, 0), 0u) << c.name << ": " << message;
    EXPECT_NE(message.find(c.fault), std::string::npos) << c.name << ": " << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << c.name << ": " << message;
    EXPECT_EQ(message.find("bad_alloc"), std::string::npos) << c.name << ": " << message;
}

const std::vector<HostileCase>& conversionCases() {
    // Built once and shared; each make lambda runs again with a fresh, empty folder every time a
    // test uses it.
    static const std::vector<HostileCase> cases = {
        {"gzip bomb as the dictd text (2 GB of zeros, a small index)",
         [](const test::TempDir& d) {
             // 2048 MiB of zeros whose gzip trailer claims only 10 bytes: the refusal cites the
             // 1024 MB ceiling, not the trailer.
             writeRaw(d, "a.dict.dz", test::zeroBombGzip(2048, 10));
             return dictdIndex(d);
         },
         "a.dict.dz", "inflates to more than 1024 MB, the most Quorvane unpacks of one dictionary file"},
        {"dictzip bomb with a chunk table declaring 8 KB",
         [](const test::TempDir& d) {
             // The chunk table declares 2 × 4096 = 8192 bytes, while the stream inflates to 10240
             // MiB.
             writeRaw(d, "a.dict.dz", test::zeroBombDictzip(10240, 2, 4096));
             return dictdIndex(d);
         },
         "a.dict.dz", "inflates to more than 8192 bytes, more than its dictzip header declares (2 chunks of 4096 bytes)"},
        {"truncated dictd text",
         [](const test::TempDir& d) {
             const std::string dz = test::gzipBytes(kBook + std::string(3000, 'x'));
             // Keeps only the first half of the gzip of 3010 bytes, so the deflate stream stops
             // partway through.
             writeRaw(d, "a.dict.dz", dz.substr(0, dz.size() / 2));
             return dictdIndex(d);
         },
         "a.dict.dz", "compressed data ends early"},
        {"dictd offset //////////, far beyond the text",
         [](const test::TempDir& d) {
             writeRaw(d, "a.dict.dz", test::gzipBytes(kBook));
             // Ten "/" digits, each 63, give 64^10 − 1 = 1152921504606846975, the byte number the
             // message quotes.
             return writeRaw(d, "a.index", "book\t//////////\tK\n");
         },
         "a.index", "line 1 points to byte 1152921504606846975 of"},
        {"dictd offset beyond a plain text file",
         [](const test::TempDir& d) {
             writeRaw(d, "a.dict", kBook);
             return writeRaw(d, "a.index", "book\tA\tK\nbig\t//////\tK\n");
         },
         "a.index", "line 2 points beyond the end of"},
        {"00-database-short beyond the text",
         [](const test::TempDir& d) {
             writeRaw(d, "a.dict", kBook);
             return dictdIndex(d, "//////////");
         },
         "a.index", "line 1 points beyond the end of"},
        {".idx.gz bomb against the .ifo's idxfilesize",
         [](const test::TempDir& d) {
             // The trailer claims 17 bytes, the same as idxfilesize, yet the stream inflates past
             // that and is refused anyway.
             writeRaw(d, "s.idx.gz", test::zeroBombGzip(10240, 17));
             writeRaw(d, "s.dict", kBook);
             return starDictInfo(d, "wordcount=1\nidxfilesize=17\nsametypesequence=m\n");
         },
         "s.idx.gz", "inflates to more than 17 bytes, more than the idxfilesize of"},
        {".idx.gz bomb against the .ifo's wordcount (no idxfilesize)",
         [](const test::TempDir& d) {
             writeRaw(d, "s.idx.gz", test::zeroBombGzip(10240, 17));
             writeRaw(d, "s.dict", kBook);
             // Without idxfilesize, the limit on the index comes from wordcount alone, giving the
             // 530 bytes in the message.
             return starDictInfo(d, "wordcount=2\nsametypesequence=m\n");
         },
         "s.idx.gz", "inflates to more than 530 bytes, more than the wordcount of"},
        {"StarDict text bomb behind a small index",
         [](const test::TempDir& d) {
             writeRaw(d, "s.idx", idxEntry("book", 0, 10));
             // The chunk table declares 3 chunks of 1000 bytes, and the .idx asks only for the
             // first 10 bytes.
             writeRaw(d, "s.dict.dz", test::zeroBombDictzip(10240, 3, 1000));
             return starDictInfo(d, "wordcount=1\nsametypesequence=m\n");
         },
         "s.dict.dz", "more than its dictzip header declares (3 chunks of 1000 bytes)"},
        {"StarDict entry at byte 4 GB (64-bit offsets)",
         [](const test::TempDir& d) {
             std::string entry = "book";
             entry += '\0';
             // With idxoffsetbits=64 the offset takes eight big-endian bytes: 00 00 00 01 00 00 00
             // 00 is 2^32 = 4294967296, followed by a four-byte size of 10.
             entry += std::string("\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x0a", 12);
             writeRaw(d, "s.idx", entry);
             // The text is only 8 MiB of zeros, far short of byte 4294967296.
             writeRaw(d, "s.dict.dz", test::zeroBombGzip(8, 0));
             return starDictInfo(d, "wordcount=1\nidxoffsetbits=64\nsametypesequence=m\n");
         },
         "s.idx", "entry 1 (\"book\") points to byte 4294967296 of"},
        {"fifo as the dictd index",
         [](const test::TempDir& d) {
             writeRaw(d, "a.dict", kBook);
             return fifo(d, "a.index");
         },
         "a.index", "a.index is a pipe (fifo), not a dictionary file"},
        {"fifo as the dictd text",
         [](const test::TempDir& d) {
             fifo(d, "a.dict");
             return dictdIndex(d);
         },
         "a.dict", "a.dict is a pipe (fifo), not a dictionary file"},
        {"link to /dev/zero as the dictd text",
         [](const test::TempDir& d) {
             // Named like a compressed text, so the refusal must name the file as a device instead
             // of unpacking endless zeros.
             linkTo(d, "a.dict.dz", "/dev/zero");
             return dictdIndex(d);
         },
         "a.dict.dz", "a.dict.dz is a device, not a dictionary file"},
        {"folder as the dictd text",
         [](const test::TempDir& d) {
             folder(d, "a.dict");
             return dictdIndex(d);
         },
         "a.dict", "a.dict is a folder, not a dictionary file"},
        {"folder named like an .ifo",
         [](const test::TempDir& d) { return folder(d, "s.ifo"); }, "s.ifo", "s.ifo is a folder, not a dictionary file"},
        {"link to /dev/zero as the StarDict index",
         [](const test::TempDir& d) {
             linkTo(d, "s.idx", "/dev/zero");
             writeRaw(d, "s.dict", kBook);
             return starDictInfo(d, "wordcount=1\nsametypesequence=m\n");
         },
         "s.idx", "s.idx is a device, not a dictionary file"},
        {"fifo as the StarDict text",
         [](const test::TempDir& d) {
             writeRaw(d, "s.idx", idxEntry("book", 0, 10));
             fifo(d, "s.dict");
             return starDictInfo(d, "wordcount=1\nsametypesequence=m\n");
         },
         "s.dict", "s.dict is a pipe (fifo), not a dictionary file"},
        {"StarDict of pictures only (sametypesequence=P)",
         [](const test::TempDir& d) {
             const std::string picture = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(24, '\x01');
             // Both entries share the same 32 bytes at offset 0; with sametypesequence=P, every
             // article is a single picture.
             writeRaw(d, "s.idx", idxEntry("cat", 0, 32) + idxEntry("dog", 0, 32));
             writeRaw(d, "s.dict", picture);
             return starDictInfo(d, "wordcount=2\nsametypesequence=P\n");
         },
         "s.ifo", "no article has text Quorvane can show (2 articles are pictures, sounds or empty)"},
        {"StarDict of sounds, pictures and empty text parts",
         [](const test::TempDir& d) {
             // With no sametypesequence each part carries its own type: W and P are followed by a
             // four-byte big-endian size (3 and 2), and m by NUL-terminated text, which is empty
             // here. Nothing is left to show.
             std::string article = "W";
             article += std::string("\x00\x00\x00\x03", 4) + "RIF";
             article += "P";
             article += std::string("\x00\x00\x00\x02", 4) + "PN";
             article += "m";
             article += '\0';
             writeRaw(d, "s.idx", idxEntry("owl", 0, static_cast<std::uint32_t>(article.size())));
             writeRaw(d, "s.dict", article);
             return starDictInfo(d, "wordcount=1\n");
         },
         "s.ifo", "no article has text Quorvane can show (1 article is a picture, a sound or empty)"},
    };
    return cases;
}

TEST(HostileDictionaries, ConvertingEndsInOneLineNamingTheFileAndWritesNothing) {
    // A fresh folder per case keeps the check that no output exists about that case alone.
    for (const HostileCase& c : conversionCases()) {
        test::TempDir dir;
        const std::string source = c.make(dir);
        const std::string output = dir.path() + "out.glossary";
        try {
            // Only ConvertError counts as a refusal: a normal return is reported as converted, and
            // any other exception escapes the test.
            convertDictionary(source, output, {});
            ADD_FAILURE() << c.name << ": converted";
        } catch (const ConvertError& e) {
            expectRefused(c, e.what(), dir);
        }
        // Even when a conversion is refused, nothing may be left at the output path.
        EXPECT_FALSE(std::filesystem::exists(output)) << c.name;
    }
}

// The Add window's listing of a folder holding one hostile dictionary: it is
// listed with its problem, and nothing is unpacked beyond the few bytes shown.
TEST(HostileDictionaries, TheListingShowsEachWithItsProblem) {
    const std::vector<HostileCase> cases = {
        {"00-database-short at //////////, dictzip text",
         [](const test::TempDir& d) {
             // 5010 bytes in 1024-byte chunks take 5 chunks, so the table declares 5 × 1024 = 5120
             // bytes, the size the message quotes.
             writeRaw(d, "a.dict.dz", test::dictzipBytes(kBook + std::string(5000, 'x'), 1024));
             return dictdIndex(d, "//////////");
         },
         "a.dict.dz", "lies beyond the end of the text (5120 bytes)"},
        {"00-database-short at //////////, plain text",
         [](const test::TempDir& d) {
             writeRaw(d, "a.dict", kBook);
             return dictdIndex(d, "//////////");
         },
         "a.dict", "lies beyond the end of the file (10 bytes)"},
        {"00-database-short 2 MB into a gzip file without a chunk table",
         [](const test::TempDir& d) {
             // A plain gzip file has no chunk table to say where a byte lies, and the expected
             // message shows the listing gives up after the first 1048576 bytes.
             writeRaw(d, "a.dict.dz", test::zeroBombGzip(10240, 0));
             // dictdNumber(2 << 20) gives the digits for 2097152, twice that limit.
             return dictdIndex(d, test::dictdNumber(2 << 20));
         },
         "a.dict.dz", "lies beyond the first 1048576 bytes"},
        {"00-database-short in the first chunk of a dictzip bomb",
         [](const test::TempDir& d) {
             writeRaw(d, "a.dict.dz", test::zeroBombDictzip(10240, 2, 4096));
             // Offset "A" (0) and size "Z" (25) lie inside chunk 1, but that chunk alone inflates
             // beyond its declared 4096 bytes.
             return dictdIndex(d, "A");
         },
         "a.dict.dz", "chunk 1 inflates to more than the 4096 bytes its dictzip header declares"},
        {"fifo as the index",
         [](const test::TempDir& d) {
             writeRaw(d, "a.dict", kBook);
             return fifo(d, "a.index");
         },
         "a.index", "is a pipe (fifo)"},
        {"link to /dev/zero as the text",
         [](const test::TempDir& d) {
             linkTo(d, "a.dict", "/dev/zero");
             return dictdIndex(d);
         },
         "a.dict", "is a device"},
        {"link to /dev/zero as the .ifo",
         [](const test::TempDir& d) { return linkTo(d, "s.ifo", "/dev/zero"); }, "s.ifo", "is a device"},
        {"folder as the StarDict text",
         [](const test::TempDir& d) {
             writeRaw(d, "s.idx", idxEntry("book", 0, 10));
             folder(d, "s.dict");
             return starDictInfo(d, "wordcount=1\n");
         },
         "s.dict", "is a folder"},
        {"fifo as the StarDict index",
         [](const test::TempDir& d) {
             fifo(d, "s.idx");
             writeRaw(d, "s.dict", kBook);
             return starDictInfo(d, "wordcount=1\n");
         },
         "s.idx", "is a pipe (fifo)"},
    };
    for (const HostileCase& c : cases) {
        test::TempDir dir;
        const std::string path = c.make(dir);
        // A folder with one hostile dictionary must still give exactly one listing, at the path
        // the case returned, whose error follows the same rules as a refused conversion.
        const auto found = findDictionaries({dir.bare()});
        ASSERT_EQ(found.size(), 1u) << c.name;
        EXPECT_EQ(found[0].path, path) << c.name;
        expectRefused(c, found[0].error, dir);
    }
}

TEST(HostileDictionaries, ABombIsListedFromTheBytesItShows) {
    // The name lies at the start of 10 GB of text: the listing shows it
    // without unpacking the rest (converting refuses such a text, as the
    // first conversion case shows).
    test::TempDir dir;
    // 35 bytes: the metadata headword line and an indented description, from which the listing
    // keeps only "Bomb of zeros".
    const std::string shortArticle = "00-database-short\n   Bomb of zeros\n";
    // Two gzip members: the short name, then the zeros.
    writeRaw(dir, "bomb.dict.dz", test::gzipBytes(shortArticle) + test::zeroBombGzip(10240, 0));
    writeRaw(dir, "bomb.index", "00-database-short\tA\t" + test::dictdNumber(shortArticle.size()) + "\nbook\tA\tK\n");
    const auto found = findDictionaries({dir.bare()});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].error, "");
    EXPECT_EQ(found[0].description, "Bomb of zeros");
    // Only "book" counts as an entry; the 00-database-short line does not.
    EXPECT_EQ(found[0].entries, 1u);
}

TEST(BoundedInflating, TheCeilingAndTheNeededBytesAreKept) {
    const std::string bomb = test::zeroBombGzip(64, 0);
    InflateBounds lowered;
    // 1 << 20 is 1048576, the number the message quotes.
    lowered.ceiling = 1 << 20;
    try {
        gunzip(bomb, "z.gz", lowered);
        ADD_FAILURE() << "64 MB inflated past a 1 MB ceiling";
    } catch (const ConvertError& e) {
        EXPECT_EQ(std::string(e.what()), "z.gz: inflates to more than 1048576 bytes, the most Quorvane unpacks of one "
                                         "dictionary file");
    }
    InflateBounds needed;
    // needed stops inflating after 100 bytes and checkRest false skips the rest, so the bomb's
    // mismatched CRC never matters and 100 NUL bytes come back.
    needed.needed = 100;
    needed.checkRest = false;
    EXPECT_EQ(gunzip(bomb, "z.gz", needed), std::string(100, '\0'));
    // A trailer claiming 4 GB is not believed: the text is sized by what
    // inflates, and the false length is the file's fault.
    std::string lying = test::gzipBytes(kBook);
    // The last four bytes of a gzip file hold the uncompressed length; setting all of them to 0xFF
    // claims 4294967295 bytes for 10 bytes of text.
    for (int i = 1; i <= 4; ++i) lying[lying.size() - static_cast<std::size_t>(i)] = '\xFF';
    try {
        gunzip(lying, "l.gz");
        ADD_FAILURE() << "a false length was accepted";
    } catch (const ConvertError& e) {
        EXPECT_EQ(std::string(e.what()), "l.gz: damaged compressed data (incorrect length check)");
    }
}

TEST(GlossaryToolHelp, EverySubcommandAnswersHelpOnStandardOutput) {
    testing::ToolSandbox box;
    // Every subcommand is tried with both help spellings: exit 0, usage on stdout starting with
    // the tool and subcommand names, and nothing on stderr.
    for (const char* command : {"build", "dump", "lookup", "page", "title", "convert"}) {
        for (const char* option : {"--help", "-h"}) {
            const auto r = box.run({command, option});
            EXPECT_EQ(r.exitCode, 0) << command << " " << option << ": " << r.err;
            EXPECT_EQ(r.out.rfind(std::string("usage: quorvane-glossary ") + command + " ", 0), 0u)
                << command << " " << option << ": " << r.out;
            EXPECT_EQ(r.err, "") << command << " " << option;
        }
    }
    // Also after other arguments, and nothing is converted.
    const auto r = box.run({"convert", box.path("a.index"), box.path("out.glossary"), "--help"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("--codepage"), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(box.path("out.glossary")));
}

TEST(GlossaryToolHostile, ConvertingABombSaysWhichFileAndWhy) {
    testing::ToolSandbox box;
    box.write("a.dict.dz", test::zeroBombDictzip(10240, 2, 4096));
    const std::string index = box.write("a.index", "book\tA\tK\n");
    const auto r = box.run({"convert", index, box.path("out.glossary")});
    // A refused conversion exits with status 3 and prints a single stderr line, prefixed by the
    // tool name and then the .dict.dz path.
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.err, "quorvane-glossary: " + box.path("a.dict.dz") +
                         ": inflates to more than 8192 bytes, more than its dictzip header declares (2 chunks of 4096 "
                         "bytes)\n");
    EXPECT_FALSE(std::filesystem::exists(box.path("out.glossary")));
}

}  // namespace
}  // namespace qv::convert
