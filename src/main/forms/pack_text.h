// Texts that a form shows inside its controls (list entries, column headers,
// questions) rather than as a control's own caption: the language pack holds
// them as caption records of names no control carries, so SetLanguageInForm
// passes them by and the form looks them up here.
#pragma once

#include <QString>
#include <string_view>

#include "main/language/language_pack.h"

namespace qv {

// The caption of the record named name in the pack's section for form (the
// last such record, as applying the pack lets the last one win), or fallback
// when the pack has none.
QString packText(const LanguagePack& pack, std::u16string_view form, std::u16string_view name,
                 const QString& fallback);

}  // namespace qv
