// The two- or three-letter language code of the banner, from the user's
// locale mapped to the Windows language identifier it corresponds to.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// The Windows language identifier for a POSIX locale name such as "de_AT.UTF-8"
// (0x0C07); 0 for a locale without one ("C", "POSIX", unknown languages).
std::uint16_t languageIdForLocale(std::string_view locale);

// The banner's code for a language identifier ("de" for 0x0407, "en" for any
// identifier not in the table).
std::u16string languageCodeForId(std::int16_t languageId);

// The locale of the user interface: LC_ALL, else LC_MESSAGES, else LANG.
std::string userLocale();

// languageCodeForId(languageIdForLocale(userLocale())).
std::u16string GetSystemLanguageCode();

}  // namespace qv
