// Enciphered glossaries in a temporary folder with their index files, and
// the answers of the whole-text lookup to compare an index's answers with.
#pragma once

#include <memory>
#include <string>

#include "cipher/service.h"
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

}  // namespace qv::test
