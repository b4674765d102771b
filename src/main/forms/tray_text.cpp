/*
 * Builds the tray's texts. It finds a localized button name, wraps key and button into the trigger
 * text, substitutes that into the pack's template, and cuts the result to a notification field
 * without splitting a surrogate pair.
 */
#include "main/forms/tray_text.h"

namespace qv {

namespace {

struct ButtonNames {
    std::u16string_view language;
    std::u16string_view right;
    std::u16string_view left;
};

constexpr ButtonNames kButtonNames[] = {
    {u"Turkish", u"Sa\u011F", u"Sol"},
    {u"Spanish", u"derecho", u"izquierdo"},
    {u"French", u"droit", u"gauche"},
    {u"Italian", u"destro", u"sinistra"},
    {u"German", u"Rechte", u"Linke"},
};

}  // namespace

std::u16string triggerButtonName(std::u16string_view buttonText, std::u16string_view language) {
    for (const ButtonNames& names : kButtonNames) {
        // Only an exact language name from the table matches. Button texts other than "Right" and
        // "Left" fall through to the stored text.
        if (names.language != language) continue;
        if (buttonText == u"Right") return std::u16string(names.right);
        if (buttonText == u"Left") return std::u16string(names.left);
    }
    return std::u16string(buttonText);
}

std::u16string triggerText(std::u16string_view keyText, std::u16string_view buttonText,
                           std::u16string_view language) {
    std::u16string text = u"(";
    text += keyText;
    text += u" + ";
    text += triggerButtonName(buttonText, language);
    text += u")";
    return text;
}

std::u16string trayText(std::u16string_view templateText, std::u16string_view trigger) {
    static constexpr std::u16string_view kPlaceholder = u"XXX";
    std::u16string text;
    std::size_t from = 0;
    for (std::size_t at = templateText.find(kPlaceholder); at != std::u16string_view::npos;
         at = templateText.find(kPlaceholder, from)) {
        text += templateText.substr(from, at - from);
        text += trigger;
        from = at + kPlaceholder.size();
    }
    text += templateText.substr(from);
    return text;
}

std::u16string fitField(std::u16string_view text, std::size_t fieldSize) {
    // A field of size 0 holds nothing; size 128 holds 127 units.
    const std::size_t room = fieldSize == 0 ? 0 : fieldSize - 1;
    if (text.size() <= room) return std::u16string(text);
    std::size_t length = room;
    // A high surrogate whose partner was cut off would be a broken character.
    if (length > 0 && text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF) --length;
    return std::u16string(text.substr(0, length));
}

}  // namespace qv
