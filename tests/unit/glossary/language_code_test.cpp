/*
 * Checks how locale strings map to numeric language identifiers, how identifiers map to the short
 * codes, and how GetSystemLanguageCode picks the locale from the environment. Suffixes after '.'
 * or '@' do not change the identifier. Locales with no entry, among them C and POSIX, give 0 and
 * the code "en".
 */
#include "main/glossary/language_code.h"

#include <gtest/gtest.h>

#include "common/text.h"

namespace qv {
namespace {

TEST(LanguageCode, LocalesMapToTheBannerCodes) {
    struct Case {
        const char* locale;
        std::uint16_t id;
        const char* code;
    };
    // es_AR shares es_ES's identifier, and it_CH has an identifier of its own yet still gives
    // "en". So a locale can be known and still have no code except the default.
    for (const auto& c : {Case{"de_AT.UTF-8", 0x0C07, "de"}, Case{"de_DE.UTF-8", 0x0407, "de"},
                          Case{"es_ES.UTF-8@euro", 0x0C0A, "es"}, Case{"es_MX", 0x080A, "es"},
                          Case{"es_AR.UTF-8", 0x0C0A, "es"}, Case{"fr_CH", 0x100C, "fr"}, Case{"fr_BE", 0x080C, "fr"},
                          Case{"zh_TW.UTF-8", 0x0404, "cht"}, Case{"zh_CN.GB2312", 0x0804, "chs"},
                          Case{"pt_PT", 0x0816, "pt"}, Case{"tr_TR.UTF-8", 0x041F, "tr"}, Case{"el_GR", 0x0408, "gr"},
                          Case{"ja_JP.eucJP", 0x0411, "jp"}, Case{"it_CH", 0x0810, "en"},
                          Case{"en_GB.UTF-8", 0x0809, "en"}, Case{"C", 0, "en"}, Case{"POSIX", 0, "en"},
                          Case{"sv_SE", 0, "en"}}) {
        EXPECT_EQ(languageIdForLocale(c.locale), c.id) << c.locale;
        EXPECT_EQ(toUtf8(languageCodeForId(static_cast<std::int16_t>(c.id))), c.code) << c.locale;
    }
}

TEST(LanguageCode, IdentifiersOutsideTheTableAreEnglish) {
    EXPECT_EQ(languageCodeForId(1034), u"en");  // Spanish, traditional sort
    EXPECT_EQ(languageCodeForId(3082), u"es");
    // A negative identifier also falls back to "en".
    EXPECT_EQ(languageCodeForId(-1), u"en");
}

TEST(LanguageCode, LcAllOverridesLang) {
    setenv("LANG", "fr_FR.UTF-8", 1);
    setenv("LC_ALL", "de_AT.UTF-8", 1);
    EXPECT_EQ(GetSystemLanguageCode(), u"de");
    // LC_MESSAGES is cleared as well, so that once LC_ALL is gone only LANG decides.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    EXPECT_EQ(GetSystemLanguageCode(), u"fr");
}

}  // namespace
}  // namespace qv
