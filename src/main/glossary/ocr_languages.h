// The languages in which words on the screen are read (OCR): English, and the
// source language of every installed glossary, as Tesseract names its data
// ("deu" for German). A German-English glossary is looked up with German
// words, and English data alone reads "Häuser" as "Hauser".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "main/glossary/glossary_set.h"

namespace qv {

// The Tesseract code of a glossary's source language: from its language tag
// ("GERMAN", followed by anything that is not a letter), else from the first
// language of its title ("German-English", "Deutsch - Englisch"), in English
// or in the language itself; empty when neither names a known language.
std::string ocrLanguageOf(std::u16string_view languageTag, std::u16string_view title);

// "eng" first, then the source language of each glossary of the set in set
// order, each code once; glossaries of unknown languages add nothing.
std::vector<std::string> ocrLanguagesOf(const GlossarySet& set);

}  // namespace qv
