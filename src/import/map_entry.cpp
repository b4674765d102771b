#include "import/map_entry.h"

#include "common/error.h"

namespace qv::importer {

namespace {

constexpr std::int32_t kBadFileName = 52;

bool isBlankElement(std::u16string_view element) { return element.find_first_not_of(u' ') == std::u16string_view::npos; }

bool isWhitespaceOnly(std::u16string_view text) { return text.find_first_not_of(u" \t\r\n") == std::u16string_view::npos; }

// Where the program stops reading map entries: the start of the first blank
// element, or of the element after the last "|".
std::size_t endOfReadEntries(const std::u16string& text) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = text.find(u'|', start);
        if (bar == std::u16string::npos) return start;
        if (isBlankElement(std::u16string_view(text).substr(start, bar - start))) return start;
        start = bar + 1;
    }
}

}  // namespace

std::u16string mapEntryFor(std::u16string_view fileName) { return u"data\\" + std::u16string(fileName) + u"|"; }

void requireMappableName(std::u16string_view fileName) {
    const bool bad = fileName.empty() || fileName.find_first_of(u"|\\\r\n") != std::u16string_view::npos ||
                     fileName.front() == u' ' || fileName.back() == u' ';
    if (bad)
        raise(kBadFileName, u"Bad file name or number: \"" + std::u16string(fileName) +
                                u"\" cannot be listed in the glossary map (rename the file without \"|\", \"\\\", "
                                u"line breaks or blanks at its ends).");
}

std::optional<std::u16string> mapTextWithEntry(const std::u16string& mapText, const std::u16string& entry) {
    if (mapText.find(entry) != std::u16string::npos) return std::nullopt;
    // A map of blanks and line breaks lists nothing; the entry goes first.
    const std::size_t at = isWhitespaceOnly(mapText) ? 0 : endOfReadEntries(mapText);
    std::u16string text = mapText;
    text.insert(at, entry);
    return text;
}

}  // namespace qv::importer
