/*
 * Builds the one-line title-bar text for a word. Lookup calls the callback once per hit, and each
 * call overwrites meanings, so the last hit wins. Each hit's fields 1 to 3 are flattened to plain
 * text, cut to five comma-separated meanings and joined by the separator.
 */
#include "main/glossary/title_bar_text.h"

#include "common/html_text.h"
#include "main/glossary/lookup.h"

namespace qv {

std::u16string cutField(std::u16string_view field) {
    std::size_t commas = 0;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // The cut happens at the fifth comma itself: "a,b,c,d,e,f" gives "a,b,c,d,e".
        if (field[i] == u',' && ++commas == 5) return std::u16string(field.substr(0, i));
    }
    return std::u16string(field);
}

std::u16string fieldAsPlainText(std::u16string_view field) { return htmlToLine(field, u" / "); }

std::u16string GetTitleBarTranslation(const std::u16string& word, const GlossarySet& set,
                                      std::u16string_view noResultCaption) {
    constexpr std::u16string_view kSeparator = u"  |  ";
    std::u16string meanings;
    const bool found = Lookup(set, word, [&](const Hit& hit) {
        // Fields are HTML for the page; a window title shows plain text.
        const std::u16string f1 = fieldAsPlainText(hit.field(1));
        const std::u16string f2 = fieldAsPlainText(hit.field(2));
        std::u16string m;
        // With no second field, the first field is kept whole and is not cut.
        if (f2.empty()) {
            m = f1;
        } else {
            m = cutField(f1);
            m += kSeparator;
            m += cutField(f2);
            const std::u16string f3 = fieldAsPlainText(hit.field(3));
            if (!f3.empty()) {
                m += kSeparator;
                m += cutField(f3);
            }
        }
        // A pass above 1 marks a fallback hit, and its searchKey is shown in brackets first.
        if (hit.pass > 1) m = u"[" + hit.searchKey + u"] " + m;
        meanings = std::move(m);
    });
    // found is false when no hit came back, so the caption stands in for the empty meanings.
    if (!found) meanings = noResultCaption;
    return u" " + word + u":  " + meanings;
}

}  // namespace qv
