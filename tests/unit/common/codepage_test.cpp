/*
 * Tests CodePage, which pairs each of the 256 bytes of a single-byte page with one UTF-16
 * character (toChar and widen) and maps back (toByte and narrow). A character with no byte narrows
 * to '?'. Pages come from windows1252, byName, or fromVariable. fromVariable takes a value for
 * QUORVANE_CODEPAGE and, if it refuses it, falls back to windows-1252 and describes the refusal in
 * a problem text. byName throws Error with InvalidCall for names it refuses.
 */
#include "common/codepage.h"

#include <gtest/gtest.h>

#include "common/error.h"

namespace qv {
namespace {

class EveryByte : public testing::TestWithParam<const char*> {};

TEST_P(EveryByte, SurvivesWideningAndNarrowing) {
    auto page = CodePage::byName(GetParam());
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    std::u16string wide = page->widen(all);
    ASSERT_EQ(wide.size(), 256u);
    EXPECT_EQ(page->narrow(wide), all);
    // No two bytes share a character, or narrowing would merge them.
    std::u16string sorted = wide;
    std::sort(sorted.begin(), sorted.end());
    // After sorting, adjacent_find reports any equal neighbours. Reaching end() means all 256
    // characters differ, so narrow can map each back to its own byte.
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

INSTANTIATE_TEST_SUITE_P(Pages, EveryByte, testing::Values("windows-1252", "latin1", "CP1254", "CP1251"));

TEST(CodePage, Windows1252MapsItsOwnCharacters) {
    const auto& page = CodePage::windows1252();
    // 0x80 to 0x9F is where Windows-1252 departs from Latin-1: 0x80 is € and 0x9F is Ÿ.
    EXPECT_EQ(page.toChar(0x80), u'\u20AC');
    EXPECT_EQ(page.toChar(0x9F), u'\u0178');
    EXPECT_EQ(page.toChar(0x81), u'\u0081');  // unassigned byte keeps its value
    EXPECT_EQ(page.toChar(0xE9), u'é');
    EXPECT_EQ(page.toByte(u'\u20AC'), 0x80);
    EXPECT_EQ(page.narrow(u"a\u4E00\u0080b"), "a??b");  // U+0080 is not in Windows-1252
}

TEST(CodePage, TurkishPageHasItsLetters) {
    auto page = CodePage::byName("CP1254");
    EXPECT_EQ(page->toChar(0xDE), u'\u015E');  // Ş
    EXPECT_EQ(page->toByte(u'\u0131'), 0xFD);  // ı
}

TEST(CodePage, UnknownOrMultiByteNamesAreRefused) {
    // The empty name and a multi-byte encoding are refused in the same way as an unknown name.
    for (const char* name : {"no-such-page", "UTF-8", ""}) {
        try {
            CodePage::byName(name);
            ADD_FAILURE() << name;
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), err::InvalidCall) << name;
        }
    }
}

struct VariableCase {
    const char* value;
    const char* page;         // the code page used
    const char* problemHas;   // part of the problem ("" when there is none)
};

class CodePageVariable : public ::testing::TestWithParam<VariableCase> {};

TEST_P(CodePageVariable, OnlyPagesWhoseBytesAllRoundTripAreTaken) {
    const VariableCase& c = GetParam();
    // Preset to "stale", so the test sees fromVariable clear the problem on success rather than
    // leave it untouched.
    std::u16string problem = u"stale";
    const auto page = CodePage::fromVariable(c.value, problem);
    EXPECT_EQ(page->name(), c.page) << c.value;
    // Keeps the low byte of each char16_t, which is enough for the ASCII parts checked below.
    const std::string text(problem.begin(), problem.end());
    if (*c.problemHas == 0) {
        EXPECT_TRUE(problem.empty()) << text;
    } else {
        // rfind from position 0 is a starts-with check: the text must open with the variable and
        // its value.
        EXPECT_EQ(text.rfind(std::string("QUORVANE_CODEPAGE=") + c.value + " is refused: ", 0), 0u) << text;
        EXPECT_NE(text.find(c.problemHas), std::string::npos) << text;
    }
    // Whatever was chosen, every byte comes back.
    for (int b = 0; b < 256; ++b) EXPECT_EQ(page->toByte(page->toChar(static_cast<unsigned char>(b))), b) << c.value;
}

// ISO646-DE and ASCII are 7-bit, so 128 of the 256 bytes lack a character. UTF-7 and UTF-8 are
// refused as not single-byte. A null or empty value picks windows-1252 with no problem text. Cases
// are named by index because the values hold spaces and hyphens, which gtest does not allow in
// test names.
INSTANTIATE_TEST_SUITE_P(
    Cases, CodePageVariable,
    ::testing::Values(VariableCase{nullptr, "windows-1252", ""}, VariableCase{"", "windows-1252", ""},
                      VariableCase{"CP1251", "CP1251", ""}, VariableCase{"ISO-8859-8", "ISO-8859-8", ""},
                      VariableCase{"KOI8-R", "KOI8-R", ""},
                      VariableCase{"ISO646-DE", "windows-1252", "no character for 128 of the 256 bytes"},
                      VariableCase{"ASCII", "windows-1252", "no character for 128 of the 256 bytes"},
                      VariableCase{"UTF-7", "windows-1252", "not single-byte"},
                      VariableCase{"UTF-8", "windows-1252", "not single-byte"},
                      VariableCase{"no such page", "windows-1252", "Unknown"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace qv
