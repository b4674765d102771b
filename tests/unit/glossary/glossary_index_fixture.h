// Enciphered glossaries in a temporary folder with their index files, and
// the answers of the whole-text lookup to compare an index's answers with.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cipher/service.h"
#include "common/casefold.h"
#include "common/codepage.h"
#include "common/error.h"
#include "common/text.h"
#include "main/glossary/build_glossary_index.h"
#include "main/glossary/glossary_text.h"
#include "main/glossary/opened_glossary.h"
#include "rc4_keystream.h"
#include "temp_dir.h"

namespace qv::test {

// The stand-in keystream under the cipher's own key, so that glossaries the
// tools and the converter write decipher with it.
inline std::shared_ptr<Rc4Keystream> glossaryKeystream(const CodePage& codePage = CodePage::active()) {
    const auto key = kestrune::rc4KeyFor(fromAscii(kestrune::kBuiltInKeyText), codePage);
    return std::make_shared<Rc4Keystream>(std::string_view(reinterpret_cast<const char*>(key.data()), key.size()));
}

// Plain bytes of a UTF-16 text with its byte-order mark.
inline std::string utf16Bytes(std::u16string_view text) {
    std::string out = "\xFF\xFE";
    for (char16_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

// The deciphered text as the loader makes it from plain bytes, indexed.
inline GlossaryText loadedText(const std::string& plainBytes, const CodePage& codePage) {
    return GlossaryText::indexed(GlossaryBody::fromDeciphered(codePage.widen(plainBytes), codePage));
}

// What a lookup of key gives: "entry:<text>", "none", "error <n>", or from
// the index also "full text" and "stale".
inline std::string wholeTextAnswer(const GlossaryText& text, std::u16string_view key) {
    const std::size_t start = text.findEntry(key);
    if (start == GlossaryText::npos) return "none";
    const std::size_t end = text.find(u'%', start + 1);
    if (end == GlossaryText::npos) return "error 5";
    return "entry:" + toUtf8(text.substr(start + 1, end - start - 1));
}

inline std::string indexAnswer(OpenedGlossary& index, std::u16string_view key) {
    try {
        const IndexAnswer a = index.find(key);
        switch (a.kind) {
            case IndexAnswer::Kind::Entry: return "entry:" + toUtf8(a.text);
            case IndexAnswer::Kind::NoEntry: return "none";
            case IndexAnswer::Kind::NeedsFullText: return "full text";
            case IndexAnswer::Kind::Stale: return "stale";
        }
    } catch (const Error& e) {
        return "error " + std::to_string(e.number());
    }
    return "?";
}

// One glossary file (enciphered plain bytes), its loaded text and its index.
struct IndexedGlossary {
    TempDir dir;
    std::shared_ptr<Rc4Keystream> keystream = glossaryKeystream();
    std::string glossaryPath = dir.file("g.glossary");
    std::string indexPath = dir.file("g.qvindex");
    GlossaryText text;

    IndexedGlossary(const std::string& plainBytes, const CodePage& codePage = CodePage::windows1252(),
                    std::uint32_t interval = kDefaultIndexInterval) {
        writeBytes(glossaryPath, keystream->apply(plainBytes));
        text = loadedText(plainBytes, codePage);
        buildGlossaryIndex(glossaryPath, text.body(), *keystream, codePage, indexPath, interval);
    }

    std::unique_ptr<OpenedGlossary> open(IndexRejection& rejected,
                                         const CodePage& codePage = CodePage::windows1252()) const {
        return OpenedGlossary::open(glossaryPath, indexPath, keystream, codePage, rejected);
    }
    std::unique_ptr<OpenedGlossary> open(const CodePage& codePage = CodePage::windows1252()) const {
        IndexRejection rejected;
        auto opened = open(rejected, codePage);
        if (!opened) throw std::runtime_error("index rejected: " + std::string(describe(rejected)));
        return opened;
    }
};

// Every headword the text holds (the text after each "%" up to a "|" with no
// "%" between), in each letter case, and words that are no headword.
inline std::vector<std::u16string> keysFor(const std::u16string& text) {
    std::set<std::u16string> keys;
    for (std::size_t p = text.find(u'%'); p != std::u16string::npos; p = text.find(u'%', p + 1)) {
        const std::size_t bar = text.find(u'|', p + 1);
        if (bar == std::u16string::npos) break;
        const std::u16string headword = text.substr(p + 1, bar - p - 1);
        if (headword.find(u'%') != std::u16string::npos) continue;
        keys.insert(headword);
        keys.insert(toUpper(headword));
        keys.insert(foldCase(headword));
        keys.insert(headword + u"x");
        if (!headword.empty()) keys.insert(headword.substr(0, headword.size() - 1));
    }
    for (const char16_t* miss : {u"", u"zzz", u"nowhere at all", u"h", u"\u0416\u0416"}) keys.insert(miss);
    return {keys.begin(), keys.end()};
}

// The slot a key's probe starts at in a table of slotCount slots.
inline std::uint64_t homeSlot(std::u16string_view key, std::uint64_t slotCount) {
    return GlossaryBody::headwordHash(foldCase(key)) & (slotCount - 1);
}

// A glossary of 100 entries, so a table of 256 slots in four blocks, whose
// headwords crowd the blocks' ends: twelve start their probes in the table's
// last six slots, so that later ones wrap round to its first slots, and ten
// in the first block's last eight, so that their probes run into the second
// block. misses are words that are no headword, starting their probes in
// the same places.
struct CrowdedGlossary {
    static constexpr std::uint64_t kSlots = 256;
    std::u16string text;
    std::vector<std::u16string> misses;
};

inline CrowdedGlossary crowdedGlossary() {
    auto atTableEnd = [](std::uint64_t s) { return s >= CrowdedGlossary::kSlots - 6; };
    auto atFirstBlockEnd = [](std::uint64_t s) { return s >= 56 && s < 64; };
    CrowdedGlossary g;
    g.text = u"Crowded|ENGLISH";
    int tableEnd = 0, blockEnd = 0, others = 0;
    for (int i = 0; tableEnd + blockEnd + others < 100; ++i) {
        const std::u16string word = u"w" + fromUtf8(std::to_string(i));
        const std::uint64_t s = homeSlot(word, CrowdedGlossary::kSlots);
        int& kind = atTableEnd(s) ? tableEnd : atFirstBlockEnd(s) ? blockEnd : others;
        if (&kind == &tableEnd ? kind == 12 : &kind == &blockEnd ? kind == 10 : kind == 78) continue;
        ++kind;
        g.text += u"%" + word + u"|meaning " + fromUtf8(std::to_string(i)) + u"|||";
    }
    g.text += u"%";
    int missesAtEnd = 0, missesAtBlockEnd = 0;
    for (int i = 0; missesAtEnd + missesAtBlockEnd < 8; ++i) {
        const std::u16string word = u"m" + fromUtf8(std::to_string(i));
        const std::uint64_t s = homeSlot(word, CrowdedGlossary::kSlots);
        int* kind = atTableEnd(s) ? &missesAtEnd : atFirstBlockEnd(s) ? &missesAtBlockEnd : nullptr;
        if (kind == nullptr || *kind == 4) continue;
        ++*kind;
        g.misses.push_back(word);
    }
    return g;
}

}  // namespace qv::test
