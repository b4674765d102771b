/*
 * Trims blanks from both ends of a headword, then maps each remaining character so that "%" and
 * "|" become full-width and control characters become spaces.
 */
#include "common/glossary_headword.h"

namespace qv {

namespace {
bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0xA0; }
}  // namespace

std::u16string glossaryHeadword(std::u16string_view headword) {
    while (!headword.empty() && isBlank(headword.front())) headword.remove_prefix(1);
    while (!headword.empty() && isBlank(headword.back())) headword.remove_suffix(1);
    std::u16string out;
    out.reserve(headword.size());
    for (char16_t c : headword) {
        // Trimming runs first, so only tabs and line breaks inside the headword become spaces.
        if (c == u'%') c = u'\uFF05';
        else if (c == u'|') c = u'\uFF5C';
        else if (c < 0x20) c = u' ';
        out += c;
    }
    return out;
}

}  // namespace qv
