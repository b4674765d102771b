/*
 * Turns language codes and names into the English names of kLanguages by a linear,
 * case-insensitive search, and finds a source and target language in a dictionary's file name or
 * short name. Both pair finders return nullopt unless both sides are in the table.
 */
#include "convert/language_names.h"

#include <cctype>

namespace qv::convert {

namespace {

// A three-letter code, a two-letter code (empty when there is none) and the English name handed
// back.
struct Language {
    const char* code3;
    const char* code1;
    const char* name;
};

// The languages of Debian's dictd and FreeDict packages and other common ones.
constexpr Language kLanguages[] = {
    {"afr", "af", "Afrikaans"},  {"ara", "ar", "Arabic"},     {"bre", "br", "Breton"},
    {"bul", "bg", "Bulgarian"},  {"cat", "ca", "Catalan"},    {"ces", "cs", "Czech"},
    {"cym", "cy", "Welsh"},      {"dan", "da", "Danish"},     {"deu", "de", "German"},
    {"ell", "el", "Greek"},      {"eng", "en", "English"},    {"epo", "eo", "Esperanto"},
    {"est", "et", "Estonian"},   {"eus", "eu", "Basque"},     {"fas", "fa", "Persian"},
    {"fin", "fi", "Finnish"},    {"fra", "fr", "French"},     {"gla", "gd", "Gaelic"},
    {"gle", "ga", "Irish"},      {"glg", "gl", "Galician"},   {"heb", "he", "Hebrew"},
    {"hin", "hi", "Hindi"},      {"hrv", "hr", "Croatian"},   {"hun", "hu", "Hungarian"},
    {"ind", "id", "Indonesian"}, {"isl", "is", "Icelandic"},  {"ita", "it", "Italian"},
    {"jpn", "ja", "Japanese"},   {"kha", "", "Khasi"},        {"kor", "ko", "Korean"},
    {"kur", "ku", "Kurdish"},    {"lat", "la", "Latin"},      {"lav", "lv", "Latvian"},
    {"lit", "lt", "Lithuanian"}, {"mkd", "mk", "Macedonian"}, {"mlt", "mt", "Maltese"},
    {"nld", "nl", "Dutch"},      {"nno", "nn", "Norwegian Nynorsk"}, {"nob", "nb", "Norwegian"},
    {"nor", "no", "Norwegian"},  {"oci", "oc", "Occitan"},    {"pol", "pl", "Polish"},
    {"por", "pt", "Portuguese"}, {"ron", "ro", "Romanian"},   {"rus", "ru", "Russian"},
    {"san", "sa", "Sanskrit"},   {"slk", "sk", "Slovak"},     {"slv", "sl", "Slovenian"},
    {"spa", "es", "Spanish"},    {"srp", "sr", "Serbian"},    {"swe", "sv", "Swedish"},
    {"swh", "sw", "Swahili"},    {"tgl", "tl", "Tagalog"},    {"tha", "th", "Thai"},
    {"tur", "tr", "Turkish"},    {"ukr", "uk", "Ukrainian"},  {"urd", "ur", "Urdu"},
    {"vie", "vi", "Vietnamese"}, {"zho", "zh", "Chinese"},
};

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// A known language name at the start of text; its length in len.
std::string nameAtStart(std::string_view text, std::size_t& len) {
    // Only the leading run of letters is compared, so in "German Ding" the word is "German"; a
    // text starting with a non-letter gives an empty word, which matches no name.
    std::size_t n = 0;
    while (n < text.size() && isLetter(text[n])) ++n;
    const std::string word = lower(text.substr(0, n));
    for (const Language& l : kLanguages) {
        if (word == lower(l.name)) {
            len = n;
            // The table's spelling is returned, so "ENGLISH" gives "English".
            return l.name;
        }
    }
    return {};
}

}  // namespace

std::string languageName(std::string_view code) {
    const std::string c = lower(code);
    // The test of *l.code1 keeps an empty code from matching Khasi, whose two-letter code is
    // empty; "DEU" and "de" both give "German".
    for (const Language& l : kLanguages)
        if (c == l.code3 || (*l.code1 && c == l.code1)) return l.name;
    return {};
}

std::optional<LanguagePair> languagePairFromFileName(std::string_view baseName) {
    // E.g. "freedict-eng-deu" has the tail "eng-deu", giving English and German; each piece has
    // three characters, so only three-letter codes can match.
    if (baseName.size() < 7) return std::nullopt;
    const std::string_view tail = baseName.substr(baseName.size() - 7);
    if (tail[3] != '-') return std::nullopt;
    // A letter before the tail, as in "xeng-deu", makes the codes part of a longer word and the
    // name is refused.
    if (baseName.size() > 7 && isLetter(baseName[baseName.size() - 8])) return std::nullopt;
    std::string source = languageName(tail.substr(0, 3)), target = languageName(tail.substr(4));
    if (source.empty() || target.empty()) return std::nullopt;
    return LanguagePair{source, target};
}

std::optional<LanguagePair> languagePairFromTitle(std::string_view shortName) {
    std::size_t len = 0;
    std::string source = nameAtStart(shortName, len);
    if (source.empty()) return std::nullopt;
    std::string_view rest = shortName.substr(len);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    // Spaces around the dash are skipped, so "French - Dutch" and "French-Dutch" both match, and
    // whatever follows the second name is ignored.
    if (rest.empty() || rest.front() != '-') return std::nullopt;
    rest.remove_prefix(1);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    std::string target = nameAtStart(rest, len);
    if (target.empty()) return std::nullopt;
    return LanguagePair{source, target};
}

}  // namespace qv::convert
