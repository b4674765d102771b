// What the result view shows when the pop-up cannot speak: the cause in this
// desktop's terms and what to install, above the translation already shown.
#pragma once

#include <string>

namespace qv {

// The notice alone: page head, the notice, page tail.
std::u16string speechErrorPage();

// currentPage with the notice above its content (replacing a notice shown
// before); a page that is not a result page gives the notice alone.
std::u16string withSpeechNotice(const std::u16string& currentPage);

}  // namespace qv
