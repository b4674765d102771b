#include "main/glossary/title_bar_text.h"

#include "main/glossary/lookup.h"

namespace qv {

std::u16string cutField(std::u16string_view field) {
    std::size_t commas = 0;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == u',' && ++commas == 5) return std::u16string(field.substr(0, i));
    }
    return std::u16string(field);
}

std::u16string GetTitleBarTranslation(const std::u16string& word, const GlossarySet& set,
                                      std::u16string_view noResultCaption) {
    constexpr std::u16string_view kSeparator = u"  |  ";
    std::u16string meanings;
    const bool found = Lookup(set, word, [&](const Hit& hit) {
        std::u16string m;
        if (hit.field(2).empty()) {
            m = hit.field(1);
        } else {
            m = cutField(hit.field(1));
            m += kSeparator;
            m += cutField(hit.field(2));
            if (!hit.field(3).empty()) {
                m += kSeparator;
                m += cutField(hit.field(3));
            }
        }
        if (hit.pass > 1) m = u"[" + hit.searchKey + u"] " + m;
        meanings = std::move(m);
    });
    if (!found) meanings = noResultCaption;
    return u" " + word + u":  " + meanings;
}

}  // namespace qv
