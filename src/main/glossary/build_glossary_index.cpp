/*
 * Writes the on-disk index of a deciphered glossary. The header holds the title and tag, the
 * file's identity, the code page or UTF-16 flag, the interval and a checksum. After it come an
 * open-addressing table of headword slots, a digest for each block of slots keyed by that
 * checksum, and the keystream's sealed states taken every interval bytes. The overload with fewer
 * arguments puts the index in the cache folder and returns its path.
 */
#include "main/glossary/build_glossary_index.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "common/error.h"
#include "common/files.h"
#include "common/text.h"
#include "main/glossary/glossary_index_path.h"

namespace qv {

namespace {

// Closes the descriptor on every exit, raised errors included. Copying is deleted so it is never
// closed twice.
class FileHandle {
public:
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// The headword table: the body's headwords at a load of at most 3/4, each
// with the closing "%" of its entry.
std::vector<IndexSlot> headwordTable(const GlossaryBody& body, std::uint32_t& entryCount) {
    std::size_t count = 0;
    body.forEachIndexedHeadword([&](std::size_t, std::uint32_t) { ++count; });
    // Counting first lets the table be sized before any slot is placed.
    const std::uint64_t slotCount = indexSlotCountFor(count);
    if (slotCount == 0) raise(err::InvalidCall);
    std::vector<IndexSlot> slots(slotCount);
    // Masking with slotCount - 1, and wrapping with it below, treat slotCount as a power of two.
    const std::size_t mask = slotCount - 1;
    body.forEachIndexedHeadword([&](std::size_t start, std::uint32_t hash) {
        const std::size_t close = body.find(u'%', start);
        IndexSlot slot{hash, static_cast<std::uint32_t>(start),
                       close == GlossaryBody::npos ? IndexSlot::kUnclosed : static_cast<std::uint32_t>(close)};
        // Linear probing. With 8 slots and hash 13, the search starts at slot 5 and, while slots
        // are taken, tries 6, 7, then 0.
        std::size_t s = hash & mask;
        while (!slots[s].empty()) s = (s + 1) & mask;
        slots[s] = slot;
    });
    entryCount = static_cast<std::uint32_t>(count);
    return slots;
}

}  // namespace

bool glossaryTitleAndTag(const GlossaryBody& body, std::u16string& title, std::u16string& tag) {
    const std::size_t skip = body.isUtf16() ? 1 : 0;
    const std::size_t bar = body.find(u'|');
    // A UTF-16 body's first unit is skipped, and a bar that falls in it gives no title.
    if (bar == GlossaryBody::npos || (skip != 0 && bar <= skip)) return false;
    title = body.substr(skip, bar - skip);
    // The tag is up to 7 units after the first bar. For example, "Medical|MED0001..." gives the
    // title "Medical" and the tag "MED0001".
    tag = body.substr(bar + 1, 7);
    return true;
}

void buildGlossaryIndex(const std::string& glossaryPath, const GlossaryBody& body, Keystream& keystream,
                        const CodePage& codePage, const std::string& indexPath, std::uint32_t interval) {
    if (!body.indexed() || interval == 0) raise(err::InvalidCall);
    GlossaryIndexHeader header;
    if (!glossaryTitleAndTag(body, header.title, header.tag)) raise(err::InvalidCall);

    FileHandle glossary(::open(glossaryPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    // A missing file is reported as FileNotFound, and every other failure to open as
    // PathFileAccess.
    if (glossary.get() < 0) raise(errno == ENOENT ? err::FileNotFound : err::PathFileAccess);
    const auto identity = identityOf(glossary.get());
    if (!identity) raise(err::PathFileAccess);
    header.glossary = *identity;
    header.utf16 = body.isUtf16();
    if (!header.utf16) header.codePage = codePage.name();
    header.interval = interval;
    // A file that changed since it was deciphered would be indexed wrongly.
    if (header.textLength() != body.size() || header.textLength() >= IndexSlot::kUnclosed)
        raise(err::InvalidCall, u"The glossary " + fromUtf8(glossaryPath) + u" changed while it was read.");

    // Also fills in header.entryCount, which the encoded header carries.
    const std::vector<IndexSlot> slots = headwordTable(body, header.entryCount);
    header.slotCount = static_cast<std::uint32_t>(slots.size());
    const std::string states = keystream.sealedStates(interval, header.glossary.size);
    header.stateSize = static_cast<std::uint32_t>(Keystream::kSealedStateSize);
    header.stateCount = header.statesNeeded();
    // The states must match the count the header derives exactly, or the index is not written.
    if (states.size() != header.stateCount * header.stateSize) raise(err::InvalidCall);

    // The checksum field is zeroed first, so the checksum is computed over a header whose own
    // field is 0.
    header.checksum = 0;
    header.checksum = indexHeadChecksum(encodeIndexHead(header));
    std::string table;
    table.reserve(slots.size() * kIndexSlotBytes);
    for (const IndexSlot& slot : slots) appendSlot(table, slot);
    std::string digests;
    // Each digest covers one block of blockSlots slots and also takes the header checksum and the
    // block number.
    const std::size_t blockBytes = std::size_t{header.blockSlots()} * kIndexSlotBytes;
    for (std::uint64_t block = 0; block < header.blockCount(); ++block)
        appendDigest(digests, indexBlockDigest(std::string_view(table).substr(block * blockBytes, blockBytes),
                                               header.checksum, block));

    // The parts go out as header, table, digests, then states, and commit follows the last write.
    StreamedFile out(indexPath);
    out.write(encodeIndexHead(header));
    out.write(table);
    out.write(digests);
    out.write(states);
    out.commit();
}

std::string buildGlossaryIndex(const std::string& glossaryPath, const GlossaryBody& body, Keystream& keystream,
                               const CodePage& codePage) {
    const std::string path = glossaryIndexPath(glossaryPath);
    // An empty path is reported as PathNotFound for the cache folder.
    if (path.empty()) raise(err::PathNotFound, u"Path not found: the cache folder (HOME is not set)");
    makeGlossaryIndexFolder(glossaryIndexFolder());
    buildGlossaryIndex(glossaryPath, body, keystream, codePage, path);
    return path;
}

}  // namespace qv
