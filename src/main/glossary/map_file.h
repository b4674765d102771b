// Reading and splitting the map file dbMap.mp, which lists the installed
// glossaries: entry "|" entry "|" ... on one line.
#pragma once

#include <string>
#include <vector>

#include "common/codepage.h"

namespace qv {

// The map file's text: UTF-8, or the code page when the bytes are not valid
// UTF-8. Raises 53 "File not found" when the file does not exist.
std::u16string readMapFile(const std::string& path, const CodePage& codePage);

// Every element of the text split at "|", untrimmed, the element after the
// last "|" included (so there is always at least one).
std::vector<std::u16string> splitMapText(const std::u16string& text);

}  // namespace qv
