// The readers' building blocks: dictzip random access, dictd numbers and
// StarDict article parts.
#include <gtest/gtest.h>

#include "convert/compressed_file.h"
#include "convert/convert_error.h"
#include "convert/dictd_reader.h"
#include "convert/stardict_reader.h"
#include "dictionary_fixtures.h"

namespace qv::convert {
namespace {

std::string sampleText() {
    // 300 short lines, several kilobytes, enough to fill many 64-byte dictzip chunks.
    std::string text;
    for (int i = 0; i < 300; ++i) text += "line " + std::to_string(i) + " of the articles\n";
    return text;
}

TEST(Dictzip, RangesAcrossChunkBoundariesReadAsInTheText) {
    const std::string text = sampleText();
    DictzipFile file(test::dictzipBytes(text, 64), "t.dict.dz");
    ASSERT_TRUE(file.hasChunkTable());
    // With 64-byte chunks, {60,10} crosses the first boundary, {63,1} is the last byte of chunk 1
    // and {64,64} is exactly chunk 2. {100,700} spans about a dozen chunks, the tail range ends on
    // the last byte, and {500,0} is empty.
    const std::pair<std::uint64_t, std::uint64_t> ranges[] = {{0, 10}, {60, 10}, {63, 1}, {64, 64}, {100, 700},
                                                              {text.size() - 5, 5}, {500, 0}};
    for (const auto& [offset, size] : ranges) EXPECT_EQ(file.read(offset, size), text.substr(offset, size)) << offset;
    EXPECT_EQ(file.readAll(), text);
    // Starting two bytes before the end and asking for five runs past the text, which throws
    // instead of returning a short string.
    EXPECT_THROW(file.read(text.size() - 2, 5), ConvertError);
}

TEST(Dictzip, ThePrefixOfAFileServesTheChunksItHolds) {
    const std::string text = sampleText();
    const std::string whole = test::dictzipBytes(text, 64);
    // Only half the compressed bytes are given, with true as the third argument: ranges in the
    // chunks present read normally, and one near the end throws.
    DictzipFile prefix(whole.substr(0, whole.size() / 2), "t.dict.dz", true);
    EXPECT_EQ(prefix.read(10, 100), text.substr(10, 100));
    EXPECT_THROW(prefix.read(text.size() - 10, 10), ConvertError);
}

TEST(Dictzip, PlainGzipWithoutChunkTableIsReadWhole) {
    const std::string text = sampleText();
    DictzipFile file(test::gzipBytes(text), "t.dict.dz");
    EXPECT_FALSE(file.hasChunkTable());
    // Without a chunk table the whole text is inflated, and reads still work at any offset.
    EXPECT_EQ(file.read(1000, 50), text.substr(1000, 50));
}

TEST(Dictzip, TruncatedOrForeignFilesAreRefusedWithTheirName) {
    const std::string whole = test::dictzipBytes(sampleText(), 64);
    // The refusal may come from the constructor or from the first read; either way the message
    // carries the file name.
    try {
        DictzipFile file(whole.substr(0, whole.size() / 2), "half.dict.dz");
        file.read(0, 10);
        FAIL() << "a chunk table running past the end was accepted";
    } catch (const ConvertError& e) {
        EXPECT_NE(std::string(e.what()).find("half.dict.dz"), std::string::npos) << e.what();
    }
    EXPECT_THROW(DictzipFile("plain text, not gzip at all", "x.dz"), ConvertError);
    EXPECT_THROW(gunzip(test::gzipBytes(sampleText()).substr(0, 200), "cut.gz"), ConvertError);
}

TEST(DictdNumbers, Base64DigitsMostSignificantFirst) {
    const struct {
        const char* digits;
        std::optional<std::uint64_t> value;
    } cases[] = {{"A", 0}, {"B", 1}, {"/", 63}, {"BA", 64}, {"FVrr", 5 * 262144 + 21 * 4096 + 43 * 64 + 43},
                 {"", std::nullopt}, {"A-", std::nullopt}, {"AB C", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(decodeDictdNumber(c.digits), c.value) << c.digits;
    // The fixture's encoder gives back the same digits, so both directions agree.
    EXPECT_EQ(test::dictdNumber(5 * 262144 + 21 * 4096 + 43 * 64 + 43), "FVrr");
}

TEST(DictdNumbers, MetadataHeadwordsInBothSpellings) {
    // The hyphens in the metadata headword are optional; a word that only starts with 00 is not
    // metadata.
    EXPECT_EQ(dictdMetadataName("00-database-short"), "short");
    EXPECT_EQ(dictdMetadataName("00databaseshort"), "short");
    EXPECT_EQ(dictdMetadataName("00 gauge"), "");
    EXPECT_EQ(dictdMetadataName("book"), "");
}

TEST(StarDictParts, SameTypeSequenceAndTypedParts) {
    using Parts = std::vector<std::pair<char, std::string_view>>;
    // With sametypesequence "tm", the first part ends at its NUL and the last part, m, takes the
    // rest without one: 3 + 1 + 6 = 10 bytes.
    EXPECT_EQ(starDictParts(std::string_view("bUk\0a book", 10), "tm"), (Parts{{'t', "bUk"}, {'m', "a book"}}));
    EXPECT_EQ(starDictParts("only text", "m"), (Parts{{'m', "only text"}}));
    // Without a sequence, each part starts with its type letter: t and h end at a NUL, while W
    // gives a four-byte big-endian size of 3 before "abc".
    const std::string typed = std::string("t/x/\0", 5) + "W" + std::string("\0\0\0\3", 4) + "abc" + "hsome <b>html</b>" +
                              std::string("\0", 1);
    EXPECT_EQ(starDictParts(typed, ""), (Parts{{'t', "/x/"}, {'W', "abc"}, {'h', "some <b>html</b>"}}));
    // A binary part whose size runs past the article ends the parts there.
    EXPECT_EQ(starDictParts(std::string("m1\0W\0\0\0\x09" "ab", 10), ""), (Parts{{'m', "1"}}));
}

}  // namespace
}  // namespace qv::convert
