/*
 * Encodes and decodes the head of a glossary index: a 144-byte fixed header of little-endian
 * numbers, then the code page name and the UTF-16LE title and tag, padded with zeros to an
 * 8-aligned table of 12-byte slots. One 8-byte digest per block of slots and the sealed states
 * follow the table. Decoding goes in two steps: decodeFixedHeader checks every count and offset
 * and sizes the strings, then decodeHeaderStrings reads exactly that many bytes. The checksum of
 * the head seeds every block digest, so a change to the head invalidates every block.
 * rewriteIndexIdentity and resealIndex recompute these over hand-made bytes.
 */
#include "main/glossary/glossary_index_file.h"

#include <bit>
#include <cstring>

#include "main/glossary/digest64.h"

namespace qv {

namespace {

// Fixed header, all numbers little-endian:
//   0 magic[8]   8 version u32   12 flags u32 (bit 0: UTF-16)   16 checksum u64
//  24 size u64  32 mtime ns i64  40 inode u64  48 device u64  56 digest u64
//  64 interval u32  68 state size u32  72 slot count u32  76 entry count u32
//  80 state count u64  88 code page bytes u32  92 title chars u32  96 tag chars u32
// 100 slots per block u32  104 table offset u64  112 block digests offset u64
// 120 states offset u64  128 file size u64  136 reserved u64 (0)
constexpr std::size_t kVersionAt = 8, kFlagsAt = 12, kIntervalAt = 64, kStateSizeAt = 68, kSlotCountAt = 72,
                      kEntryCountAt = 76, kStateCountAt = 80, kCodePageAt = 88, kTitleAt = 92, kTagAt = 96,
                      kBlockSlotsAt = 100, kTableAt = 104, kDigestsAt = 112, kStatesAt = 120, kFileSizeAt = 128,
                      kReservedAt = 136;
// Only this bit may be set; decodeFixedHeader rejects any other flag bit as Damaged.
constexpr std::uint32_t kUtf16Flag = 1;

// put32 and put64 write little-endian whatever the host's order: put32 of 0x01020304 writes 04 03
// 02 01. get32 and get64 read the bytes back the same way.
void put32(char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>(v >> (8 * i));
}
void put64(char* p, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<char>(v >> (8 * i));
}
std::uint32_t get32(const char* p) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}
std::uint64_t get64(const char* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

// The identity takes 40 bytes from offset 24 in the order size, mtime, inode, device, digest. The
// signed mtime is stored as its bit pattern and cast back on reading.
void putIdentity(char* p, const GlossaryIdentity& id) {
    put64(p, id.size);
    put64(p + 8, static_cast<std::uint64_t>(id.mtimeNs));
    put64(p + 16, id.inode);
    put64(p + 24, id.device);
    put64(p + 32, id.digest);
}

// Each code unit becomes two bytes, low byte first, so surrogate pairs pass through unchanged.
void appendUtf16(std::string& out, std::u16string_view text) {
    for (const char16_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
}

std::u16string readUtf16(const char* p, std::size_t chars) {
    std::u16string text(chars, u'\0');
    for (std::size_t i = 0; i < chars; ++i)
        text[i] = static_cast<char16_t>(static_cast<unsigned char>(p[2 * i]) |
                                        static_cast<unsigned char>(p[2 * i + 1]) << 8);
    return text;
}

// Example: a code page name of 6 bytes, a title of 10 characters and a tag of 5 give 6 + 20 + 10 =
// 36 bytes.
std::uint64_t stringBytesOf(const GlossaryIndexHeader& h) {
    return h.codePage.size() + 2 * std::uint64_t{h.title.size()} + 2 * std::uint64_t{h.tag.size()};
}

}  // namespace

// Fixed texts for messages; "unknown" is reached only by a value outside the enum.
std::string_view describe(IndexRejection rejection) {
    switch (rejection) {
        case IndexRejection::None: return "in use";
        case IndexRejection::Missing: return "missing: no index was built yet";
        case IndexRejection::Unreadable: return "unreadable: the index file cannot be read";
        case IndexRejection::GlossaryUnreadable: return "unreadable: the glossary cannot be read";
        case IndexRejection::NotAnIndex: return "not an index";
        case IndexRejection::OtherVersion: return "another version: written by another release";
        case IndexRejection::Truncated: return "truncated";
        case IndexRejection::Damaged: return "damaged: a checksum, count or position is wrong";
        case IndexRejection::OtherFile: return "stale: the index is of another glossary file";
        case IndexRejection::GlossaryChanged: return "stale: the glossary changed";
        case IndexRejection::OtherCodePage: return "stale: built under another code page";
        case IndexRejection::OtherKeystream: return "stale: the cipher's states have another size";
    }
    return "unknown";
}

// Example: 144 + 36 = 180 string-end bytes; adding 7 gives 187, and clearing the low three bits
// gives 184.
std::uint64_t GlossaryIndexHeader::tableOffset() const {
    // The table starts at a multiple of 8 after the strings.
    return (kIndexFixedBytes + stringBytesOf(*this) + 7) & ~std::uint64_t{7};
}

// Example: 100 entries give 100 + 33 + 1 = 134, rounded up to 256 slots; 0 entries give 1 slot.
// The added third keeps the load at or below 3/4 for every count.
std::uint64_t indexSlotCountFor(std::uint64_t entries) {
    const std::uint64_t slots = std::bit_ceil(entries + entries / 3 + 1);
    return slots > 0xFFFFFFFFu ? 0 : slots;
}

// The offsets come from the header's own accessors, so the slot count, state count and state size
// must be final before encoding. The checksum field holds h.checksum as given; indexHeadChecksum
// reads it as zero, so encoding again with the computed checksum changes no other byte.
std::string encodeIndexHead(const GlossaryIndexHeader& h) {
    std::string out(kIndexFixedBytes, '\0');
    char* p = out.data();
    std::memcpy(p, kGlossaryIndexMagic, sizeof kGlossaryIndexMagic);
    put32(p + kVersionAt, kGlossaryIndexVersion);
    put32(p + kFlagsAt, h.utf16 ? kUtf16Flag : 0);
    put64(p + kIndexChecksumOffset, h.checksum);
    putIdentity(p + kIndexIdentityOffset, h.glossary);
    put32(p + kIntervalAt, h.interval);
    put32(p + kStateSizeAt, h.stateSize);
    put32(p + kSlotCountAt, h.slotCount);
    put32(p + kEntryCountAt, h.entryCount);
    put64(p + kStateCountAt, h.stateCount);
    put32(p + kCodePageAt, static_cast<std::uint32_t>(h.codePage.size()));
    put32(p + kTitleAt, static_cast<std::uint32_t>(h.title.size()));
    put32(p + kTagAt, static_cast<std::uint32_t>(h.tag.size()));
    // The constant is written rather than a field, and decodeFixedHeader refuses any other value.
    put32(p + kBlockSlotsAt, kIndexSlotsPerBlock);
    put64(p + kTableAt, h.tableOffset());
    put64(p + kDigestsAt, h.digestsOffset());
    put64(p + kStatesAt, h.statesOffset());
    put64(p + kFileSizeAt, h.fileSize());
    out += h.codePage;
    appendUtf16(out, h.title);
    appendUtf16(out, h.tag);
    // The zero padding up to the table belongs to the head and is covered by its checksum.
    out.resize(h.tableOffset(), '\0');
    return out;
}

// Because Digest64's value does not depend on how the bytes are split, this equals the digest of
// the head with its checksum field zeroed. The stored checksum therefore never feeds its own
// value. A head too short to hold the field is digested as it is.
std::uint64_t indexHeadChecksum(std::string_view head) {
    if (head.size() < kIndexChecksumOffset + 8) return digest64(head);
    Digest64 digest;
    digest.add(head.substr(0, kIndexChecksumOffset));
    digest.add(std::string_view("\0\0\0\0\0\0\0\0", 8));
    digest.add(head.substr(kIndexChecksumOffset + 8));
    return digest.value();
}

// Seeding with the checksum XOR the block number ties each block to its place and to its head.
std::uint64_t indexBlockDigest(std::string_view blockBytes, std::uint64_t headChecksum, std::uint64_t block) {
    return digest64(blockBytes, headChecksum ^ block);
}

void appendDigest(std::string& out, std::uint64_t digest) {
    char bytes[kIndexDigestBytes];
    put64(bytes, digest);
    out.append(bytes, sizeof bytes);
}

std::uint64_t decodeDigest(const char* bytes) { return get64(bytes); }

void appendSlot(std::string& out, const IndexSlot& slot) {
    char bytes[kIndexSlotBytes];
    put32(bytes, slot.hash);
    put32(bytes + 4, slot.start);
    put32(bytes + 8, slot.close);
    out.append(bytes, sizeof bytes);
}

IndexSlot decodeSlot(const char* bytes) { return IndexSlot{get32(bytes), get32(bytes + 4), get32(bytes + 8)}; }

// Magic comes first, then the version, before the fixed length is required, so another version's
// shorter header reports OtherVersion, not Truncated. A file shorter than declared is Truncated; a
// longer one is Damaged.
IndexRejection decodeFixedHeader(std::string_view fixed, std::uint64_t fileSize, GlossaryIndexHeader& h,
                                 std::size_t& stringBytes) {
    using R = IndexRejection;
    if (fixed.size() < sizeof kGlossaryIndexMagic ||
        std::memcmp(fixed.data(), kGlossaryIndexMagic, sizeof kGlossaryIndexMagic) != 0)
        return R::NotAnIndex;
    if (fixed.size() < kVersionAt + 4) return R::Truncated;
    const char* p = fixed.data();
    if (get32(p + kVersionAt) != kGlossaryIndexVersion) return R::OtherVersion;
    if (fixed.size() < kIndexFixedBytes) return R::Truncated;

    const std::uint64_t declaredSize = get64(p + kFileSizeAt);
    if (fileSize < declaredSize) return R::Truncated;
    if (fileSize > declaredSize) return R::Damaged;

    const std::uint32_t flags = get32(p + kFlagsAt);
    if ((flags & ~kUtf16Flag) != 0 || get64(p + kReservedAt) != 0) return R::Damaged;
    if (get32(p + kBlockSlotsAt) != kIndexSlotsPerBlock) return R::Damaged;
    h.utf16 = (flags & kUtf16Flag) != 0;
    h.checksum = get64(p + kIndexChecksumOffset);
    const char* id = p + kIndexIdentityOffset;
    // The fields are read in the order putIdentity writes them.
    h.glossary = GlossaryIdentity{get64(id), static_cast<std::int64_t>(get64(id + 8)), get64(id + 16), get64(id + 24),
                                  get64(id + 32)};
    h.interval = get32(p + kIntervalAt);
    h.stateSize = get32(p + kStateSizeAt);
    h.slotCount = get32(p + kSlotCountAt);
    h.entryCount = get32(p + kEntryCountAt);
    h.stateCount = get64(p + kStateCountAt);
    const std::uint32_t codePageBytes = get32(p + kCodePageAt);
    const std::uint32_t titleChars = get32(p + kTitleAt);
    const std::uint32_t tagChars = get32(p + kTagAt);

    // Every count against the others and the sizes, before any is used.
    const std::uint64_t length = h.textLength();
    // A zero interval or state size would make statesNeeded 0 and divide by zero below. The length
    // is kept under kUnclosed so that no position can equal that marker.
    if (h.interval == 0 || h.stateSize == 0 || length >= IndexSlot::kUnclosed) return R::Damaged;
    // The table is sized for its entries as the builder sizes it; that its
    // slots hold them is the blocks' digests' to vouch for, when read.
    if (h.slotCount == 0 || h.slotCount != indexSlotCountFor(h.entryCount)) return R::Damaged;
    // Example: a 10000-byte glossary at interval 4096 must declare 3 states.
    if (h.stateCount != h.statesNeeded()) return R::Damaged;
    // A title can be no longer than the text it is taken from.
    if (codePageBytes > kMaxCodePageNameBytes || tagChars > kMaxTagChars || titleChars > length) return R::Damaged;
    // A code page name is present exactly when the text is not UTF-16.
    if ((codePageBytes == 0) != h.utf16) return R::Damaged;

    // The layout the counts give must be the one declared, to the byte.
    const std::uint64_t strings = codePageBytes + 2 * std::uint64_t{titleChars} + 2 * std::uint64_t{tagChars};
    // This is the same rounding as tableOffset, recomputed from the sizes just read.
    const std::uint64_t table = (kIndexFixedBytes + strings + 7) & ~std::uint64_t{7};
    const std::uint64_t digests = table + std::uint64_t{h.slotCount} * kIndexSlotBytes;
    // slotCount is a power of two, so blockCount divides exactly: fewer than 64 slots make one
    // block, and more make whole blocks of 64.
    const std::uint64_t states = digests + h.blockCount() * kIndexDigestBytes;
    // The division checks the states' room without multiplying stateCount by stateSize, which
    // could overflow before the exact sum below.
    if (states > declaredSize || h.stateCount > (declaredSize - states) / h.stateSize) return R::Damaged;
    if (get64(p + kTableAt) != table || get64(p + kDigestsAt) != digests || get64(p + kStatesAt) != states ||
        states + h.stateCount * h.stateSize != declaredSize)
        return R::Damaged;

    // The strings are read next; their sizes are kept in the header's strings.
    h.codePage.assign(codePageBytes, '\0');
    h.title.assign(titleChars, u'\0');
    h.tag.assign(tagChars, u'\0');
    stringBytes = static_cast<std::size_t>(strings);
    return R::None;
}

IndexRejection decodeHeaderStrings(std::string_view strings, GlossaryIndexHeader& h) {
    // The sizes come from decodeFixedHeader's placeholders; any other length is reported as
    // Truncated.
    if (strings.size() != stringBytesOf(h)) return IndexRejection::Truncated;
    const char* p = strings.data();
    h.codePage.assign(p, h.codePage.size());
    p += h.codePage.size();
    h.title = readUtf16(p, h.title.size());
    p += 2 * h.title.size();
    h.tag = readUtf16(p, h.tag.size());
    return IndexRejection::None;
}

// The identity lies inside the checksummed head, so resealIndex must follow for the checksum and
// the block digests to match again.
void rewriteIndexIdentity(std::string& bytes, const GlossaryIdentity& identity) {
    if (bytes.size() < kIndexFixedBytes) return;
    putIdentity(bytes.data() + kIndexIdentityOffset, identity);
}

// The table's offset is taken from the bytes and clipped to their size, so the checksum covers
// whatever head is there.
void resealIndex(std::string& bytes) {
    if (bytes.size() < kIndexFixedBytes) return;
    const std::uint64_t size = bytes.size();
    const std::uint64_t table = get64(bytes.data() + kTableAt);
    const std::string_view all(bytes);
    const std::uint64_t checksum = indexHeadChecksum(all.substr(0, static_cast<std::size_t>(std::min(table, size))));
    put64(bytes.data() + kIndexChecksumOffset, checksum);

    // Blocks of the slots declared, each as far as it and its digest are in the bytes.
    const std::uint64_t slots = get32(bytes.data() + kSlotCountAt);
    const std::uint64_t digests = get64(bytes.data() + kDigestsAt);
    // Digests are written only after the head, which the checksum above covers.
    if (slots == 0 || table > size || digests > size || digests < table) return;
    // Blocks are sized as blockSlots gives them: 256 slots make 4 blocks of 64, and 8 slots make
    // one block of 8.
    const std::uint64_t blockSlots = std::min<std::uint64_t>(slots, kIndexSlotsPerBlock);
    for (std::uint64_t block = 0; block * blockSlots < slots; ++block) {
        const std::uint64_t from = table + block * blockSlots * kIndexSlotBytes;
        const std::uint64_t to = from + std::min(blockSlots, slots - block * blockSlots) * kIndexSlotBytes;
        const std::uint64_t at = digests + block * kIndexDigestBytes;
        // This stops at the first block whose slots or digest run past the bytes; the blocks
        // before it keep their new digests.
        if (to > size || at + kIndexDigestBytes > size) break;
        const std::uint64_t digest = indexBlockDigest(all.substr(static_cast<std::size_t>(from),
                                                                 static_cast<std::size_t>(to - from)),
                                                      checksum, block);
        put64(bytes.data() + at, digest);
    }
}

}  // namespace qv
