// The glossary set: the loaded glossaries in map order, as four parallel lists.
#pragma once

#include <string>
#include <vector>

#include "main/glossary/glossary_text.h"

namespace qv {

struct GlossarySet {
    // Every element of the map file split at "|", untrimmed, the element after
    // the last "|" included.
    std::vector<std::u16string> mapEntries;
    // Per glossary (index i belongs to map entry i):
    std::vector<std::u16string> titles;        // text before the first "|", without byte-order mark
    std::vector<std::u16string> languageTags;  // up to 7 characters after the first "|"
    std::vector<GlossaryText> texts;           // whole deciphered text, byte-order mark included
};

}  // namespace qv
