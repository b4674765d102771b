// An index must answer every key exactly as the lookup of the whole
// deciphered text does (GlossaryText::findEntry, then the closing "%"): for
// every headword of a glossary, in other letter cases, and for misses; and
// hand the keys it cannot answer ("%" or "|" in them) back to the text.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "cipher/rc4.h"
#include "common/casefold.h"
#include "convert/convert_dictionary.h"
#include "glossary_index_fixture.h"
#include "tools/glossary_file.h"
#include "tools/glossary_source.h"

namespace qv {
namespace {

using test::IndexedGlossary;
using test::keysFor;

void expectSameAnswers(const IndexedGlossary& g, const std::u16string& plain) {
    const auto index = g.open();
    std::size_t entries = 0;
    for (const std::u16string& key : keysFor(plain)) {
        const std::string expected = test::wholeTextAnswer(g.text, key);
        entries += expected.starts_with("entry:");
        EXPECT_EQ(test::indexAnswer(*index, key), expected) << "key " << toUtf8(key);
    }
    EXPECT_GT(entries, 0u);
    EXPECT_FALSE(index->stale());
}

struct GlossaryCase {
    const char* name;
    std::u16string text;  // the plain text (UTF-16 ones without their byte-order mark)
    bool utf16;
};

void PrintTo(const GlossaryCase& c, std::ostream* out) { *out << c.name; }

const GlossaryCase kCases[] = {
    {"equal headwords in other cases: the first is found",
     u"English-German|ENGLISH%house|Haus|n|%House|Geb\u00e4ude|n|x%HOUSE|H|||%tree|Baum|||%", false},
    {"a headword in the title area", u"Eng%lish-German|ENGLISH%a|b|c|d%lish|late|||%", false},
    {"an unclosed last entry", u"T|ENGLISH%a|1|2|3%b|4|5|6", false},
    {"an empty headword and fields", u"T|X%|empty|||%k||||%", false},
    {"letters beyond ASCII that fold in the code page", u"T|GERMAN%\u00c4PFEL|apples|||%\u00e4pfel|no|||%\u0152UF|x|||%", false},
    {"UTF-16: letters above U+00FF, equal in other cases",
     u"\u0420\u0443\u0441-De|RUSSIAN%\u0434\u043e\u043c|Haus|||%\u0414\u041e\u041c|nein|||%\u03a3\u03bf\u03c6\u03af\u03b1|"
     u"Sophia|||%\u01c5emal|x|||%\u2192|arrow|||%",
     true},
    {"UTF-16: an unclosed last entry", u"T|ENGLISH%a|1|2|3%\u0436|4|5|6", true},
    {"UTF-16: a headword in the title area", u"\u0416%\u0436|title|ENGLISH%\u0436|second|||%", true},
};

class IndexAnswers : public testing::TestWithParam<GlossaryCase> {};

TEST_P(IndexAnswers, EqualTheWholeTextsForEveryHeadwordAndMiss) {
    const GlossaryCase& c = GetParam();
    const std::string plain = c.utf16 ? test::utf16Bytes(c.text) : CodePage::windows1252().narrow(c.text);
    for (const std::uint32_t interval : {1u, 7u, 4096u}) {
        SCOPED_TRACE("interval " + std::to_string(interval));
        IndexedGlossary g(plain, CodePage::windows1252(), interval);
        expectSameAnswers(g, c.text);
    }
}

INSTANTIATE_TEST_SUITE_P(Glossaries, IndexAnswers, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<GlossaryCase>& info) {
                             return "case" + std::to_string(info.index);
                         });

TEST(IndexAnswersDetail, AUtf16TextOfAnOddNumberOfBytes) {
    // The odd last byte is a character of its own, inside an unclosed entry.
    const std::u16string text = u"T|X%a|1|||%\u0436b|2|";
    for (const char* last : {"q", "%"}) {
        IndexedGlossary g(test::utf16Bytes(text) + last);
        expectSameAnswers(g, text + fromUtf8(last));
    }
}

TEST(IndexAnswersDetail, TitleAndTagAreTheLoadersAndNoOtherPlainTextIsStored) {
    const std::u16string text = u"Deutsch-English|GERMAN language%geheimwort|secretvalue|||%";
    IndexedGlossary g(CodePage::windows1252().narrow(text));
    const auto index = g.open();
    EXPECT_EQ(index->title(), u"Deutsch-English");
    EXPECT_EQ(index->languageTag(), u"GERMAN ");
    const std::string bytes = test::readBytes(g.indexPath);
    EXPECT_EQ(bytes.find("geheimwort"), std::string::npos);
    EXPECT_EQ(bytes.find("secretvalue"), std::string::npos);
}

TEST(IndexAnswersDetail, KeysWithEntryOrFieldMarksAreLeftToTheWholeText) {
    IndexedGlossary g(CodePage::windows1252().narrow(u"T|X%a|b|c|d%b|e|f|g%"));
    const auto index = g.open();
    for (const char16_t* key : {u"a|b", u"%b", u"d%b", u"|"}) {
        EXPECT_FALSE(OpenedGlossary::answers(key));
        EXPECT_EQ(test::indexAnswer(*index, key), "full text") << toUtf8(key);
    }
    EXPECT_FALSE(index->stale());
}

TEST(IndexAnswersDetail, ALookupDeciphersOnlyTheEntryFromTheNearestState) {
    // 2,000 entries over about 60 KiB: one lookup reads its entry's bytes,
    // deciphered from the state sealed at most one interval before them.
    std::u16string text = u"T|ENGLISH";
    for (int i = 0; i < 2000; ++i) text += u"%word" + fromUtf8(std::to_string(i)) + u"|meaning of it|||";
    text += u"%";
    IndexedGlossary g(CodePage::windows1252().narrow(text), CodePage::windows1252(), 256);
    const auto index = g.open();
    g.keystream->bytesDeciphered = 0;
    g.keystream->bytesSkipped = 0;
    EXPECT_EQ(test::indexAnswer(*index, u"WORD1234"), "entry:word1234|meaning of it|||");
    EXPECT_LT(g.keystream->bytesSkipped, 256u);
    EXPECT_EQ(g.keystream->bytesDeciphered, std::u16string(u"%word1234|meaning of it|||%").size());
}

TEST(IndexAnswersDetail, TheStandInKeystreamIsTheCiphersRc4) {
    const auto key = kestrune::rc4KeyFor(fromAscii(kestrune::kBuiltInKeyText), CodePage::windows1252());
    kestrune::Rc4 rc4(std::string_view(reinterpret_cast<const char*>(key.data()), key.size()));
    std::string expected(5000, '\0');
    rc4.apply(expected.data(), expected.size());
    EXPECT_EQ(test::glossaryKeystream()->apply(std::string(5000, '\0')), expected);
    // And deciphering from any sealed state continues that keystream.
    auto keystream = test::glossaryKeystream();
    const std::string states = keystream->sealedStates(100, 5000);
    ASSERT_EQ(states.size(), 50 * Keystream::kSealedStateSize);
    for (const std::uint64_t offset : {0u, 99u, 100u, 2345u, 4990u}) {
        const std::uint64_t record = offset / 100;
        std::string bytes(10, '\0');
        keystream->decipherAt(std::string_view(states).substr(record * Keystream::kSealedStateSize,
                                                              Keystream::kSealedStateSize),
                              record * 100, offset, bytes.data(), bytes.size());
        EXPECT_EQ(bytes, expected.substr(offset, 10)) << offset;
    }
}

// Many entries in random letter case, repeats and near-repeats, over several
// intervals: every headword and miss as the whole text answers it.
TEST(IndexAnswersDetail, GeneratedGlossariesOfThousandsOfEntries) {
    for (const bool utf16 : {false, true}) {
        std::mt19937 random(utf16 ? 7 : 11);
        const std::u16string letters = utf16 ? u"abcAB\u00e9\u00c9\u0436\u0416\u03c3\u03a3" : u"abcABC\u00e9\u00c9";
        std::u16string text = u"Generated|ENGLISH";
        for (int i = 0; i < 3000; ++i) {
            std::u16string headword;
            const int length = 1 + static_cast<int>(random() % 4);
            for (int k = 0; k < length; ++k) headword += letters[random() % letters.size()];
            text += u"%" + headword + u"|m" + fromUtf8(std::to_string(i)) + u"|n|";
        }
        if (random() % 2) text += u"%";
        SCOPED_TRACE(utf16 ? "UTF-16" : "code page");
        IndexedGlossary g(utf16 ? test::utf16Bytes(text) : CodePage::windows1252().narrow(text),
                          CodePage::windows1252(), 512);
        expectSameAnswers(g, text);
    }
}

// Probes that start near a block's end read the next block too, and probes
// that run past the table's last slot go on at its first: every headword and
// miss answered as the text answers it.
TEST(IndexAnswersDetail, ProbesRunIntoTheNextBlockAndWrapRoundTheTable) {
    const test::CrowdedGlossary crowded = test::crowdedGlossary();
    IndexedGlossary g(CodePage::windows1252().narrow(crowded.text));
    const std::string bytes = test::readBytes(g.indexPath);
    GlossaryIndexHeader header;
    std::size_t strings = 0;
    ASSERT_EQ(decodeFixedHeader(bytes, bytes.size(), header, strings), IndexRejection::None);
    ASSERT_EQ(header.slotCount, test::CrowdedGlossary::kSlots);
    ASSERT_EQ(header.blockCount(), 4u);
    // The table is crowded as meant: a probe from the table's end holds one
    // of its first slots, one from the first block's end one of the second's.
    auto holdsProbeFrom = [&](std::uint64_t from, std::uint64_t to, std::uint64_t homeFrom, std::uint64_t homeTo) {
        for (std::uint64_t s = from; s < to; ++s) {
            const IndexSlot slot = decodeSlot(bytes.data() + header.tableOffset() + s * kIndexSlotBytes);
            const std::uint64_t home = slot.hash & (header.slotCount - 1);
            if (!slot.empty() && home >= homeFrom && home < homeTo) return true;
        }
        return false;
    };
    EXPECT_TRUE(holdsProbeFrom(0, 16, header.slotCount - 6, header.slotCount));
    EXPECT_TRUE(holdsProbeFrom(64, 80, 56, 64));
    expectSameAnswers(g, crowded.text);
    const auto index = g.open();
    for (const std::u16string& miss : crowded.misses) EXPECT_EQ(test::indexAnswer(*index, miss), "none");
    EXPECT_FALSE(index->stale());
}

// The sample dictionary of the project and, where it is installed, a real
// dictd dictionary converted as the glossary manager converts it.
TEST(IndexAnswersDetail, TheSampleGlossary) {
    const std::string source = test::readBytes(std::string(QUORVANE_SOURCE_DIR) + "/data/glossaries/english-german.txt");
    ASSERT_FALSE(source.empty());
    const std::u16string text = tools::composePlainText(tools::parseGlossarySource(source));
    IndexedGlossary g(tools::encodePlainText(text, tools::PlainEncoding::CodePage, CodePage::windows1252()));
    expectSameAnswers(g, text);
}

TEST(IndexAnswersDetail, AConvertedDictdDictionary) {
    const std::string dictionary = "/usr/share/dictd/devil.index";
    if (!std::filesystem::exists(dictionary)) GTEST_SKIP() << dictionary << " is not installed";
    convert::ConvertOptions options;
    options.codePage = &CodePage::windows1252();
    const convert::ConvertedGlossary converted = convert::convertToGlossary(dictionary, options);
    const std::string plain = tools::decipherGlossary(converted.fileBytes);
    IndexedGlossary g(plain);
    expectSameAnswers(g, tools::decodePlainText(plain, CodePage::windows1252()));
}

}  // namespace
}  // namespace qv
