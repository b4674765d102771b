// Letter-case folding for case-insensitive text comparison. One 16-bit
// character folds to one 16-bit character, so two texts compare equal without
// regard to case exactly when their folded forms are equal character by character.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// Simple lower-case mapping of one character (Unicode's, from the C.UTF-8
// locale's tables; characters without a BMP lower case map to themselves).
char16_t foldCase(char16_t c);

std::u16string foldCase(std::u16string_view text);

bool equalsIgnoreCase(std::u16string_view a, std::u16string_view b);

// Lower case for display (the same mapping as foldCase).
inline std::u16string toLower(std::u16string_view text) { return foldCase(text); }

// Upper-case mapping of one character and of a text.
char16_t upperCase(char16_t c);
std::u16string toUpper(std::u16string_view text);

}  // namespace qv
