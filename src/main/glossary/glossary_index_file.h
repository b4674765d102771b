// The layout of a glossary index file (".qvindex"), which lets a glossary be
// searched without deciphering it whole: the glossary's identity, its title
// and language tag, a hash table of its headwords' positions in blocks with a
// digest each and the cipher's sealed states. It holds no other plain text.
// docs/formats.md describes it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "main/glossary/glossary_identity.h"

namespace qv {

inline constexpr char kGlossaryIndexMagic[8] = {'Q', 'V', 'G', 'L', 'I', 'D', 'X', '\n'};
inline constexpr std::uint32_t kGlossaryIndexVersion = 2;
inline constexpr std::uint32_t kDefaultIndexInterval = 4096;  // bytes of glossary per sealed state

// Bytes of the fixed header; the code page name, title and tag follow it.
inline constexpr std::size_t kIndexFixedBytes = 144;
inline constexpr std::size_t kIndexSlotBytes = 12;
// Slots of the table under one digest (fewer only in a table of fewer
// slots): a lookup reads and checks the one or two blocks its probe runs in,
// so opening an index never reads its table.
inline constexpr std::uint32_t kIndexSlotsPerBlock = 64;
inline constexpr std::size_t kIndexDigestBytes = 8;
inline constexpr std::size_t kMaxCodePageNameBytes = 64;
inline constexpr std::size_t kMaxTagChars = 7;

// One slot of the headword table. Positions count characters of the
// deciphered text (a UTF-16 text's byte-order mark is character 0).
struct IndexSlot {
    static constexpr std::uint32_t kUnclosed = 0xFFFFFFFFu;
    std::uint32_t hash = 0;   // GlossaryBody::headwordHash of the folded headword
    std::uint32_t start = 0;  // position after the entry's "%"; 0 marks an empty slot
    std::uint32_t close = 0;  // position of the "%" closing the entry, or kUnclosed
    bool empty() const { return start == 0; }
};

struct GlossaryIndexHeader {
    GlossaryIdentity glossary;
    bool utf16 = false;
    std::string codePage;  // the code page's name for a code-page text; empty for UTF-16
    std::uint32_t interval = kDefaultIndexInterval;
    std::u16string title;  // as the loader takes them
    std::u16string tag;
    std::uint32_t slotCount = 0;   // indexSlotCountFor(entryCount)
    std::uint32_t entryCount = 0;  // slots in use
    std::uint64_t stateCount = 0;
    std::uint32_t stateSize = 0;  // bytes of one sealed state
    std::uint64_t checksum = 0;   // Digest64 of the header and strings up to the table, this field read as 0

    // Characters of the deciphered text: one a byte, or two bytes each for
    // UTF-16 (an odd last byte a character of its own).
    std::uint64_t textLength() const { return utf16 ? (glossary.size + 1) / 2 : glossary.size; }
    // Sealed states the glossary needs: one per interval, at least one.
    std::uint64_t statesNeeded() const {
        return interval == 0 ? 0 : std::max<std::uint64_t>(1, (glossary.size + interval - 1) / interval);
    }
    std::uint64_t tableOffset() const;
    // Slots in one block of the table, and blocks in the table.
    std::uint32_t blockSlots() const { return std::min(slotCount, kIndexSlotsPerBlock); }
    std::uint64_t blockCount() const { return slotCount == 0 ? 0 : slotCount / blockSlots(); }
    std::uint64_t digestsOffset() const { return tableOffset() + std::uint64_t{slotCount} * kIndexSlotBytes; }
    std::uint64_t statesOffset() const { return digestsOffset() + blockCount() * kIndexDigestBytes; }
    std::uint64_t fileSize() const { return statesOffset() + stateCount * stateSize; }
};

// Slots of the table for a number of headwords: a power of two, at most 3/4
// of them used, so that a probe meets an empty slot soon. 0 when more than
// 32 bits would be needed.
std::uint64_t indexSlotCountFor(std::uint64_t entries);

// Why an index was not used. The caller then searches the deciphered text
// and builds the index again.
enum class IndexRejection {
    None,
    Missing,             // there is no index file
    Unreadable,          // the index file cannot be opened or read
    GlossaryUnreadable,  // the glossary cannot be opened or read
    NotAnIndex,
    OtherVersion,
    Truncated,
    Damaged,          // the header's checksum or a count, offset or position is wrong
    OtherFile,        // the index is of another file than the one at the glossary's path
    GlossaryChanged,  // same file, other size, time or bytes
    OtherCodePage,    // a code-page glossary indexed under another code page
    OtherKeystream,   // sealed states of another size than the cipher's
};
std::string_view describe(IndexRejection rejection);

// The header and the strings after it, padded to the table's offset, with
// the checksum as header.checksum gives it.
std::string encodeIndexHead(const GlossaryIndexHeader& header);
// The checksum of a head as encodeIndexHead writes it (its checksum field read as 0).
std::uint64_t indexHeadChecksum(std::string_view head);
void appendSlot(std::string& out, const IndexSlot& slot);
IndexSlot decodeSlot(const char* bytes);

// The digest of block number block of the table (its slots' bytes), seeded
// with the block's number and the header's checksum: a block checks out only
// in its own place in its own index.
std::uint64_t indexBlockDigest(std::string_view blockBytes, std::uint64_t headChecksum, std::uint64_t block);
void appendDigest(std::string& out, std::uint64_t digest);
std::uint64_t decodeDigest(const char* bytes);

// Reads the fixed header: magic, version, then the counts, checked against
// each other and the file's size (no string, no checksum yet). On success,
// the strings' sizes are in stringBytes; the checksum covers them and the
// zeros after them up to header.tableOffset().
IndexRejection decodeFixedHeader(std::string_view fixed, std::uint64_t fileSize, GlossaryIndexHeader& header,
                                 std::size_t& stringBytes);
// Reads the strings after the fixed header.
IndexRejection decodeHeaderStrings(std::string_view strings, GlossaryIndexHeader& header);

// The offset of the checksum field, read as 0 while the checksum is computed.
inline constexpr std::size_t kIndexChecksumOffset = 16;
// The offset of the identity fields (size, time, inode, device, digest).
inline constexpr std::size_t kIndexIdentityOffset = 24;

// For tests and fuzzing, which make index bytes by hand: writes identity into
// the bytes of an index, and computes its checksum again over what the
// header declares, then the digest of every block of the table (as far as
// the bytes hold the block and its digest). Bytes shorter than the fixed
// header are left as they are.
void rewriteIndexIdentity(std::string& bytes, const GlossaryIdentity& identity);
void resealIndex(std::string& bytes);

}  // namespace qv
