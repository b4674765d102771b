/*
 * Matches a file name against a pattern of "*" and "?", folding the case of each compared
 * character pair. It scans both strings together and remembers only the latest star.
 */
#include "main/language/wildcard_match.h"

#include "common/casefold.h"

namespace qv {

bool matchesWildcard(std::u16string_view name, std::u16string_view pattern) {
    // Greedy matching with backtracking to the latest "*": linear in practice.
    std::size_t n = 0, p = 0;
    std::size_t starP = std::u16string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == u'?' || foldCase(pattern[p]) == foldCase(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::u16string_view::npos) {
            p = starP + 1;
            // On a mismatch, the latest star takes one more name character: "*.lpk" against
            // "a.lpk" retries from n = 1, where "." then matches.
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    return p == pattern.size();
}

}  // namespace qv
