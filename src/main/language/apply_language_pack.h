// Applying a language pack to a form, independent of the widget toolkit: the
// form is reached through LanguageFormTarget, which a toolkit adapter
// implements (qt/set_language_in_form.h for Qt forms).
#pragma once

#include <cstdint>
#include <string>

#include "main/language/language_pack.h"

namespace qv {

// What applying a pack needs of a form. A control that is missing, or that
// lacks the property, ignores the call; a call may also throw, which skips
// only that one step.
class LanguageFormTarget {
public:
    virtual ~LanguageFormTarget() = default;
    virtual std::u16string formName() const = 0;
    virtual void setFormCaption(const std::u16string& caption) = 0;
    virtual void setControlCaption(const std::u16string& control, const std::u16string& caption) = 0;
    virtual void setControlToolTip(const std::u16string& control, const std::u16string& toolTip) = 0;
    virtual void setControlTabCaption(const std::u16string& control, std::int16_t tab, const std::u16string& caption) = 0;
};

// Sets the form's caption from the first section named like the form (an
// empty caption when the pack has sections but none for this form), then for
// each control record j = 1, 2, ... of that section, in order: the control's
// caption, its tooltip (empty clears it) and the caption of its tab j. Never
// fails: a step that fails is skipped. With no pack loaded nothing changes.
void ApplyLanguagePack(const LanguagePack& pack, LanguageFormTarget& form) noexcept;

}  // namespace qv
