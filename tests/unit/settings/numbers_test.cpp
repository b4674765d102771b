/*
 * Tests the number helpers used on settings values. leadingNumber reads the longest number at the
 * front of a text, roundHalfEven sends halves to the even neighbour, and textToInt16, toInt32 and
 * toInt16 convert with range checks. Failures are raised as qv::Error, and errorOf turns them into
 * error numbers, so a row can expect either a value or err::Overflow or err::TypeMismatch.
 * textToInt16 rejects texts that leadingNumber accepts, such as "12abc", "1 2" and empty text.
 */
#include "common/numbers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/error.h"

namespace qv {
namespace {

// Runs f and returns the number of the qv::Error it raises, or nullopt.
template <typename F>
std::optional<int> errorOf(F&& f) {
    try {
        f();
    } catch (const Error& e) {
        // Only qv::Error is caught; any other exception escapes and fails the test.
        return e.number();
    }
    return std::nullopt;
}

TEST(LeadingNumber, ReadsTheLongestLeadingNumber) {
    struct Case {
        std::u16string text;
        double expected;
    };
    // Exponents may be written with e, E or D; a marker with no digits after it, as in "3e" and
    // "3e+", is ignored, while "+-1", "&H10" and "x12" give 0.
    const Case cases[] = {
        {u"300", 300},         {u"-5", -5},           {u"+7", 7},
        {u"12.5px", 12.5},     {u"  42  ", 42},       {u"1 2 3", 123},  // blanks skipped inside too
        {u"\t-\t4.5", -4.5},   {u".5", 0.5},          {u"7.", 7},
        {u"1.2.3", 1.2},       {u"abc", 0},           {u"", 0},
        {u"-", 0},             {u"+-1", 0},           {u"x12", 0},
        {u"2e3", 2000},        {u"2D2", 200},         {u"1.5e-1", 0.15},
        {u"3e", 3},            {u"3e+", 3},           {u"4E2kg", 400},
        {u"1e-400", 0},        {u"&H10", 0},          {u"0012", 12},
        {u"99999999999", 99999999999.0},
    };
    // The text is narrowed unit by unit only for the failure message, which is readable because
    // every case is ASCII.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(leadingNumber(c.text), c.expected) << std::string(c.text.begin(), c.text.end());
}

TEST(LeadingNumber, BeyondTheDoubleRangeIsOverflow) {
    EXPECT_EQ(errorOf([] { leadingNumber(u"1e400"); }), err::Overflow);
    // 400 nines exceed the largest double, about 1.8e308, so overflow comes from the digit count
    // alone, without an exponent.
    EXPECT_EQ(errorOf([] { leadingNumber(std::u16string(400, u'9')); }), err::Overflow);
    EXPECT_EQ(errorOf([] { leadingNumber(u"0.000001e-320"); }), std::nullopt);  // too small is 0, not an error
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    struct Case {
        double value, expected;
    };
    // Only exact halves are affected: 2.5 gives 2 and 3.5 gives 4, while 2.4999 and 2.5001 round
    // normally; -0.5 gives 0.
    const Case cases[] = {{2.5, 2},     {3.5, 4},     {0.5, 0},      {-0.5, 0},     {1.5, 2},   {-17.5, -18},
                          {-16.5, -16}, {2.4999, 2},  {2.5001, 3},   {-2.6, -3},    {270, 270}, {32767.5, 32768}};
    for (const Case& c : cases) EXPECT_EQ(roundHalfEven(c.value), c.expected) << c.value;
}

TEST(TextToInt16, ConvertsWholeNumbersAndRaisesOnBadText) {
    struct Case {
        std::u16string text;
        std::optional<int> value;  // expected value, or
        std::optional<int> error;  // expected error number
    };
    // -32768.5 rounds to the even -32768 and fits, while 32767.5 rounds to 32768 and overflows, so
    // the range is checked after rounding.
    const Case cases[] = {
        {u"0", 0, {}},
        {u"-10", -10, {}},
        {u" 10 ", 10, {}},
        {u"+3", 3, {}},
        {u"2.5", 2, {}},
        {u"3.5", 4, {}},
        {u"-1", -1, {}},
        {u"1e2", 100, {}},
        {u"32767", 32767, {}},
        {u"-32768", -32768, {}},
        {u"-32768.5", -32768, {}},  // halves to even stay in range
        {u"32767.5", {}, err::Overflow},
        {u"32768", {}, err::Overflow},
        {u"-32769", {}, err::Overflow},
        {u"1e400", {}, err::Overflow},
        {u"", {}, err::TypeMismatch},
        {u"   ", {}, err::TypeMismatch},
        {u"abc", {}, err::TypeMismatch},
        {u"12abc", {}, err::TypeMismatch},
        {u"1 2", {}, err::TypeMismatch},
        {u"-", {}, err::TypeMismatch},
        {u".", {}, err::TypeMismatch},
        {u"1e", {}, err::TypeMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        std::optional<int> got;
        // got is set only when textToInt16 returns, so a raised error leaves it nullopt and each
        // row checks both the value and the error.
        auto error = errorOf([&] { got = textToInt16(c.text); });
        EXPECT_EQ(got, c.value);
        EXPECT_EQ(error, c.error);
    }
}

TEST(ToInt32, RoundsAndChecksTheRange) {
    EXPECT_EQ(toInt32(-17.5), -18);
    // 2147483647.4 rounds down into range, while 2147483647.5 goes to the even 2147483648, one
    // past the Int32 maximum.
    EXPECT_EQ(toInt32(2147483647.4), 2147483647);
    EXPECT_EQ(errorOf([] { toInt32(2147483647.5); }), err::Overflow);
    EXPECT_EQ(errorOf([] { toInt32(-2147483649.0); }), err::Overflow);
    EXPECT_EQ(toInt16(-32768.4), -32768);
    EXPECT_EQ(errorOf([] { toInt16(-32768.6); }), err::Overflow);
}

}  // namespace
}  // namespace qv
