// The page the result view shows when the speak button cannot speak.
#pragma once

#include <string>

namespace qv {

// Page head, the message, a link to the speech runtime's download, page tail.
std::u16string speechErrorPage();

}  // namespace qv
