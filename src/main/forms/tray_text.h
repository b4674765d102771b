// The texts of the tray icon: the trigger as the user reads it, the tooltip
// and balloon text made from the language pack's template, and the cuts to
// the sizes of the notification fields.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// The trigger button's built-in name in the interface language, used when
// the language pack names no button: "Right"/"Left" in Turkish, Spanish,
// French, Italian and German; any other text or language (English included)
// keeps the stored button text.
std::u16string triggerButtonName(std::u16string_view buttonText, std::u16string_view language);

// "(" + key text + " + " + button name + ")", e.g. "(Ctrl + Sol)".
std::u16string triggerText(std::u16string_view keyText, std::u16string_view buttonText,
                           std::u16string_view language);

// The template with every "XXX" replaced by the trigger text.
std::u16string trayText(std::u16string_view templateText, std::u16string_view trigger);

// Sizes of the notification fields in characters, the closing 0 included:
// a field holds one character less than its size.
inline constexpr std::size_t kToolTipField = 128;
inline constexpr std::size_t kBalloonTextField = 256;
inline constexpr std::size_t kBalloonTitleField = 64;

// The text cut to what a field of that size holds (size - 1 UTF-16 units),
// never leaving half of a surrogate pair at the end.
std::u16string fitField(std::u16string_view text, std::size_t fieldSize);

}  // namespace qv
