// The headword as a glossary can hold it. A glossary entry cannot hold "%"
// or "|" (they end the entry and its headword), so the converter writes a
// dictionary's headword in this form, and the lookup tries a typed word in
// the same form: both must use this one function.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// Blanks at the ends removed, line breaks and other control characters as
// spaces, "%" and "|" as their full-width forms U+FF05 and U+FF5C.
std::u16string glossaryHeadword(std::u16string_view headword);

}  // namespace qv
