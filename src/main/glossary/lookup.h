// Looking a word up in the glossary set, with English inflection fallbacks.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "main/glossary/glossary_set.h"

namespace qv {

struct Hit {
    int glossaryIndex = 0;      // index in the set (so titles[glossaryIndex])
    int pass = 1;               // 1 for the word itself, 2..6 for a stem
    std::u16string searchKey;   // the word or the pass's stem
    std::vector<std::u16string> fields;  // [0] headword as stored, [1..3] text fields

    // Field i; raises 9 "Subscript out of range" when the entry lacks it.
    const std::u16string& field(std::size_t i) const;
};

using HitConsumer = std::function<void(const Hit&)>;

// Calls consumer for each hit in pass order and, within a pass, set order.
// Pass 1 searches the word as given and, when nothing holds it, the word as
// a converted glossary stores a headword (glossaryHeadword: "%" and "|" in
// full-width form, blanks at the ends removed).
// Returns whether any hit occurred. Raises 9 when the set holds no texts, and
// 5 at a glossary whose matching entry has no closing "%" (hits delivered
// before it stand).
bool Lookup(const GlossarySet& set, std::u16string_view word, const HitConsumer& consumer);

// The language tag that gives a glossary the English fallbacks.
inline constexpr char16_t kEnglishTag[] = u"ENGLISH";

}  // namespace qv
