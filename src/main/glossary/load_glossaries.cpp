#include "main/glossary/load_glossaries.h"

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

// Plain text that begins with FF FE is UTF-16 little-endian.
bool hasUtf16Signature(const std::string& plain) {
    return plain.size() >= 2 && static_cast<unsigned char>(plain[0]) == 0xFF &&
           static_cast<unsigned char>(plain[1]) == 0xFE;
}

std::u16string bytesAsUtf16(const std::string& plain) {
    std::u16string text((plain.size() + 1) / 2, u'\0');
    for (std::size_t i = 0; i < plain.size(); ++i) {
        auto b = static_cast<unsigned char>(plain[i]);
        text[i / 2] |= static_cast<char16_t>(i % 2 ? b << 8 : b);
    }
    return text;
}

}  // namespace

std::string mapEntryToRelativePath(const std::u16string& trimmedEntry) {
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
        std::string plain = codePage.narrow(cipher->decryptString(codePage.widen(bytes), password));

        const bool utf16 = hasUtf16Signature(plain);
        GlossaryText text = utf16 ? GlossaryText::fromUtf16(bytesAsUtf16(plain))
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
