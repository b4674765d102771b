/*
 * Tests how LpkFieldReader splits pack text into fields, one per next() call until atEnd(). Fields
 * end at commas and at line breaks of any style, blanks around unquoted fields are trimmed, and a
 * quoted field keeps its commas up to its closing quote; reading past the end raises InputPastEnd.
 */
#include "main/language/lpk_field_reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/error.h"

namespace qv {
namespace {

// The do-while reads at least once, so empty text raises instead of giving no fields, and every
// row has at least one field.
std::vector<std::u16string> allFields(const std::u16string& text) {
    LpkFieldReader reader(text);
    std::vector<std::u16string> fields;
    do {
        fields.push_back(reader.next());
    } while (!reader.atEnd());
    return fields;
}

struct FieldCase {
    const char* what;
    std::u16string text;
    std::vector<std::u16string> fields;
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.what; }

class FieldReaderTable : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldReaderTable, SplitsFields) {
    EXPECT_EQ(allFields(GetParam().text), GetParam().fields) << GetParam().what;
}

// Worked rows: "a,\r\nb" gives a, an empty field and b, while a line break at the very end adds no
// empty field, so "a\nb\n" is just a and b.
INSTANTIATE_TEST_SUITE_P(
    Rules, FieldReaderTable,
    ::testing::Values(
        FieldCase{"one field a line", u"[frmMain]\r\nCaption=\"x\"\r\n", {u"[frmMain]", u"Caption=\"x\""}},
        FieldCase{"last line without a break", u"a\r\nb", {u"a", u"b"}},
        FieldCase{"commas split a line", u"a,b,c\r\nd", {u"a", u"b", u"c", u"d"}},
        FieldCase{"blanks before a field are skipped", u"a,   b\r\n \tc", {u"a", u"b", u"c"}},
        FieldCase{"blanks after an unquoted field are dropped", u"x.Caption=\"v\"  \t\r\ny", {u"x.Caption=\"v\"", u"y"}},
        FieldCase{"an unquoted field keeps its quotes", u"say \"hi\" there\"", {u"say \"hi\" there\""}},
        FieldCase{"a quoted field keeps commas up to its quote", u"\"a, b,c\"", {u"a, b,c"}},
        FieldCase{"text after the closing quote is dropped", u"\"[frmMain]\" trailing text,next", {u"[frmMain]", u"next"}},
        FieldCase{"a quoted field without its quote ends at the line end", u"\"open\r\nnext", {u"open", u"next"}},
        FieldCase{"an empty line is one empty field", u"a\r\n\r\nb", {u"a", u"", u"b"}},
        FieldCase{"a blank line is one empty field", u"a\r\n   \r\nb", {u"a", u"", u"b"}},
        FieldCase{"a comma at a line end gives an empty field", u"a,\r\nb", {u"a", u"", u"b"}},
        FieldCase{"two commas give an empty field between", u"a,,b", {u"a", u"", u"b"}},
        FieldCase{"LF line ends", u"a\nb\n", {u"a", u"b"}},
        FieldCase{"CR line ends", u"a\rb\r", {u"a", u"b"}},
        FieldCase{"a lone line break is one empty field", u"\r\n", {u""}}));

TEST(FieldReader, ReadingPastTheEndRaises62) {
    LpkFieldReader empty(u"");
    EXPECT_TRUE(empty.atEnd());
    try {
        empty.next();
        FAIL() << "no error raised";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), err::InputPastEnd);
    }

    // The final line break is consumed with its field, so atEnd is true right after the only
    // field.
    LpkFieldReader one(u"only\r\n");
    EXPECT_EQ(one.next(), u"only");
    EXPECT_TRUE(one.atEnd());
    EXPECT_THROW(one.next(), Error);
}

}  // namespace
}  // namespace qv
