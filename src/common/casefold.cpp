/*
 * Builds, on first use, two tables with one entry for each 16-bit code unit, holding its lower and
 * upper case, so that every case query afterwards is one array lookup. The C.UTF-8 locale supplies
 * the mappings through towlower_l and towupper_l. If that locale cannot be created, only the ASCII
 * letters A-Z and a-z change case. Surrogate halves, and characters whose mapping falls outside
 * the BMP, map to themselves. Because a static local is initialised only once, concurrent first
 * calls build the tables a single time.
 */
#include "casefold.h"

#include <locale.h>
#include <wctype.h>

#include <array>
#include <memory>

namespace qv {

namespace {

// Each array holds 0x10000 two-byte entries (128 KiB), so the pair is allocated on the heap
// through make_unique.
struct Tables {
    std::array<char16_t, 0x10000> lower{};
    std::array<char16_t, 0x10000> upper{};
};

const Tables& tables() {
    static const std::unique_ptr<Tables> t = [] {
        auto tab = std::make_unique<Tables>();
        // newlocale returns null when C.UTF-8 is not installed; the loop below then takes the
        // ASCII-only branch.
        locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        for (std::uint32_t c = 0; c < 0x10000; ++c) {
            char16_t lo = static_cast<char16_t>(c);
            char16_t up = static_cast<char16_t>(c);
            // A lone surrogate is not a character, so it is left unmapped.
            bool surrogate = c >= 0xD800 && c <= 0xDFFF;
            if (!surrogate) {
                if (loc) {
                    wint_t l = towlower_l(static_cast<wint_t>(c), loc);
                    wint_t u = towupper_l(static_cast<wint_t>(c), loc);
                    // A mapping at or above 0x10000 cannot fit in a char16_t, so the character
                    // keeps itself.
                    if (l < 0x10000) lo = static_cast<char16_t>(l);
                    if (u < 0x10000) up = static_cast<char16_t>(u);
                } else if (c < 0x80) {
                    // Example: 'A' (0x41) plus 32 gives 'a' (0x61).
                    if (c >= 'A' && c <= 'Z') lo = static_cast<char16_t>(c + 32);
                    if (c >= 'a' && c <= 'z') up = static_cast<char16_t>(c - 32);
                }
            }
            tab->lower[c] = lo;
            tab->upper[c] = up;
        }
        // The locale is needed only while the tables are filled.
        if (loc) freelocale(loc);
        return tab;
    }();
    return *t;
}

}  // namespace

char16_t foldCase(char16_t c) { return tables().lower[c]; }

std::u16string foldCase(std::u16string_view text) {
    const auto& t = tables().lower;
    std::u16string out(text.size(), u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) out[i] = t[text[i]];
    return out;
}

bool equalsIgnoreCase(std::u16string_view a, std::u16string_view b) {
    // Folding maps one unit to one unit, so texts of different lengths can never match.
    if (a.size() != b.size()) return false;
    const auto& t = tables().lower;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (t[a[i]] != t[b[i]]) return false;
    return true;
}

char16_t upperCase(char16_t c) { return tables().upper[c]; }

std::u16string toUpper(std::u16string_view text) {
    const auto& t = tables().upper;
    std::u16string out(text.size(), u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) out[i] = t[text[i]];
    return out;
}

}  // namespace qv
