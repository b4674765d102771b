/*
 * Maps the user's POSIX locale to a Windows language identifier, and that identifier to the
 * banner's language code. The locale comes from the environment and loses its encoding and
 * modifier. It is looked up in kLocaleIds first as language_TERRITORY, then as the bare language.
 * The identifier found is looked up in kCodes, and anything unmatched gives "en".
 */
#include "main/glossary/language_code.h"

#include <cstdlib>
#include <utility>

namespace qv {

namespace {

struct LocaleId {
    std::string_view locale;  // language, or language_TERRITORY
    std::uint16_t id;
};

// Windows identifiers of the languages and regions the banner distinguishes,
// plus the primary language of each (used for other territories).
constexpr LocaleId kLocaleIds[] = {
    {"zh_TW", 0x0404}, {"zh_HK", 0x0C04}, {"zh_MO", 0x1404}, {"zh_CN", 0x0804}, {"zh_SG", 0x1004}, {"zh", 0x0804},
    {"de_DE", 0x0407}, {"de_CH", 0x0807}, {"de_AT", 0x0C07}, {"de_LU", 0x1007}, {"de_LI", 0x1407}, {"de", 0x0407},
    {"el_GR", 0x0408}, {"el", 0x0408},
    {"fr_FR", 0x040C}, {"fr_BE", 0x080C}, {"fr_CA", 0x0C0C}, {"fr_CH", 0x100C}, {"fr_LU", 0x140C}, {"fr", 0x040C},
    {"it_IT", 0x0410}, {"it_CH", 0x0810}, {"it", 0x0410},
    {"ja_JP", 0x0411}, {"ja", 0x0411},
    {"ko_KR", 0x0412}, {"ko", 0x0412},
    {"nl_NL", 0x0413}, {"nl_BE", 0x0813}, {"nl", 0x0413},
    {"pt_BR", 0x0416}, {"pt_PT", 0x0816}, {"pt", 0x0416},
    {"ru_RU", 0x0419}, {"ru", 0x0419},
    {"tr_TR", 0x041F}, {"tr", 0x041F},
    {"es_ES", 0x0C0A}, {"es_MX", 0x080A}, {"es", 0x0C0A},
    {"en_US", 0x0409}, {"en_GB", 0x0809}, {"en", 0x0409},
};

// Maps an identifier to the banner's code; identifiers absent here, such as the English 0x0409 and
// 0x0809, fall to the "en" default of languageCodeForId.
constexpr std::pair<std::int16_t, const char16_t*> kCodes[] = {
    {0x0404, u"cht"}, {0x0407, u"de"}, {0x0408, u"gr"}, {0x040C, u"fr"}, {0x0410, u"it"}, {0x0411, u"jp"},
    {0x0412, u"ko"},  {0x0413, u"nl"}, {0x0416, u"pt"}, {0x0419, u"ru"}, {0x041F, u"tr"}, {0x0804, u"chs"},
    {0x0807, u"de"},  {0x080A, u"es"}, {0x080C, u"fr"}, {0x0813, u"nl"}, {0x0816, u"pt"}, {0x0C04, u"cht"},
    {0x0C07, u"de"},  {0x0C0A, u"es"}, {0x0C0C, u"fr"}, {0x100C, u"fr"},
};

}  // namespace

std::uint16_t languageIdForLocale(std::string_view locale) {
    // "de_AT.UTF-8@euro" -> "de_AT"
    std::string_view name = locale.substr(0, locale.find_first_of(".@"));
    // The bare language used by the second search: "de_AT" gives "de", while a name without "_"
    // stays whole, so "C" is searched twice and yields 0.
    std::string_view language = name.substr(0, name.find('_'));
    for (const auto& entry : kLocaleIds)
        if (entry.locale == name) return entry.id;
    // Reached only when no exact entry matches, so a territory missing from the table, such as
    // "fr_MA", takes its language's primary identifier 0x040C.
    for (const auto& entry : kLocaleIds)
        if (entry.locale == language) return entry.id;
    return 0;
}

std::u16string languageCodeForId(std::int16_t languageId) {
    for (const auto& [id, code] : kCodes)
        if (id == languageId) return code;
    return u"en";
}

std::string userLocale() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        // A variable that is set but empty is skipped as if unset, so an empty LANG still falls
        // through to "C".
        if (value && *value) return value;
    }
    return "C";
}

std::u16string GetSystemLanguageCode() {
    return languageCodeForId(static_cast<std::int16_t>(languageIdForLocale(userLocale())));
}

}  // namespace qv
