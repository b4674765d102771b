// A glossary searched through its index file: no deciphered text in memory;
// a lookup reads and deciphers only the bytes of the entry it finds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/codepage.h"
#include "component/keystream.h"
#include "main/glossary/glossary_index_file.h"

namespace qv {

// What the index says for one key.
struct IndexAnswer {
    enum class Kind {
        Entry,          // text holds the entry
        NoEntry,        // the glossary has no entry for the key
        NeedsFullText,  // the key holds "%" or "|": only a scan of the text answers it
        Stale,          // the glossary no longer matches the index: rebuild, answer from the text
    };
    Kind kind = Kind::NoEntry;
    // The entry: from after its "%" to before the "%" that closes it (the
    // text the lookup splits into fields).
    std::u16string text;
};

class OpenedGlossary {
public:
    // Opens the index at indexPath for the glossary at glossaryPath and checks
    // its header before anything in it is used: magic, version, every count
    // and offset against the file's size, the checksum of the header and its
    // strings, the number of sealed states, the glossary's identity (fstat
    // and digest) and, for a code-page text, codePage. Returns nothing, with
    // rejected saying why, when any of it fails. Reads the header only, so it
    // costs the same for any size of table; lookups read the table a block or
    // two at a time, each checked against its digest, and the states one at a
    // time.
    static std::unique_ptr<OpenedGlossary> open(const std::string& glossaryPath, const std::string& indexPath,
                                                std::shared_ptr<Keystream> keystream, const CodePage& codePage,
                                                IndexRejection& rejected);
    ~OpenedGlossary();
    OpenedGlossary(const OpenedGlossary&) = delete;
    OpenedGlossary& operator=(const OpenedGlossary&) = delete;

    const std::u16string& title() const { return header_.title; }
    const std::u16string& languageTag() const { return header_.tag; }
    bool isUtf16() const { return header_.utf16; }

    // True when the table can answer key: it holds neither "%" nor "|".
    static bool answers(std::u16string_view key);

    // The entry for key, as the search of the whole text finds it (the first
    // "%" + key + "|", without regard to letter case). Stale when a block of
    // the table it reads fails its digest, a slot's positions do not fit the
    // glossary, or the entry read is not the slot's. Raises qv::Error 5 when
    // that entry is never closed, as the lookup of the text does, and what
    // Keystream::decipherAt raises. Once Stale, always Stale.
    IndexAnswer find(std::u16string_view key);

    // find() as the entry's text: nothing for NoEntry, and also for
    // NeedsFullText and Stale, which answers(key) and stale() tell apart.
    std::optional<std::u16string> entry(std::u16string_view key);

    // True once a lookup found the glossary other than the index says, or the
    // index damaged.
    bool stale() const { return stale_; }

    // Bytes this object holds in memory.
    std::size_t memoryBytes() const;

private:
    OpenedGlossary() = default;
    // Reads count blocks of the table from block first into slotBytes_; false
    // when they cannot be read or one fails its digest.
    bool readBlocks(std::uint64_t first, std::uint64_t count);
    // Characters [from, to) of the text, read and deciphered; false when the
    // glossary is shorter than the index says.
    bool readText(std::uint64_t from, std::uint64_t to, std::u16string& text);
    // What the entry of slot says for a key with the given folded form:
    // Entry, NoEntry (another headword), or Stale.
    IndexAnswer::Kind examine(const IndexSlot& slot, std::u16string_view foldedKey, std::u16string& text);
    IndexAnswer::Kind examineUnclosed(const IndexSlot& slot, std::u16string_view foldedKey);
    IndexAnswer staleAnswer();

    int indexFd_ = -1;
    int glossaryFd_ = -1;
    GlossaryIndexHeader header_;
    std::shared_ptr<Keystream> keystream_;
    const CodePage* codePage_ = nullptr;
    bool stale_ = false;
    // Scratch buffers kept across lookups.
    std::string slotBytes_;
    std::string digestBytes_;
    std::string state_;
    std::string bytes_;
};

}  // namespace qv
