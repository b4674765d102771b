#include "main/glossary/ocr_languages.h"

#include <algorithm>
#include <iterator>

#include "common/casefold.h"

namespace qv {

namespace {

struct LanguageName {
    std::u16string_view name;  // lower case
    const char* code;
};

// English names (as the language tags have them) and the languages' own names
// (as titles may have them). Tesseract codes are ISO 639-2/T, except where its
// data is split by script (Chinese).
constexpr LanguageName kLanguages[] = {
    {u"english", "eng"},     {u"german", "deu"},      {u"deutsch", "deu"},       {u"french", "fra"},
    {u"français", "fra"},    {u"francais", "fra"},    {u"spanish", "spa"},       {u"español", "spa"},
    {u"espanol", "spa"},     {u"italian", "ita"},     {u"italiano", "ita"},      {u"turkish", "tur"},
    {u"türkçe", "tur"},      {u"turkce", "tur"},      {u"portuguese", "por"},    {u"português", "por"},
    {u"portugues", "por"},   {u"dutch", "nld"},       {u"nederlands", "nld"},    {u"polish", "pol"},
    {u"polski", "pol"},      {u"swedish", "swe"},     {u"svenska", "swe"},       {u"danish", "dan"},
    {u"dansk", "dan"},       {u"norwegian", "nor"},   {u"norsk", "nor"},         {u"finnish", "fin"},
    {u"suomi", "fin"},       {u"czech", "ces"},       {u"čeština", "ces"},       {u"hungarian", "hun"},
    {u"magyar", "hun"},      {u"romanian", "ron"},    {u"română", "ron"},        {u"croatian", "hrv"},
    {u"hrvatski", "hrv"},    {u"latin", "lat"},       {u"latina", "lat"},        {u"indonesian", "ind"},
    {u"vietnamese", "vie"},  {u"russian", "rus"},     {u"русский", "rus"},       {u"ukrainian", "ukr"},
    {u"українська", "ukr"},  {u"greek", "ell"},       {u"ελληνικά", "ell"},      {u"arabic", "ara"},
    {u"hebrew", "heb"},      {u"japanese", "jpn"},    {u"korean", "kor"},        {u"chinese", "chi_sim"},
};

bool isLetter(char16_t c) {
    // Every letter of the names above has two cases; marks, digits, spaces
    // and punctuation map to themselves both ways.
    return foldCase(c) != upperCase(c);
}

// The leading run of letters, lower case.
std::u16string firstWord(std::u16string_view text) {
    std::size_t start = 0;
    while (start < text.size() && !isLetter(text[start])) ++start;
    std::size_t end = start;
    while (end < text.size() && isLetter(text[end])) ++end;
    return foldCase(text.substr(start, end - start));
}

const char* codeOfName(std::u16string_view name) {
    if (name.empty()) return nullptr;
    auto found = std::find_if(std::begin(kLanguages), std::end(kLanguages),
                              [&](const LanguageName& l) { return l.name == name; });
    return found != std::end(kLanguages) ? found->code : nullptr;
}

}  // namespace

std::string ocrLanguageOf(std::u16string_view languageTag, std::u16string_view title) {
    // A tag is the glossary's own word for its source language; only a tag
    // that names none ("UNKNOWN", empty) leaves the choice to the title.
    std::u16string tag = foldCase(languageTag);
    std::size_t letters = 0;
    while (letters < tag.size() && isLetter(tag[letters])) ++letters;
    if (const char* code = codeOfName(std::u16string_view(tag).substr(0, letters))) return code;
    if (const char* code = codeOfName(firstWord(title))) return code;
    return {};
}

std::vector<std::string> ocrLanguagesOf(const GlossarySet& set) {
    std::vector<std::string> codes{"eng"};
    for (std::size_t i = 0; i < set.titles.size(); ++i) {
        const std::u16string_view tag = i < set.languageTags.size() ? set.languageTags[i] : std::u16string_view();
        std::string code = ocrLanguageOf(tag, set.titles[i]);
        if (!code.empty() && std::find(codes.begin(), codes.end(), code) == codes.end())
            codes.push_back(std::move(code));
    }
    return codes;
}

}  // namespace qv
