// Applying a language pack to a Qt form by object names: the form's
// objectName is the pack's section name, and each control is the form's
// descendant (widget, menu or action) whose objectName equals the record's.
#pragma once

#include "main/language/language_pack.h"

class QObject;

namespace qv {

// Caption: a button's, label's or action's text, a group box's or menu's
// title, the form's window title. Tooltip: any widget's or action's tool tip.
// Tab caption: the text of the tab widget's (or tab bar's) tab whose index is
// the record's position in its section. A control without the property (text
// boxes, lists, sliders, tab widgets for captions, pictures: labels showing a
// pixmap, buttons showing only an icon) keeps that step unapplied. Never fails.
void SetLanguageInForm(const LanguagePack& pack, QObject& form) noexcept;

// The operation's older name.
inline void SetaLinguagemnoForm(const LanguagePack& pack, QObject& form) noexcept { SetLanguageInForm(pack, form); }

// Hooks for EnumLanguagePacks in a Qt program: a critical message box titled
// "Quorvane", and processing pending events.
LanguagePackHooks qtLanguagePackHooks();

}  // namespace qv
