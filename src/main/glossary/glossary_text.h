// The deciphered text of one glossary, held compactly (one byte a character
// for code-page glossaries, 16-bit characters for UTF-16 ones), with an index
// of its entries' headwords so that a lookup does not scan the text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/codepage.h"

namespace qv {

// The text and its index, immutable once built.
//
// Held one byte a character wherever the characters allow: a code-page text
// always; a UTF-16 text as Latin-1 bytes, its first few dozen characters
// above U+00FF given the control bytes it does not use, any others (and
// U+0000, the escape byte's own character) stored apart by position; a
// UTF-16 text where those are too many to gain anything keeps 16 bits a
// character.
class GlossaryBody {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    GlossaryBody() = default;
    // Plain text in the code page, one byte a character.
    static GlossaryBody fromBytes(std::string bytes, const CodePage& codePage);
    // UTF-16 text (its byte-order mark, when it has one, is the first character).
    static GlossaryBody fromUtf16(std::u16string text);
    // The cipher's output (each character standing for one plain byte in the
    // code page) read the way a glossary file is: UTF-16 little-endian when
    // its first two bytes are FF FE (an odd last byte a character of its
    // own), else the code page. Not indexed yet: see GlossaryText::indexed.
    static GlossaryBody fromDeciphered(std::u16string_view deciphered, const CodePage& codePage);

    bool isUtf16() const { return utf16_; }
    std::size_t size() const { return wide_.empty() ? byteCount_ : wide_.size(); }
    bool empty() const { return size() == 0; }
    char16_t at(std::size_t pos) const {
        if (!wide_.empty()) return wide_[pos];
        const auto b = static_cast<unsigned char>(bytes_[pos]);
        if (b == kEscape && !apartAt_.empty()) return apartChar(pos);
        return (*charOf_)[b];
    }

    // Characters [pos, pos + len) as a 16-bit string (clipped to the text).
    std::u16string substr(std::size_t pos, std::size_t len = npos) const;
    std::u16string toString() const { return substr(0); }

    // 0-based position of the first occurrence of c at or after from, or npos.
    std::size_t find(char16_t c, std::size_t from = 0) const;

    // 0-based position of the first occurrence of "%" + key + "|" in the
    // whole text, compared without regard to letter case, or npos. Keys
    // without "%" and "|" are answered from the index; others by a scan.
    std::size_t findEntry(std::u16string_view key) const;

    // Bytes held for the text and its index.
    std::size_t memoryBytes() const;

    // Builds the index of headwords (done once, before the body is shared).
    void buildIndex();
    bool indexed() const { return indexed_; }

    // The hash of a headword's folded characters (foldCase of each), as the
    // index stores it.
    static std::uint32_t headwordHash(std::u16string_view foldedHeadword);

    // Calls visit(start, hash) for every headword the index holds: start is
    // the position after the entry's "%", hash the headword's headwordHash.
    // Only the first entry of headwords that fold equal is held. In no
    // particular order.
    template <typename Visit>
    void forEachIndexedHeadword(Visit&& visit) const {
        for (const Slot& slot : slots_)
            if (slot.pos != 0) visit(static_cast<std::size_t>(slot.pos), slot.hash);
    }

private:
    struct Slot {
        std::uint32_t pos;   // position of the entry's "%" + 1; 0 marks an empty slot
        std::uint32_t hash;
    };
    // The byte standing for a character held apart in a UTF-16 text.
    static constexpr unsigned char kEscape = 0;

    class CompactBuilder;

    void setCodePage(const CodePage& codePage);
    void allocateBytes(std::size_t n);
    char16_t apartChar(std::size_t pos) const;
    // Inserts every entry's headword; scan(start, hash) returns the end of
    // the headword starting at start (npos for none) and sets its hash.
    template <typename ScanHeadword>
    void insertHeadwords(std::size_t entryMarks, ScanHeadword scan);
    // folded: scratch space for the folded headword, kept across calls.
    void insertHeadword(std::size_t start, std::size_t end, std::uint32_t hash, std::u16string& folded);
    template <typename CharAt>
    std::size_t scanFor(std::u16string_view key, CharAt charAt) const;
    std::size_t headwordEnd(std::size_t start) const;  // position of the "|" ending a headword, or npos
    bool headwordEquals(std::size_t start, std::size_t end, std::u16string_view foldedKey) const;

