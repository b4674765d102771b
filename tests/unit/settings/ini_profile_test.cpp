/*
 * Tests the INI profile helpers: profileValue reads one value from profile text, withProfileValue
 * returns edited text or nothing when the edit cannot be stored, and readProfileString and
 * writeProfileString do the same on a file. The text tests fix the lookup rules: first matching
 * section and key, names without case, trimming, quote stripping and a 254-unit cap. Every edit is
 * checked both as exact text and by reading it back with profileValue. The file tests cover a
 * missing file, a code-page file rewritten as UTF-8, and writes that must fail without creating
 * anything.
 */
#include "common/ini_profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "common/text.h"
#include "temp_folder.h"

namespace qv {
namespace {

using qv::testing::readBytes;
using qv::testing::TempFolder;
using qv::testing::writeBytes;

// Converts to UTF-8 so gtest prints readable text in traces and failure messages.
std::string utf8(std::u16string_view s) { return toUtf8(s); }

// One text covers every lookup rule at once: a byte-order mark before the first header, padded
// names and values, quotes, lines without "=", a repeated key, a padded header, a later section
// whose name differs only in case, and non-ASCII names.
const std::u16string kProfile =
    u"\uFEFF[General]\r\n"
    u"Language=English\r\n"
    u"  WindowLocationX =  300 px  \r\n"
    u"Quoted=\"  spaced  \"\r\n"
    u"Single='x'\r\n"
    u"Half=\"open\r\n"
    u"Empty=\r\n"
    u"Flag\r\n"
    u"Equals=a=b\r\n"
    u"Language=Second\r\n"
    u"\r\n"
    u"[ VoiceSettings ]\r\n"
    u"speed=-3\r\n"
    u"\r\n"
    u"[general]\r\n"
    u"Later=hidden\r\n"
    u"[Ünïcode]\r\n"
    u"Ключ=значение\r\n";

TEST(ProfileValue, ReadsByTheProfileRules) {
    struct Case {
        std::u16string section, key, expected;
    };
    const Case cases[] = {
        {u"General", u"Language", u"English"},        // first header after a byte-order mark; first key wins
        {u"GENERAL", u"language", u"English"},        // names ignore case
        {u" General ", u" Language ", u"English"},    // blanks around the names asked for
        {u"General", u"WindowLocationX", u"300 px"},  // blanks around name and value dropped, inner kept
        {u"General", u"Quoted", u"  spaced  "},       // enclosing quotes dropped after trimming
        {u"General", u"Single", u"x"},
        {u"General", u"Half", u"\"open"},             // an unmatched quote stays
        {u"General", u"Empty", u""},
        {u"General", u"Flag", u""},                   // a line without "=" is no key
        {u"General", u"Equals", u"a=b"},              // the first "=" ends the name
        {u"General", u"Later", u""},                  // only the first section of a name is read
        {u"VoiceSettings", u"Speed", u"-3"},          // written as "speed", read as "Speed"
        {u"VoiceSettings", u"Engine", u""},           // missing key
        {u"Advanced", u"LastHwnd", u""},              // missing section
        {u"ÜNÏCODE", u"ключ", u"значение"},           // case folding beyond ASCII
        {u"", u"Language", u""},
        {u"General", u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.section) + "/" + utf8(c.key));
        // Empty section or key names find nothing even though the text has matching headers and
        // keys, as the last two rows show.
        EXPECT_EQ(profileValue(kProfile, c.section, c.key), c.expected);
    }
}

TEST(ProfileValue, CutsLongValuesTo254Characters) {
    std::u16string value;
    // The letters cycle a to z, so a cut at the wrong position would show up as a different
    // letter.
    for (int i = 0; i < 300; ++i) value += static_cast<char16_t>(u'a' + i % 26);
    std::u16string text = u"[S]\nK=" + value + u"\n";
    EXPECT_EQ(profileValue(text, u"S", u"K"), value.substr(0, 254));

    // A cut never splits a surrogate pair: the pair is left out whole.
    std::u16string astral = std::u16string(253, u'x') + u"\U0001F600" + u"yy";
    // 253 units leave one slot under the 254 cap, but the astral character needs two UTF-16 units,
    // so it is dropped and the value stops at 253.
    EXPECT_EQ(profileValue(u"[S]\nK=" + astral, u"S", u"K"), std::u16string(253, u'x'));
}

TEST(WithProfileValue, EditsOnlyWhatItMust) {
    struct Case {
        const char* what;
        std::u16string before, section, key, value, after;
    };
    const Case cases[] = {
        {"creates section and key in an empty file", u"", u"General", u"AutoStart", u"1",
         u"[General]\nAutoStart=1\n"},
        {"replaces a value, keeping the file's spelling of the key and every other line",
         u"; comment\r\n[VoiceSettings]\r\nSpeed = 3\r\nEngine=0\r\n", u"voicesettings", u"speed", u"-2",
         u"; comment\r\n[VoiceSettings]\r\nSpeed=-2\r\nEngine=0\r\n"},
        {"adds a key after the section's last line, before blank lines",
         u"[A]\nx=1\n\n[B]\ny=2\n", u"A", u"z", u"3", u"[A]\nx=1\nz=3\n\n[B]\ny=2\n"},
        {"adds a key to the last section of a file without a final line end", u"[A]\nx=1", u"a", u"Y", u"2",
         u"[A]\nx=1\nY=2\n"},
        {"adds a key to a header-only section", u"[A]\n[B]\n", u"A", u"k", u"v", u"[A]\nk=v\n[B]\n"},
        {"adds a section after a blank line, with the file's line ends", u"[A]\r\nx=1", u"B", u"k", u"v",
         u"[A]\r\nx=1\r\n\r\n[B]\r\nk=v\r\n"},
        {"changes only the first of two equal keys", u"[A]\nk=1\nK=2\n", u"A", u"k", u"9", u"[A]\nk=9\nK=2\n"},
        {"keeps values' blanks as given", u"", u"A", u"k", u"  v  ", u"[A]\nk=  v  \n"},
        {"keeps a byte-order mark", u"\uFEFF[A]\nk=1\n", u"A", u"k", u"2", u"\uFEFF[A]\nk=2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // withProfileValue returns the whole new text and writes nothing; ASSERT stops the row
        // before the dereference if the edit was refused.
        std::optional<std::u16string> got = withProfileValue(c.before, c.section, c.key, c.value);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(utf8(*got), utf8(c.after));
        // Reading back with the same names catches an edit that matches the text but sits where
        // profileValue would not find it.
        EXPECT_EQ(profileValue(*got, c.section, c.key), profileValue(c.after, c.section, c.key));
    }
}

TEST(WithProfileValue, RefusesWhatAProfileCannotHold) {
    struct Case {
        std::u16string section, key, value;
    };
    // Each row puts into a name or value something that would change the file's layout: an empty
    // name, "]" or a line break in a section, "=" or brackets in a key, a line break, carriage
    // return or NUL in a value.
    const Case cases[] = {
        {u"", u"k", u"v"},    {u"A", u"", u"v"},       {u"A]", u"k", u"v"},  {u"A\n", u"k", u"v"},
        {u"A", u"k=", u"v"},  {u"A", u"[k]", u"v"},    {u"A", u"k", u"v\nx=1"},
        {u"A", u"k", u"v\r"}, {u"A", u"k", std::u16string(u"v\0w", 3)},
    };
    // The base text is valid, so a refusal can only come from the arguments of that row.
    for (const Case& c : cases) EXPECT_FALSE(withProfileValue(u"[A]\nk=1\n", c.section, c.key, c.value)) << utf8(c.section) << "/" << utf8(c.key);
}

TEST(ProfileFile, MissingFileReadsEmptyAndWriteCreatesIt) {
    TempFolder dir;
    std::string path = dir.file("Config.ini");
    EXPECT_EQ(readProfileString(path, u"General", u"Language"), u"");
    ASSERT_TRUE(writeProfileString(path, u"General", u"Language", u"Türkçe"));
    // A new file gets "\n" line ends and no byte-order mark, and a lookup with different case
    // still finds the value.
    EXPECT_EQ(readBytes(path), "[General]\nLanguage=T\xC3\xBCrk\xC3\xA7" "e\n");  // UTF-8
    EXPECT_EQ(readProfileString(path, u"general", u"LANGUAGE"), u"Türkçe");
}

TEST(ProfileFile, ReadsCodePageFilesAndRewritesThemAsUtf8) {
    TempFolder dir;
    std::string path = dir.file("Config.ini");
    writeBytes(path, "[General]\r\nLanguage=Fran\xE7" "ais\r\nAutoStart=0\r\n");  // Windows-1252, not UTF-8
    const CodePage& cp1252 = CodePage::windows1252();
    EXPECT_EQ(readProfileString(path, u"General", u"Language", cp1252), u"Français");
    // The code page only decodes the old bytes; the rewrite stores every line as UTF-8, the
    // untouched Language line included, and keeps the file's "\r\n" ends.
    ASSERT_TRUE(writeProfileString(path, u"General", u"AutoStart", u"1", cp1252));
    EXPECT_EQ(readBytes(path), "[General]\r\nLanguage=Fran\xC3\xA7" "ais\r\nAutoStart=1\r\n");
}

TEST(ProfileFile, WriteFailsWithoutTheFolderOrOnAFolder) {
    TempFolder dir;
    EXPECT_FALSE(writeProfileString(dir.file("missing/Config.ini"), u"A", u"k", u"v"));
    // A failed write must not create missing parent folders.
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));

    // A folder named Config.ini must survive the failed write and read as empty, so the writer
    // neither removes nor replaces it.
    std::filesystem::create_directory(dir.file("Config.ini"));
    EXPECT_FALSE(writeProfileString(dir.file("Config.ini"), u"A", u"k", u"v"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("Config.ini")));
    EXPECT_EQ(readProfileString(dir.file("Config.ini"), u"A", u"k"), u"");
}

}  // namespace
}  // namespace qv
