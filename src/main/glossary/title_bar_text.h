// The one-line translation written into the foreground window's title in
// title-bar mode: " " + word + ":  " + meanings.
#pragma once

#include <string>
#include <string_view>

#include "main/glossary/glossary_set.h"

namespace qv {

// A field cut before its fifth comma (at most five comma-separated meanings).
std::u16string cutField(std::u16string_view field);

// A field's HTML as one line of plain text: tags removed, line breaks as
// " / ", character references decoded once, blanks collapsed.
std::u16string fieldAsPlainText(std::u16string_view field);

// Looks word up as given (no lower-casing); the last hit in set order decides
// the meanings, a fallback hit is marked "[stem] ". Raises the lookup's errors.
std::u16string GetTitleBarTranslation(const std::u16string& word, const GlossarySet& set,
                                      std::u16string_view noResultCaption);

}  // namespace qv
