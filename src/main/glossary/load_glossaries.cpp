#include "main/glossary/load_glossaries.h"

#include <bit>
#include <string_view>

#include "common/error.h"
#include "common/files.h"
#include "common/text.h"
#include "main/glossary/map_file.h"

namespace qv {

namespace {

constexpr std::int32_t kMaxGlossaryIndex = 32767;  // glossary indexes are 16-bit signed

std::u16string trimSpaces(const std::u16string& s) {
    std::size_t b = s.find_first_not_of(u' ');
    if (b == std::u16string::npos) return {};
    std::size_t e = s.find_last_not_of(u' ');
    return s.substr(b, e - b + 1);
}

// Plain text (the deciphered characters narrowed to bytes) that begins with
// FF FE is UTF-16 little-endian.
bool hasUtf16Signature(std::u16string_view deciphered, const CodePage& codePage) {
    return deciphered.size() >= 2 && codePage.toByte(deciphered[0]) == 0xFF && codePage.toByte(deciphered[1]) == 0xFE;
}

// The deciphered characters narrowed to bytes and those bytes read as UTF-16
// little-endian, in one pass without the byte string in between. An odd
// last byte becomes a character of its own.
std::u16string utf16FromDeciphered(std::u16string_view deciphered, const CodePage& codePage) {
    std::u16string text;
    text.reserve((deciphered.size() + 1) / 2);
    constexpr std::size_t kChunk = 4096;  // bytes narrowed at a time, an even number
    alignas(char16_t) char bytes[kChunk];
    for (std::size_t i = 0; i < deciphered.size(); i += kChunk) {
        const std::u16string_view part = deciphered.substr(i, kChunk);
        codePage.narrowInto(part, bytes);
        const std::size_t pairs = part.size() / 2;
        if constexpr (std::endian::native == std::endian::little) {
            text.append(reinterpret_cast<const char16_t*>(bytes), pairs);
        } else {
            for (std::size_t k = 0; k < pairs; ++k)
                text += static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * k]) |
                                              static_cast<unsigned char>(bytes[2 * k + 1]) << 8);
        }
        if (part.size() % 2) text += static_cast<char16_t>(static_cast<unsigned char>(bytes[part.size() - 1]));
    }
    return text;
}

}  // namespace

std::string mapEntryToRelativePath(const std::u16string& trimmedEntry) {
    // An entry that leaves the data folder names no installed glossary.
    if (!staysInsideFolder(toUtf8(trimmedEntry))) raise(err::FileNotFound);
    std::u16string path = trimmedEntry;
    for (auto& c : path)
        if (c == u'\\') c = u'/';
    return toUtf8(path);
}

void LoadGlossaries(GlossarySet& set, const std::string& dataFolder, const DeciphererFactory& createCipher,
                    const CodePage& codePage) {
    const std::u16string mapText = readMapFile(dataFolder + "dbMap.mp", codePage);

    if (mapText.empty() || mapText[0] == u'\n' || mapText[0] == u'\r') {
        // No glossary installed. All per-glossary lists are emptied so that
        // glossaries of an earlier load are no longer searched; the titles
        // hold one empty title, which reads as an empty set.
        set.mapEntries.clear();
        set.titles.assign(1, std::u16string());
        set.languageTags.clear();
        set.texts.clear();
        return;
    }

    std::vector<std::u16string> entries = splitMapText(mapText);
    if (entries.size() - 1 > static_cast<std::size_t>(kMaxGlossaryIndex)) raise(err::Overflow);
    set.mapEntries = std::move(entries);

    std::unique_ptr<Decipherer> cipher;
    const std::u16string password = kGlossaryPassword;
    const std::size_t last = set.mapEntries.size() - 1;  // the element after the last "|" is never opened
    for (std::size_t i = 0; i < last; ++i) {
        const std::u16string entry = trimSpaces(set.mapEntries[i]);
        if (entry.empty()) {
            // A blank entry ends the list; the glossaries before it stay.
            set.titles.resize(i);
            set.languageTags.resize(i);
            set.texts.resize(i);
            return;
        }
        set.titles.resize(i + 1);
        set.languageTags.resize(i + 1);
        set.texts.resize(i + 1);
        set.titles[i].clear();
        set.languageTags[i].clear();
        set.texts[i] = GlossaryText();

        const std::string bytes = readAllBytes(dataFolder + mapEntryToRelativePath(entry));
        if (bytes.empty()) raise(err::InputPastEnd);
        if (!cipher) cipher = createCipher();
        bool utf16 = false;
        std::string plain;
        std::u16string plainUtf16;
        {
            // The deciphered characters are released before the index is built.
            const std::u16string deciphered = cipher->decryptString(codePage.widen(bytes), password);
            utf16 = hasUtf16Signature(deciphered, codePage);
            if (utf16) plainUtf16 = utf16FromDeciphered(deciphered, codePage);
            else plain = codePage.narrow(deciphered);
        }
        GlossaryText text = utf16 ? GlossaryText::fromUtf16(std::move(plainUtf16))
                                  : GlossaryText::fromBytes(std::move(plain), codePage);
        const std::size_t skip = utf16 ? 1 : 0;
        const std::size_t bar = text.find(u'|');
        if (bar == GlossaryText::npos || bar <= skip) raise(err::InvalidCall);

        set.titles[i] = text.substr(skip, bar - skip);
        set.languageTags[i] = text.substr(bar + 1, 7);
        set.texts[i] = std::move(text);
    }
}

}  // namespace qv
