/*
 * Feeds glossary bytes built and enciphered by the test helper into requireGlossary, then checks
 * what it returns or throws. An accepted input must yield the title, which is the text before the
 * first "|". It must also yield the language, which is the text between that "|" and the following
 * "%" or the end. A refused input must throw an Error numbered kInvalidFileFormat, and its
 * description must quote the file name passed as the second argument. Every call uses the same
 * Windows-1252 code page.
 */
#include "import/glossary_check.h"

#include <gtest/gtest.h>

#include "common/error.h"
#include "glossary_bytes.h"

namespace qv::importer {
namespace {

using tools::PlainEncoding;

TEST(GlossaryCheck, ReadsTitleAndLanguageOfAGlossary) {
    // The sample plain text is "English-German|ENGLISH%house|das Haus|noun|%", so the heading is
    // the two fields before the first "%".
    const auto heading = requireGlossary(test::sampleGlossaryBytes(), u"x.glossary", CodePage::windows1252());
    EXPECT_EQ(heading.title, u"English-German");
    EXPECT_EQ(heading.language, u"ENGLISH");
}

TEST(GlossaryCheck, AcceptsUtf16AndEntrylessAndLongGlossaries) {
    // The title and language must come out the same whether the plain text was stored as UTF-16 or
    // in the code page.
    const auto utf16 = requireGlossary(test::glossaryBytes(u"Türkçe-English|TURKISH%ev|house|||%", PlainEncoding::Utf16),
                                       u"x", CodePage::windows1252());
    EXPECT_EQ(utf16.title, u"Türkçe-English");
    EXPECT_EQ(utf16.language, u"TURKISH");
    // A heading with no "%" and no entries at all still counts as a glossary.
    EXPECT_EQ(requireGlossary(test::glossaryBytes(u"A-B|ENGLISH"), u"x", CodePage::windows1252()).language,
              u"ENGLISH");
    // Far longer than the part deciphered for the check.
    std::u16string body;
    // Each entry "%word|Wort|||" is 13 characters, so 5000 of them add 65000 characters after the
    // heading.
    for (int i = 0; i < 5000; ++i) body += u"%word|Wort|||";
    EXPECT_EQ(requireGlossary(test::glossaryBytes(u"A-B|ENGLISH" + body + u"%"), u"x", CodePage::windows1252()).title,
              u"A-B");
}

TEST(GlossaryCheck, RefusesFilesThatAreNoGlossary) {
    std::string random;
    // A fixed byte pattern rather than a random one, so this case fails the same way on every run.
    for (int i = 0; i < 4096; ++i) random += static_cast<char>((i * 7919 + 13) % 251);
    const std::string cases[] = {
        "",                                            // empty
        "English-German|ENGLISH%house|Haus|||%",       // plain text, not enciphered
        random,                                        // any binary file
        test::glossaryBytes(u"no bar at all"),         // no "|"
        test::glossaryBytes(u"|ENGLISH%a|b|||%"),      // no title
        test::glossaryBytes(u"A-B|%a|b|||%"),          // no language
        test::glossaryBytes(u"A-B|ENG\nLISH%a|b|||%"),  // control character
        test::glossaryBytes(u"A-B|" + std::u16string(65, u'L') + u"%"),  // language too long
        test::glossaryBytes(std::u16string(256, u'T') + u"|ENGLISH%"),  // title too long
        test::glossaryBytes(u"A-B|ENGLISH|a|b|%"),     // "|" where the first entry's "%" belongs
    };
    // Every case must throw, so reaching ADD_FAILURE means one was accepted, and the byte count in
    // the message tells which case it was.
    for (const auto& bytes : cases) {
        try {
            requireGlossary(bytes, u"x.glossary", CodePage::windows1252());
            ADD_FAILURE() << "accepted case of " << bytes.size() << " bytes";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), kInvalidFileFormat);
            // The description quotes the file name it was given, so the message points at the file
            // that was picked.
            EXPECT_NE(e.description().find(u"\"x.glossary\" is not a Quorvane glossary"), std::u16string::npos);
        }
    }
}

}  // namespace
}  // namespace qv::importer
