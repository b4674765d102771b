#include "main/glossary/ocr_languages.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(OcrLanguages, TagElseTitleNamesTheSourceLanguage) {
    struct Case {
        std::u16string_view tag;
        std::u16string_view title;
        const char* code;
    };
    for (const auto& c : {
             Case{u"GERMAN", u"German-English", "deu"},
             Case{u"GERMAN%", u"", "deu"},  // the tag's seven characters run into the text
             Case{u"FRENCH", u"Français-Deutsch", "fra"},
             Case{u"SPANISH", u"", "spa"},
             Case{u"ITALIAN", u"", "ita"},
             Case{u"TURKISH", u"", "tur"},
             Case{u"PORTUGU", u"", ""},  // a cut-off tag names nothing; nor does an empty title
             Case{u"PORTUGU", u"Portuguese-English", "por"},
             Case{u"DUTCH%a", u"", "nld"},
             Case{u"ENGLISH", u"English-German", "eng"},
             Case{u"ENGLISH", u"German-English", "eng"},  // the tag wins over the title
             Case{u"UNKNOWN", u"Deutsch - Englisch", "deu"},
             Case{u"", u"Türkçe-İngilizce", "tur"},
             Case{u"", u"  español/inglés", "spa"},
             Case{u"", u"FRANÇAIS-ANGLAIS", "fra"},
             Case{u"UNKNOWN", u"Klingon-English", ""},
             Case{u"", u"", ""},
             Case{u"", u"Englishman's words", ""},  // a whole word, not a prefix
         }) {
        EXPECT_EQ(ocrLanguageOf(c.tag, c.title), c.code)
            << std::string(c.tag.begin(), c.tag.end()) << " / title of " << c.title.size() << " characters";
    }
}

GlossarySet setOf(std::vector<std::u16string> titles, std::vector<std::u16string> tags) {
    GlossarySet set;
    set.titles = std::move(titles);
    set.languageTags = std::move(tags);
    return set;
}

TEST(OcrLanguages, EnglishFirstThenEachSourceLanguageOnce) {
    const GlossarySet set = setOf({u"German-English", u"English-German", u"French-German", u"Deutsch-Französisch",
                                   u"Klingon-English", u"Italian-English"},
                                  {u"GERMAN%", u"ENGLISH", u"FRENCH", u"", u"UNKNOWN", u"ITALIAN"});
    EXPECT_EQ(ocrLanguagesOf(set), (std::vector<std::string>{"eng", "deu", "fra", "ita"}));
}

TEST(OcrLanguages, EnglishAloneForEnglishOrNoGlossaries) {
    EXPECT_EQ(ocrLanguagesOf(GlossarySet{}), std::vector<std::string>{"eng"});
    // No glossary installed: one empty title and no tags.
    EXPECT_EQ(ocrLanguagesOf(setOf({u""}, {})), std::vector<std::string>{"eng"});
    EXPECT_EQ(ocrLanguagesOf(setOf({u"English-German", u"English-French"}, {u"ENGLISH", u"ENGLISH"})),
              std::vector<std::string>{"eng"});
}

TEST(OcrLanguages, AMissingTagFallsBackToTheTitle) {
    // Fewer tags than titles (a set cut short while loading) reads titles only.
    EXPECT_EQ(ocrLanguagesOf(setOf({u"English-German", u"German-English"}, {u"ENGLISH"})),
              (std::vector<std::string>{"eng", "deu"}));
}

}  // namespace
}  // namespace qv
