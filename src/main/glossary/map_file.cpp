/*
 * Turns the map file into text and splits it into glossary entries; readMapFile chooses the
 * encoding, and the loader applies splitMapText to its result.
 */
#include "main/glossary/map_file.h"

#include "common/files.h"
#include "common/text.h"

namespace qv {

std::u16string readMapFile(const std::string& path, const CodePage& codePage) {
    std::string bytes = readAllBytes(path, limits::kMapFile);
    // A UTF-8 byte-order mark is dropped first, so it reaches neither the strict UTF-8 test nor
    // the first entry's name.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
    if (auto utf8 = fromUtf8Strict(bytes)) return *utf8;
    return codePage.widen(bytes);
}

std::vector<std::u16string> splitMapText(const std::u16string& text) {
    std::vector<std::u16string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t bar = text.find(u'|', start);
        if (bar == std::u16string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
}

}  // namespace qv
