// An index is used only when everything in it checks out against itself and
// against the glossary as it is now; otherwise it is rejected with the
// reason, and a glossary that changes after the index was opened is found
// out by the headword check of the lookup.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "common/files.h"
#include "glossary_index_fixture.h"
#include "main/glossary/digest64.h"
#include "main/glossary/glossary_index_path.h"

namespace qv {
namespace {

using test::IndexedGlossary;
using R = IndexRejection;

// Three entries, each opened by "%" as headword|translation|n|, after a title line, with a last
// "%" closing the final entry; every test below builds its glossary from this text.
const std::u16string kText = u"English-German|ENGLISH%house|Haus|n|%tree|Baum|n|%street|Stra\u00dfe|n|%";
// Narrowed with windows-1252, the code page IndexedGlossary and rejectionOf default to, so the
// file, the loaded text and the index all agree unless a test opens with another one.
std::string plainBytes() { return CodePage::windows1252().narrow(kText); }

// The EXPECT ties the two results together: a null glossary must come with a reason and an opened
// one with None, so no test can see a reason while the index was in fact used.
R rejectionOf(const IndexedGlossary& g, const CodePage& codePage = CodePage::windows1252()) {
    // Starts as None so the value only reads otherwise if the open writes a reason into it.
    R rejected = R::None;
    const auto opened = g.open(rejected, codePage);
    EXPECT_EQ(opened == nullptr, rejected != R::None);
    return rejected;
}

// Sets the glossary's modification time (keeping a rewrite's time as before).
void setModificationTime(const std::string& path, const timespec& when) {
    // utimensat takes the access time and then the modification time; both get when, with
    // nanoseconds, so a time read by modificationTime is restored exactly.
    const timespec times[2] = {when, when};
    // ASSERT_EQ in a void helper ends only this helper on failure, not the calling test.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

timespec modificationTime(const std::string& path) {
    struct stat st{};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    // st_mtim keeps nanoseconds, so a rewrite that restores it leaves the time identical rather
    // than rounded to seconds.
    return st.st_mtim;
}

// Rewrites the file in place (same inode) with bytes.
void rewriteInPlace(const std::string& path, const std::string& bytes) {
    // Truncating and writing the existing file keeps its inode, so only the size, time or bytes
    // can show the change, not the file's identity.
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

// An index just built, opened with the code page it was built with, is accepted.
TEST(IndexRejection, AFreshIndexIsUsed) { EXPECT_EQ(rejectionOf(IndexedGlossary(plainBytes())), R::None); }

// One change made to the glossary or its index after building, and the reason the next open must
// give.
struct GlossaryChange {
    const char* name;
    std::function<void(const IndexedGlossary&)> change;
    R expected;
};

TEST(IndexRejection, AChangedGlossaryIsStale) {
    const GlossaryChange changes[] = {
        {"a byte longer",
         [](const IndexedGlossary& g) {
             const timespec t = modificationTime(g.glossaryPath);
             // One byte longer with the old time put back, so only the size differs.
             rewriteInPlace(g.glossaryPath, test::readBytes(g.glossaryPath) + "x");
             setModificationTime(g.glossaryPath, t);
         },
         R::GlossaryChanged},
        {"touched", [](const IndexedGlossary& g) { setModificationTime(g.glossaryPath, timespec{1000000000, 5}); },
         R::GlossaryChanged},
        {"same size and time, other bytes",
         [](const IndexedGlossary& g) {
             const timespec t = modificationTime(g.glossaryPath);
             std::string bytes = test::readBytes(g.glossaryPath);
             // One bit flipped with size, time and inode all kept, so the open can only notice it
             // by reading the glossary's bytes.
             bytes[bytes.size() / 2] ^= 1;
             rewriteInPlace(g.glossaryPath, bytes);
             setModificationTime(g.glossaryPath, t);
         },
         R::GlossaryChanged},
        {"replaced by a copy of itself",
         [](const IndexedGlossary& g) {
             // The old file stays under another name, so the new one cannot reuse its inode.
             const std::string bytes = test::readBytes(g.glossaryPath);
             // Keeping the old file under another name holds its inode, so the copy gets a new
             // one; the bytes match but the file is another, hence OtherFile rather than
             // GlossaryChanged.
             ASSERT_EQ(::rename(g.glossaryPath.c_str(), g.dir.file("old").c_str()), 0);
             test::writeBytes(g.glossaryPath, bytes);
         },
         R::OtherFile},
        {"removed", [](const IndexedGlossary& g) { ::unlink(g.glossaryPath.c_str()); }, R::GlossaryUnreadable},
        {"index removed", [](const IndexedGlossary& g) { ::unlink(g.indexPath.c_str()); }, R::Missing},
    };
    for (const GlossaryChange& c : changes) {
        SCOPED_TRACE(c.name);
        // A fresh glossary and index for each change, so no change carries over into the next
        // case.
        IndexedGlossary g(plainBytes());
        c.change(g);
        // The second rejectionOf only builds the failure message, naming the reason actually
        // given.
        EXPECT_EQ(rejectionOf(g), c.expected) << describe(rejectionOf(g));
    }
}

TEST(IndexRejection, AnIndexOfAnotherGlossary) {
    IndexedGlossary a(plainBytes());
    IndexedGlossary b(plainBytes());
    // Both glossaries have the same bytes, yet a's index on b is refused: the index records which
    // file it belongs to, not only its content.
    test::writeBytes(b.indexPath, test::readBytes(a.indexPath));
    EXPECT_EQ(rejectionOf(b), R::OtherFile);
}

TEST(IndexRejection, AnotherCodePageForACodePageTextOnly) {
    const auto latin1 = CodePage::byName("iso-8859-1");
    // A code-page text read with latin1 would decode differently, so its index is refused.
    EXPECT_EQ(rejectionOf(IndexedGlossary(plainBytes()), *latin1), R::OtherCodePage);
    // A UTF-16 glossary, marked by its byte-order mark, reads the same whatever the code page, so
    // the same open is accepted.
    EXPECT_EQ(rejectionOf(IndexedGlossary(test::utf16Bytes(kText)), *latin1), R::None);
}

TEST(IndexRejection, TruncatedAtEveryLength) {
    IndexedGlossary g(plainBytes());
    const std::string whole = test::readBytes(g.indexPath);
    for (std::size_t length = 0; length < whole.size(); ++length) {
        test::writeBytes(g.indexPath, whole.substr(0, length));
        // Prefixes shorter than 8 bytes cannot hold the leading bytes the open checks first, so
        // they are not an index at all; any longer prefix, up to one byte short, is Truncated.
        EXPECT_EQ(rejectionOf(g), length < 8 ? R::NotAnIndex : R::Truncated) << length;
    }
    // One byte too many is refused as well, so the open wants the exact length, not merely enough
    // bytes.
    test::writeBytes(g.indexPath, whole + '\0');
    EXPECT_EQ(rejectionOf(g), R::Damaged);
}

TEST(IndexRejection, EveryBitFlippedInTheHeaderOrItsStrings) {
    // Everything before the table is checked when the index is opened; the
    // table and its blocks' digests are checked as lookups read them
    // (glossary_index_damage_test.cpp).
    IndexedGlossary g(plainBytes());
    const std::string whole = test::readBytes(g.indexPath);
    GlossaryIndexHeader header;
    std::size_t strings = 0;
    // Decoding the fixed header only to learn where the table starts; every byte before it is then
    // flipped.
    ASSERT_EQ(decodeFixedHeader(whole, whole.size(), header, strings), R::None);
    const std::size_t end = static_cast<std::size_t>(header.tableOffset());
    // Each of the 8 bits of each byte before the table, one at a time on a copy of the whole
    // index.
    for (std::size_t at = 0; at < end; ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string flipped = whole;
            flipped[at] = static_cast<char>(flipped[at] ^ (1 << bit));
            test::writeBytes(g.indexPath, flipped);
            const R rejected = rejectionOf(g);
            EXPECT_NE(rejected, R::None) << "byte " << at << " bit " << bit;
            // Bytes 0 to 7 are the leading bytes and 8 to 11 the version; past them the reason is
            // left open, since a checksum or a field check may refuse the file first.
            if (at < 8) {
                EXPECT_EQ(rejected, R::NotAnIndex);
            } else if (at < 12) {
                EXPECT_EQ(rejected, R::OtherVersion);
            }
        }
    }
}

TEST(IndexRejection, ResealedWrongCountsAreStillRejected) {
    // A checksum made to match does not make wrong counts or offsets pass.
    IndexedGlossary g(plainBytes());
    const std::string whole = test::readBytes(g.indexPath);
    struct Edit {
        const char* name;
        std::size_t at;
        std::uint32_t value;
        R expected;
    };
    const Edit edits[] = {
        {"another version", 8, 2 + kGlossaryIndexVersion, R::OtherVersion},
        {"the last version", 8, kGlossaryIndexVersion - 1, R::OtherVersion},
        {"interval 0", 64, 0, R::Damaged},
        {"another interval, same states", 64, 8192, R::None},  // still one state for a short glossary
        {"another state size", 68, 281, R::Damaged},
        {"slot count not a power of two", 72, 6, R::Damaged},
        {"slot count too large for the entries", 72, 16, R::Damaged},
        {"entry count too small for the slots", 76, 2, R::Damaged},
        {"entry count too large for the slots", 76, 6, R::Damaged},
        {"state count", 80, 2, R::Damaged},
        {"tag too long", 96, 8, R::Damaged},
        {"other slots per block", 100, kIndexSlotsPerBlock / 2, R::Damaged},
        {"table offset", 104, 8, R::Damaged},
        {"block digests offset", 112, 8, R::Damaged},
        {"states offset", 120, 8, R::Damaged},
        {"a reserved word", 136, 1, R::Damaged},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        std::string bytes = whole;
        // Writes value little-endian over four bytes at e.at; 6 becomes 06 00 00 00.
        for (int i = 0; i < 4; ++i) bytes[e.at + i] = static_cast<char>(e.value >> (8 * i));
        // Resealing makes the checksum match the edited bytes, so only the field checks themselves
        // can refuse them.
        resealIndex(bytes);
        test::writeBytes(g.indexPath, bytes);
        EXPECT_EQ(rejectionOf(g), e.expected) << describe(rejectionOf(g));
    }
}

TEST(IndexRejection, ATableOfNoSlotsIsRejected) {
    // More entries than a table of 32-bit slot numbers can hold, no slots,
    // and every offset and the file's size made to agree with that.
    IndexedGlossary g(plainBytes());
    const std::string whole = test::readBytes(g.indexPath);
    GlossaryIndexHeader header;
    std::size_t strings = 0;
    ASSERT_EQ(decodeFixedHeader(whole, whole.size(), header, strings), R::None);
    auto put = [](std::string& bytes, std::size_t at, std::uint64_t value, int size) {
        for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
    };
    const std::uint64_t table = header.tableOffset();
    // Drops the table and the block digests, the bytes from the table offset up to the states,
    // keeping the header before them and the states after.
    std::string bytes = whole.substr(0, table) + whole.substr(header.statesOffset());
    put(bytes, 72, 0, 4);             // slots
    put(bytes, 76, 0xF0000000u, 4);  // entries
    put(bytes, 112, table, 8);        // digests
    put(bytes, 120, table, 8);        // states
    // The file's size is recorded here too, so the shortened file still agrees with its header.
    put(bytes, 128, bytes.size(), 8);
    resealIndex(bytes);
    test::writeBytes(g.indexPath, bytes);
    // With no slots, a probe mask of slotCount - 1, as in homeSlot and the loop below, would be
    // all ones, so this must be refused even though every offset agrees.
    EXPECT_EQ(rejectionOf(g), R::Damaged);
}

TEST(IndexRejection, NotAnIndexAtAll) {
    IndexedGlossary g(plainBytes());
    // The empty file and a seven-byte one are shorter than the leading bytes; the other two are
    // long enough but do not begin with them.
    for (const char* bytes : {"", "QVGLIDX", "PK\x03\x04 a zip file, not an index", "QVGLIDY\n0000"}) {
        test::writeBytes(g.indexPath, bytes);
        EXPECT_EQ(rejectionOf(g), R::NotAnIndex) << bytes;
    }
    // The enciphered glossary itself, put where the index should be, is likewise not an index.
    test::writeBytes(g.indexPath, test::readBytes(g.glossaryPath));
    EXPECT_EQ(rejectionOf(g), R::NotAnIndex);
}

TEST(IndexStaleWhileOpen, AGlossaryRewrittenInPlaceIsFoundOutByTheHeadwordCheck) {
    struct Rewrite {
        const char* name;
        std::u16string text;
    };
    const Rewrite rewrites[] = {
        {"entries moved", u"English-German, longer|ENGLISH%house|Haus|n|%tree|Baum|n|%street|Stra\u00dfe|n|%"},
        {"other headwords", u"English-German|ENGLISH%mouse|Maus|n|%free|frei|n|%sheets|Bl\u00e4tter|n|%"},
        {"cut short", u"English"},
    };
    for (const Rewrite& r : rewrites) {
        SCOPED_TRACE(r.name);
        IndexedGlossary g(plainBytes());
        // Opened before the rewrite, so every check made at open passes and only the lookups can
        // find out.
        const auto index = g.open();
        // An entry answer is its text from after its opening "%" up to the next "%", so a lookup
        // works before the rewrite.
        EXPECT_EQ(test::indexAnswer(*index, u"tree"), "entry:tree|Baum|n|");
        // Enciphered with the same keystream so the new text deciphers, and written in place so
        // the inode stays the same.
        rewriteInPlace(g.glossaryPath, g.keystream->apply(CodePage::windows1252().narrow(r.text)));
        const std::string answers[] = {test::indexAnswer(*index, u"house"), test::indexAnswer(*index, u"tree"),
                                       test::indexAnswer(*index, u"street")};
        // At least one lookup must notice; the others may answer from the new text first, but
        // never with an error or "full text".
        EXPECT_TRUE(std::find(std::begin(answers), std::end(answers), "stale") != std::end(answers));
        for (const std::string& a : answers) EXPECT_TRUE(a == "stale" || a == "none" || a.starts_with("entry:")) << a;
        // Once noticed, the staleness is kept by the opened glossary, not only reported by the one
        // lookup that found it.
        EXPECT_TRUE(index->stale());
        // Once stale, every answer says so: the caller rebuilds.
        EXPECT_EQ(test::indexAnswer(*index, u"house"), "stale");
    }
}

TEST(IndexStaleWhileOpen, ASlotThatPointsIntoAnEntryIsNeverAnswered) {
    // A slot for the empty headword made to start at the "|" inside house's
    // fields: the text there reads as the headword "" up to "|", but no "%"
    // stands before it, so it is no entry.
    IndexedGlossary g(plainBytes());
    std::string bytes = test::readBytes(g.indexPath);
    GlossaryIndexHeader header;
    std::size_t strings = 0;
    ASSERT_EQ(decodeFixedHeader(bytes, bytes.size(), header, strings), R::None);
    const std::size_t table = static_cast<std::size_t>(header.tableOffset());
    const std::uint32_t hash = GlossaryBody::headwordHash(u"");
    // The first "|n|" lies inside house's entry, so the forged slot starts inside that entry, not
    // at a "%".
    const auto inside = static_cast<std::uint32_t>(kText.find(u"|n|"));
    const auto close = static_cast<std::uint32_t>(kText.find(u'%', inside));
    // Linear probing as the index does it: start at the hash masked by slotCount - 1 and step
    // forward one slot, wrapping through the mask, to the first empty slot, which a lookup of ""
    // reaches before finding it empty.
    std::size_t s = hash & (header.slotCount - 1);
    while (!decodeSlot(bytes.data() + table + s * kIndexSlotBytes).empty()) s = (s + 1) & (header.slotCount - 1);
    std::string slot;
    appendSlot(slot, IndexSlot{hash, inside, close});
    bytes.replace(table + s * kIndexSlotBytes, kIndexSlotBytes, slot);
    // Only the count's low byte is written, which is enough while the count is this small; the
    // count must match the occupied slots or the open refuses the index.
    bytes[76] = static_cast<char>(header.entryCount + 1);
    resealIndex(bytes);
    test::writeBytes(g.indexPath, bytes);
    const auto index = g.open();
    EXPECT_EQ(test::indexAnswer(*index, u""), "stale");
}

TEST(IndexStaleWhileOpen, AStateThatFailsItsSealIsTheCiphersError) {
    IndexedGlossary g(plainBytes());
    std::string bytes = test::readBytes(g.indexPath);
    // Not resealed: the open still succeeds because states are checked only when a lookup reads
    // them.
    bytes[bytes.size() - 30] ^= 1;  // inside the one sealed state
    test::writeBytes(g.indexPath, bytes);
    const auto index = g.open();
    EXPECT_EQ(test::indexAnswer(*index, u"tree"), "error " + std::to_string(err::ObjectDefined));
}

TEST(IndexBuilding, RefusesABodyThatIsNotTheFilesText) {
    test::TempDir dir;
    auto keystream = test::glossaryKeystream();
    const std::string path = dir.file("g.glossary");
    test::writeBytes(path, keystream->apply(plainBytes()));
    // A body that was never made indexed by GlossaryText::indexed.
    const GlossaryBody notIndexed = GlossaryBody::fromDeciphered(CodePage::windows1252().widen(plainBytes()),
                                                           CodePage::windows1252());
    // The first 30 bytes, so the body is not the text the file holds.
    const GlossaryText shorter = test::loadedText(plainBytes().substr(0, 30), CodePage::windows1252());
    // No "|" before the first "%", so there is no title.
    const GlossaryText untitled = test::loadedText("no bar%a", CodePage::windows1252());
    for (const GlossaryBody* body : {&notIndexed, &shorter.body(), &untitled.body()}) {
        try {
            buildGlossaryIndex(path, *body, *keystream, CodePage::windows1252(), dir.file("g.qvindex"));
            ADD_FAILURE() << "built";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), err::InvalidCall);
        }
        // A refused build must leave no index file behind, not even part of one.
        EXPECT_FALSE(fileExists(dir.file("g.qvindex")));
    }
}

TEST(IndexPath, CacheFolderFromTheEnvironment) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // An absolute XDG_CACHE_HOME is used, with trailing slashes reduced to one; a relative or
    // empty one falls back to HOME's .cache; a relative HOME gives "", no folder.
    const Case cases[] = {
        {"/x/cache", "/home/u", "/x/cache/Quorvane/"},
        {"/x/cache//", "/home/u", "/x/cache/Quorvane/"},
        {"relative", "/home/u/", "/home/u/.cache/Quorvane/"},
        {nullptr, "/home/u", "/home/u/.cache/Quorvane/"},
        {"", "/", "/.cache/Quorvane/"},
        {nullptr, "relative", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(glossaryIndexFolderFrom(c.xdg, c.home), c.expected) << c.expected;
}

TEST(IndexPath, NamedAfterTheGlossaryAndItsAbsolutePathAndMadeOnBuilding) {
    test::TempDir cache;
    ASSERT_EQ(::setenv("XDG_CACHE_HOME", cache.bare().c_str(), 1), 0);
    const std::string a = glossaryIndexPath("/data/one/english.glossary");
    const std::string b = glossaryIndexPath("/data/two/english.glossary");
    EXPECT_NE(a, b);
    // Paths that differ only by "." and ".." give the same name, so the path is normalized before
    // it enters the name.
    EXPECT_EQ(a, glossaryIndexPath("/data/one/../one/./english.glossary"));
    const std::string prefix = cache.path() + "Quorvane/english.glossary-";
    EXPECT_TRUE(a.starts_with(prefix)) << a;
    // Exactly 16 characters between the glossary's name and ".qvindex", and they differ between
    // the two folders above.
    EXPECT_EQ(a.size(), prefix.size() + 16 + std::string(".qvindex").size());
    EXPECT_TRUE(a.ends_with(".qvindex"));

    IndexedGlossary g(plainBytes());
    const std::string expected = glossaryIndexPath(g.glossaryPath);
    // With no index path given, the build writes to glossaryIndexPath's path and makes the folder.
    const std::string built = buildGlossaryIndex(g.glossaryPath, g.text.body(), *g.keystream, CodePage::windows1252());
    ::unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(built, expected);
    struct stat st{};
    ASSERT_EQ(::stat((cache.path() + "Quorvane").c_str(), &st), 0);
    // The folder is made readable only by its owner.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    IndexRejection rejected;
    EXPECT_NE(OpenedGlossary::open(g.glossaryPath, built, g.keystream, CodePage::windows1252(), rejected), nullptr);
}

TEST(Digest64, TheSameWhateverTheBytesAreSplitInto) {
    std::string bytes;
    // 37 is odd, so i * 37 + 11 takes distinct values modulo 256 and all 200 bytes differ.
    for (int i = 0; i < 200; ++i) bytes += static_cast<char>(i * 37 + 11);
    for (std::size_t length : {0u, 1u, 7u, 8u, 31u, 32u, 33u, 64u, 100u, 200u}) {
        const std::string_view whole = std::string_view(bytes).substr(0, length);
        // Splits include 0 and, where length is a multiple of 3, length itself, so an empty first
        // or second piece must also change nothing.
        for (std::size_t split = 0; split <= length; split += 3) {
            Digest64 d(5);
            d.add(whole.substr(0, split));
            d.add(whole.substr(split));
            EXPECT_EQ(d.value(), digest64(whole, 5)) << length << "/" << split;
        }
        if (length == 0) continue;
        std::string flipped(whole);
        flipped[length / 2] ^= 0x10;
        // Flipping one bit, or changing the seed from 5 to 6, must change the digest at every
        // length tried.
        EXPECT_NE(digest64(flipped, 5), digest64(whole, 5)) << length;
        EXPECT_NE(digest64(whole, 6), digest64(whole, 5)) << length;
    }
}

}  // namespace
}  // namespace qv
