// The number rules of settings values: reading the leading number of a text,
// converting a text that must be a number, rounding with halves to even and
// the 16- and 32-bit range checks. Decimal point is always ".", whatever the
// locale, so a value means the same on every machine.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qv {

// The longest leading number of text: blanks (space, tab, CR, LF) are skipped
// wherever they stand, then an optional sign, digits with an optional "."
// fraction, and an optional exponent ("E" or "D", optional sign, digits).
// Reading stops at the first character that cannot continue the number, so
// "12.5px" gives 12.5; a text that does not start with a number gives 0.
// Raises 6 "Overflow" when the number lies beyond the double range.
double leadingNumber(std::u16string_view text);

// The whole text as a number (blanks around it allowed, nothing else around
// it), in the same notation as leadingNumber; nullopt when the text is empty
// or not such a number. Raises 6 "Overflow" beyond the double range.
std::optional<double> parseNumber(std::u16string_view text);

// The nearest whole number; a value exactly halfway goes to the even one
// (2.5 -> 2, 3.5 -> 4, -17.5 -> -18).
double roundHalfEven(double value);

// roundHalfEven(value) as an integer; raises 6 "Overflow" outside the type's range.
std::int16_t toInt16(double value);
std::int32_t toInt32(double value);

// A text that must hold a 16-bit whole number (a fraction is rounded, halves
// to even): raises 13 "Type mismatch" when the text is empty or not a number
// and 6 "Overflow" when it lies outside -32768..32767.
std::int16_t textToInt16(std::u16string_view text);

}  // namespace qv
