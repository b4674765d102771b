/*
 * Checks UTF-16 to UTF-8 conversion, where strict decoding refuses invalid input and lenient
 * decoding puts U+FFFD in its place, and case folding that reaches letters beyond ASCII.
 */
#include "common/text.h"

#include <gtest/gtest.h>

#include "common/casefold.h"

namespace qv {
namespace {

TEST(Text, Utf8RoundTripIncludingSurrogatePairsAndNul) {
    std::u16string s = u"a\u00E9\u20AC\U0001F600";
    s += u'\0';
    EXPECT_EQ(toUtf8(s), std::string("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\0", 11));
    EXPECT_EQ(fromUtf8Strict(toUtf8(s)), s);
}

TEST(Text, InvalidUtf8IsRejectedStrictlyAndReplacedOtherwise) {
    for (std::string bad : {"\xE9", "\xC3", "\xED\xA0\x80", "\xC0\xAF", "ab\xF8"}) {
        EXPECT_FALSE(fromUtf8Strict(bad).has_value()) << bad;
        EXPECT_NE(fromUtf8(bad).find(u'\uFFFD'), std::u16string::npos) << bad;
    }
    // A lone high surrogate is written as the UTF-8 form of U+FFFD.
    EXPECT_EQ(toUtf8(u"\xD800x"), "\xEF\xBF\xBDx");
}

TEST(CaseFold, FoldsLettersBeyondAscii) {
    EXPECT_EQ(foldCase(u"ÄÖÜ ÉÈ Ş İ ΣΑ ЖЮ Book"), u"äöü éè ş i σα жю book");
    EXPECT_TRUE(equalsIgnoreCase(u"STRASSE", u"strasse"));
    // ß folds to itself rather than to ss, so it does not match STRASSE, and toUpper leaves it as
    // it is.
    EXPECT_FALSE(equalsIgnoreCase(u"Straße", u"STRASSE"));
    EXPECT_EQ(toUpper(u"straße öl"), u"STRAßE ÖL");
    EXPECT_EQ(foldCase(u'%'), u'%');
    EXPECT_EQ(foldCase(u'|'), u'|');
}

}  // namespace
}  // namespace qv
