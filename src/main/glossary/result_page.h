// The HTML page of the pop-up's result view: fixed head and tail, one block per
// hit, the no-result body, the no-glossary message and the banner.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "main/glossary/lookup.h"

namespace qv::page {

// The 24 lines of the page head, each ending in CRLF.
const std::u16string& head();
// "</BODY></HTML>", with no line end.
const std::u16string& tail();

// The page the result view holds before the first lookup.
const std::u16string& emptyPage();

// What one hit adds to the result body. shownWord is inserted HTML-escaped
// (it comes from other applications' screens and from the search box); the
// title and the fields are the glossary author's HTML and stay as they are.
// Reads fields 1 to 3 of the hit (error 9 when the entry lacks one).
std::u16string glossaryBlock(std::u16string_view title, std::u16string_view shownWord, const Hit& hit);

// "<b>" word "<br></b>" CRLF noResultCaption "<br><br>" CRLF, word escaped.
std::u16string noResultBody(std::u16string_view lowerCasedWord, std::u16string_view noResultCaption);

// The message shown when no glossary is installed; its link opens the window
// that adds glossaries (web::kAddGlossaryAddress).
std::u16string noGlossaryMessage();

// A lookup that failed part-way: "<div class="10px"><font color="#a00000">"
// + the description + " Err No:" + the number (escaped) + "</font></div>" CRLF,
// shown after the blocks found before the failure.
std::u16string errorLine(std::int32_t number, std::u16string_view description);

// The advertisement banner for a language code such as "de".
std::u16string banner(std::u16string_view languageCode);

// &, <, > and " as character references.
std::u16string escapeHtml(std::u16string_view text);

}  // namespace qv::page
