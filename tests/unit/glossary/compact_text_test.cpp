// UTF-16 glossary text held one byte a character where it can be: every
// observable answer must equal the plain 16-bit reading of the same text.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "common/casefold.h"
#include "common/codepage.h"
#include "common/text.h"
#include "main/glossary/glossary_text.h"

namespace qv {
namespace {

struct CompactCase {
    const char* name;
    std::u16string text;
    double maxBytesPerChar;  // of the held text, index excluded
};

std::u16string repeat(std::u16string_view part, int times) {
    std::u16string out;
    for (int i = 0; i < times; ++i) out += part;
    return out;
}

class CompactText : public testing::TestWithParam<CompactCase> {};

TEST_P(CompactText, AnswersAsThe16BitText) {
    const std::u16string& plain = GetParam().text;
    const GlossaryText text = GlossaryText::fromUtf16(plain);
    EXPECT_TRUE(text.isUtf16());
    ASSERT_EQ(text.size(), plain.size());
    EXPECT_EQ(text.toString(), plain);
    for (std::size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(text.at(i), plain[i]) << i;
    for (std::size_t pos : {std::size_t(0), std::size_t(1), plain.size() / 3, plain.size() - 3})
        EXPECT_EQ(text.substr(pos, 40), plain.substr(pos, 40)) << pos;

    std::set<char16_t> chars(plain.begin(), plain.end());
    chars.insert(u'\u4E01');  // absent
    for (char16_t c : chars)
        for (std::size_t from : {std::size_t(0), std::size_t(5), plain.size() / 2})
            ASSERT_EQ(text.find(c, from), plain.find(c, from)) << int(c) << " from " << from;

    // Every headword is found where a plain scan of the folded text finds it.
    const std::u16string folded = foldCase(plain);
    for (std::size_t p = plain.find(u'%'); p != std::u16string::npos; p = plain.find(u'%', p + 1)) {
        const std::size_t bar = plain.find(u'|', p);
        if (bar == std::u16string::npos) break;
        const std::u16string key = plain.substr(p + 1, bar - p - 1);
        if (key.find(u'%') != std::u16string::npos) continue;
        ASSERT_EQ(text.findEntry(toUpper(key)), folded.find(u"%" + foldCase(key) + u"|")) << toUtf8(key);
    }
    EXPECT_EQ(text.findEntry(u"nowhere"), GlossaryText::npos);

    // The index takes at most 32 bytes an entry, its tables 2 KiB.
    const auto entries = static_cast<double>(std::count(plain.begin(), plain.end(), u'%'));
    EXPECT_LE(static_cast<double>(text.memoryBytes()),
              GetParam().maxBytesPerChar * static_cast<double>(plain.size()) + 32 * entries + 2048);
}

const std::u16string kLatin = u"\uFEFFEnglish-German|ENGLISH" + repeat(u"%Book|Buch|noun|%caf\u00E9|Caf\u00E9||", 200) + u"%";
const std::u16string kSparse =
    u"\uFEFFT|ENGLISH" + repeat(u"%ship|Schiff|[\u0283\u026Ap]|\u2192 boat%SHIP|2||%Stra\u00DFe|street||", 60) + u"%";
const std::u16string kNul = u"\uFEFFT|E%a\u0000b|x||%\u0000|nul||%z|\u0100\u0000||%";
// The mark takes byte 01, U+0283 byte 02; U+0001 and U+0002 come later and are
// kept apart; U+0080 and U+0003 come first and keep their own bytes.
const std::u16string kGivenBytes =
    u"\u0003\uFEFFT|E%\u0080\u0283a|x||%\u0001b|\u0001\u0002||%\u0003c|\u0283y||%\u0250|\u0003||%";
std::u16string manyWideCharacters() {
    std::u16string text = u"\uFEFFT|E";
    for (char16_t k = 0; k < 100; ++k)
        text += u"%w" + std::u16string(1, static_cast<char16_t>(u'a' + k % 26)) + u"|x" +
                std::u16string(1, static_cast<char16_t>(0x4E00 + k)) + u" and a longer meaning||";
    return text + u"%";
}
const std::u16string kDense = u"\uFEFFT|CHINESE" + repeat(u"%\u4E00\u4E8C|one two|\u4E09||", 100) + u"%";

INSTANTIATE_TEST_SUITE_P(Cases, CompactText,
                         testing::Values(CompactCase{"all_latin", kLatin, 1.0},
                                         CompactCase{"sparse_wide_characters", kSparse, 1.0},
                                         CompactCase{"nul_characters", kNul, 8.0},
                                         CompactCase{"control_bytes_given_to_other_characters", kGivenBytes, 8.0},
                                         CompactCase{"more_wide_characters_than_spare_bytes", manyWideCharacters(), 1.3},
                                         CompactCase{"dense_wide_characters_stay_16_bit", kDense, 2.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CompactText, DenseTextIsHeldWide) {
    const GlossaryText dense = GlossaryText::fromUtf16(kDense);
    EXPECT_GE(dense.memoryBytes(), kDense.size() * 2);
}

// The cipher's output: one character per plain byte in the code page.
std::u16string asDeciphered(const std::string& bytes) { return CodePage::windows1252().widen(bytes); }

std::string utf16Bytes(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

TEST(FromDeciphered, ReadsUtf16WithItsMarkAndTheCodePageOtherwise) {
    const CodePage& cp = CodePage::windows1252();
    const GlossaryBody utf16 = GlossaryBody::fromDeciphered(asDeciphered(utf16Bytes(kSparse)), cp);
    EXPECT_TRUE(utf16.isUtf16());
    EXPECT_EQ(utf16.toString(), kSparse);

    // An odd last byte is a character of its own.
    const GlossaryBody odd = GlossaryBody::fromDeciphered(asDeciphered(utf16Bytes(u"\uFEFFT|E%a|b") + "\x80"), cp);
    EXPECT_EQ(odd.toString(), u"\uFEFFT|E%a|b\u0080");

    const std::string ansi = "T\x80|ENGLISH%Stra\xDF" "e|street||%";
    const GlossaryBody codePage = GlossaryBody::fromDeciphered(asDeciphered(ansi), cp);
    EXPECT_FALSE(codePage.isUtf16());
    EXPECT_EQ(codePage.toString(), cp.widen(ansi));
    EXPECT_EQ(GlossaryText::indexed(GlossaryBody::fromDeciphered(asDeciphered(ansi), cp)).findEntry(u"STRASSE"),
              GlossaryText::npos);
    EXPECT_EQ(GlossaryText::indexed(GlossaryBody::fromDeciphered(asDeciphered(ansi), cp)).findEntry(u"stra\u00DFE"),
              10u);

    // Long enough to go through the narrowing table, with the mark's bytes only at the start.
    const std::string longText = "\xFF\xFE" + utf16Bytes(repeat(u"%w\u00FC|x\u20AC||", 2000));
    EXPECT_EQ(GlossaryBody::fromDeciphered(asDeciphered(longText), cp).toString(),
              u"\uFEFF" + repeat(u"%w\u00FC|x\u20AC||", 2000));
}

}  // namespace
}  // namespace qv
