/*
 * Looks up a text in a form's section of the language pack by record name, or returns the given
 * fallback.
 */
#include "main/forms/pack_text.h"

namespace qv {

QString packText(const LanguagePack& pack, std::u16string_view form, std::u16string_view name,
                 const QString& fallback) {
    const LanguageFormRecord* record = pack.recordForForm(form);
    if (record == nullptr) return fallback;
    // Walking from the end means the last matching record wins.
    for (auto it = record->controls.rbegin(); it != record->controls.rend(); ++it)
        if (it->name == name) return QString::fromStdU16String(it->caption);
    return fallback;
}

}  // namespace qv