    bool utf16_ = false;
    // One byte a character (unless wide_ holds the text): charOf_ reads them.
    std::unique_ptr<char[]> bytes_;
    std::size_t byteCount_ = 0;
    const std::array<char16_t, 256>* charOf_ = &CodePage::windows1252().charTable();
    std::shared_ptr<const std::array<char16_t, 256>> ownTable_;  // a UTF-16 text's own byte table
    // Characters held apart: sorted positions and their characters.
    std::vector<std::uint32_t> apartAt_;
    std::vector<char16_t> apartChars_;
    // A UTF-16 text with too many characters above U+00FF.
    std::u16string wide_;
    const CodePage* codePage_ = nullptr;  // for a code-page text
    std::shared_ptr<const std::array<char16_t, 256>> foldedBytes_;  // byte -> folded character
    std::vector<Slot> slots_;  // open addressing, power-of-two size
    bool indexed_ = false;
};

class OpenedGlossarySource;

// A glossary's text: a cheap handle to a shared, immutable body, so that a
// lookup can keep the glossaries it searches alive while the set is reloaded.
// A glossary opened through its index file has no body in memory (an empty
// one stands in): entryFor reads its entries from the file.
class GlossaryText {
public:
    static constexpr std::size_t npos = GlossaryBody::npos;

    GlossaryText() : body_(emptyBody()) {}
    static GlossaryText fromBytes(std::string bytes, const CodePage& codePage) {
        return GlossaryText(std::make_shared<const GlossaryBody>(GlossaryBody::fromBytes(std::move(bytes), codePage)));
    }
    static GlossaryText fromUtf16(std::u16string text) {
        return GlossaryText(std::make_shared<const GlossaryBody>(GlossaryBody::fromUtf16(std::move(text))));
    }
    // A body not yet indexed: indexes it and shares it.
    static GlossaryText indexed(GlossaryBody body) {
        body.buildIndex();
        return GlossaryText(std::make_shared<const GlossaryBody>(std::move(body)));
    }

    bool isUtf16() const { return body_->isUtf16(); }
    std::size_t size() const { return body_->size(); }
    bool empty() const { return body_->empty(); }
    char16_t at(std::size_t pos) const { return body_->at(pos); }
    std::u16string substr(std::size_t pos, std::size_t len = npos) const { return body_->substr(pos, len); }
    std::u16string toString() const { return body_->toString(); }
    std::size_t find(char16_t c, std::size_t from = 0) const { return body_->find(c, from); }
    std::size_t findEntry(std::u16string_view key) const { return body_->findEntry(key); }
    std::size_t memoryBytes() const { return body_->memoryBytes(); }
    const GlossaryBody& body() const { return *body_; }

    // A glossary answered through its index file.
    static GlossaryText opened(std::shared_ptr<OpenedGlossarySource> source);
    bool isOpened() const { return opened_ != nullptr; }

    // The text of the first entry for key (after its "%" up to the "%" that
    // closes it), as the lookup splits it into fields; nothing when the
    // glossary has none. Raises 5 (err::InvalidCall) for an entry that is
    // never closed, and what reading an opened glossary raises.
    std::optional<std::u16string> entryFor(std::u16string_view key) const;

private:
    explicit GlossaryText(std::shared_ptr<const GlossaryBody> body) : body_(std::move(body)) {}
    static const std::shared_ptr<const GlossaryBody>& emptyBody() {
        static const auto body = std::make_shared<const GlossaryBody>();
        return body;
    }
    std::shared_ptr<const GlossaryBody> body_;
    std::shared_ptr<OpenedGlossarySource> opened_;
};

}  // namespace qv
