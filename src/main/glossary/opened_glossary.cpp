#include "main/glossary/opened_glossary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "common/casefold.h"
#include "common/error.h"
#include "main/glossary/glossary_text.h"

namespace qv {

namespace {

constexpr char16_t kEntryMark = u'%';
constexpr char16_t kFieldMark = u'|';
// Slots a probe reads at least at a time (unless the table ends sooner): the
// block(s) holding them are read whole. One read covers nearly every probe
// sequence.
constexpr std::uint64_t kSlotsPerRead = 16;
// Characters of an unclosed entry read at a time.
constexpr std::uint64_t kCharsPerRead = 65536;

int openForReading(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); }

bool slotFits(const IndexSlot& slot, std::uint64_t length) {
    if (slot.empty()) return slot.hash == 0 && slot.close == 0;
    // A headword ends with "|", so an entry is at least one character long.
    if (slot.start >= length) return false;
    return slot.close == IndexSlot::kUnclosed || (slot.close > slot.start && slot.close < length);
}

}  // namespace

std::unique_ptr<OpenedGlossary> OpenedGlossary::open(const std::string& glossaryPath, const std::string& indexPath,
                                                     std::shared_ptr<Keystream> keystream, const CodePage& codePage,
                                                     IndexRejection& rejected) {
    std::unique_ptr<OpenedGlossary> g(new OpenedGlossary);
    g->keystream_ = std::move(keystream);
    g->codePage_ = &codePage;
    rejected = IndexRejection::None;

    g->indexFd_ = openForReading(indexPath);
    if (g->indexFd_ < 0) {
        rejected = errno == ENOENT ? IndexRejection::Missing : IndexRejection::Unreadable;
        return nullptr;
    }
    struct stat st{};
    if (::fstat(g->indexFd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        rejected = IndexRejection::Unreadable;
        return nullptr;
    }
    const auto fileSize = static_cast<std::uint64_t>(st.st_size);

    std::string fixed(static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, kIndexFixedBytes)), '\0');
    if (!readFully(g->indexFd_, 0, fixed.data(), fixed.size())) {
        rejected = IndexRejection::Unreadable;
        return nullptr;
    }
    std::size_t stringBytes = 0;
    rejected = decodeFixedHeader(fixed, fileSize, g->header_, stringBytes);
    if (rejected != IndexRejection::None) return nullptr;
    if (g->header_.stateSize != Keystream::kSealedStateSize) {
        rejected = IndexRejection::OtherKeystream;
        return nullptr;
    }
    // The strings and the zeros after them up to the table.
    std::string strings(static_cast<std::size_t>(g->header_.tableOffset() - kIndexFixedBytes), '\0');
    if (!readFully(g->indexFd_, kIndexFixedBytes, strings.data(), strings.size())) {
        rejected = IndexRejection::Truncated;
        return nullptr;
    }
    rejected = decodeHeaderStrings(std::string_view(strings).substr(0, stringBytes), g->header_);
    if (rejected != IndexRejection::None) return nullptr;
    // The checksum over the header and the strings; the table's blocks are
    // checked as lookups read them.
    fixed += strings;
    if (indexHeadChecksum(fixed) != g->header_.checksum) {
        rejected = IndexRejection::Damaged;
        return nullptr;
    }

    g->glossaryFd_ = openForReading(glossaryPath);
    const auto identity = g->glossaryFd_ < 0 ? std::nullopt : identityOf(g->glossaryFd_);
    if (!identity) {
        rejected = IndexRejection::GlossaryUnreadable;
        return nullptr;
    }
    if (!identity->sameFile(g->header_.glossary)) {
        rejected = IndexRejection::OtherFile;
        return nullptr;
    }
    if (*identity != g->header_.glossary) {
        rejected = IndexRejection::GlossaryChanged;
        return nullptr;
    }
    if (!g->header_.utf16 && g->header_.codePage != codePage.name()) {
        rejected = IndexRejection::OtherCodePage;
        return nullptr;
    }
    g->state_.resize(g->header_.stateSize);
    return g;
}

OpenedGlossary::~OpenedGlossary() {
    if (indexFd_ >= 0) ::close(indexFd_);
    if (glossaryFd_ >= 0) ::close(glossaryFd_);
}

bool OpenedGlossary::answers(std::u16string_view key) {
    return key.find(kEntryMark) == std::u16string_view::npos && key.find(kFieldMark) == std::u16string_view::npos;
}

IndexAnswer OpenedGlossary::staleAnswer() {
    stale_ = true;
    return IndexAnswer{IndexAnswer::Kind::Stale, {}};
}

bool OpenedGlossary::readBlocks(std::uint64_t first, std::uint64_t count) {
    const std::uint64_t blockBytes = std::uint64_t{header_.blockSlots()} * kIndexSlotBytes;
    slotBytes_.resize(static_cast<std::size_t>(count * blockBytes));
    digestBytes_.resize(static_cast<std::size_t>(count * kIndexDigestBytes));
    if (!readFully(indexFd_, header_.tableOffset() + first * blockBytes, slotBytes_.data(), slotBytes_.size()) ||
        !readFully(indexFd_, header_.digestsOffset() + first * kIndexDigestBytes, digestBytes_.data(),
                   digestBytes_.size()))
        return false;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::string_view block = std::string_view(slotBytes_).substr(i * blockBytes, blockBytes);
        if (indexBlockDigest(block, header_.checksum, first + i) !=
            decodeDigest(digestBytes_.data() + i * kIndexDigestBytes))
            return false;
    }
    return true;
}

IndexAnswer OpenedGlossary::find(std::u16string_view key) {
    if (stale_) return staleAnswer();
    if (!answers(key)) return IndexAnswer{IndexAnswer::Kind::NeedsFullText, {}};

    const std::u16string folded = foldCase(key);
    const std::uint32_t hash = GlossaryBody::headwordHash(folded);
    const std::uint64_t slotCount = header_.slotCount;
    const std::uint64_t blockSlots = header_.blockSlots();
    const std::uint64_t length = header_.textLength();
    std::uint64_t s = hash & (slotCount - 1);
    IndexAnswer answer;
    for (std::uint64_t probed = 0; probed < slotCount;) {
        // The block of slot s and, when the next slots run into it, the
        // following one; the table's end wraps to its start on the next read.
        const std::uint64_t first = s / blockSlots;
        const std::uint64_t last = (std::min(s + kSlotsPerRead, slotCount) - 1) / blockSlots;
        // A block whose digest fails is damage: the index is not trusted further.
        if (!readBlocks(first, last - first + 1)) return staleAnswer();
        const std::uint64_t end = (last + 1) * blockSlots;
        for (; s < end && probed < slotCount; ++s, ++probed) {
            const IndexSlot slot = decodeSlot(slotBytes_.data() + (s - first * blockSlots) * kIndexSlotBytes);
            // Sealed is not the same as right: positions are checked before use.
            if (!slotFits(slot, length)) return staleAnswer();
            if (slot.empty()) return IndexAnswer{IndexAnswer::Kind::NoEntry, {}};
            if (slot.hash != hash) continue;
            const IndexAnswer::Kind kind = examine(slot, folded, answer.text);
            if (kind == IndexAnswer::Kind::Stale) return staleAnswer();
            if (kind == IndexAnswer::Kind::Entry) {
                answer.kind = kind;
                return answer;
            }
        }
        s &= slotCount - 1;
    }
    return IndexAnswer{IndexAnswer::Kind::NoEntry, {}};
}

std::optional<std::u16string> OpenedGlossary::entry(std::u16string_view key) {
    IndexAnswer answer = find(key);
    if (answer.kind != IndexAnswer::Kind::Entry) return std::nullopt;
    return std::move(answer.text);
}

IndexAnswer::Kind OpenedGlossary::examine(const IndexSlot& slot, std::u16string_view foldedKey, std::u16string& text) {
    using Kind = IndexAnswer::Kind;
    if (slot.close == IndexSlot::kUnclosed) {
        const Kind kind = examineUnclosed(slot, foldedKey);
        // An entry that is never closed has no length: the lookup of the text fails there too.
        if (kind == Kind::Entry) raise(err::InvalidCall);
        return kind;
    }
    // The entry with the "%" before it and the one closing it; no other "%"
    // between, a "|" ending the headword.
    if (!readText(slot.start - 1, std::uint64_t{slot.close} + 1, text)) return Kind::Stale;
    const std::size_t end = text.size() - 1;
    if (text[0] != kEntryMark || text[end] != kEntryMark || text.find(kEntryMark, 1) != end) return Kind::Stale;
    const std::size_t bar = text.find(kFieldMark);
    if (bar == std::u16string::npos) return Kind::Stale;
    const std::u16string headword = foldCase(std::u16string_view(text).substr(1, bar - 1));
    if (GlossaryBody::headwordHash(headword) != slot.hash) return Kind::Stale;
    if (headword != foldedKey) return Kind::NoEntry;
    text = text.substr(1, end - 1);
    return Kind::Entry;
}

IndexAnswer::Kind OpenedGlossary::examineUnclosed(const IndexSlot& slot, std::u16string_view foldedKey) {
    using Kind = IndexAnswer::Kind;
    // The index says no "%" follows: read to the end of the text to be sure.
    const std::uint64_t length = header_.textLength();
    std::u16string part;
    if (!readText(slot.start - 1, slot.start, part) || part[0] != kEntryMark) return Kind::Stale;
    std::u16string headword;
    bool headwordEnded = false;
    for (std::uint64_t from = slot.start; from < length; from += kCharsPerRead) {
        if (!readText(from, std::min(length, from + kCharsPerRead), part)) return Kind::Stale;
        if (part.find(kEntryMark) != std::u16string::npos) return Kind::Stale;
        if (headwordEnded) continue;
        const std::size_t bar = part.find(kFieldMark);
        headword += part.substr(0, bar);
        headwordEnded = bar != std::u16string::npos;
    }
    if (!headwordEnded) return Kind::Stale;
    headword = foldCase(headword);
    if (GlossaryBody::headwordHash(headword) != slot.hash) return Kind::Stale;
    return headword == foldedKey ? Kind::Entry : Kind::NoEntry;
}

bool OpenedGlossary::readText(std::uint64_t from, std::uint64_t to, std::u16string& text) {
    const std::uint64_t size = header_.glossary.size;
    const std::uint64_t byteFrom = header_.utf16 ? 2 * from : from;
    const std::uint64_t byteTo = std::min(size, header_.utf16 ? 2 * to : to);
    if (from >= to || byteFrom >= byteTo) return false;
    const auto count = static_cast<std::size_t>(byteTo - byteFrom);
    bytes_.resize(count);
    if (!readFully(glossaryFd_, byteFrom, bytes_.data(), count)) return false;

    // The state sealed at the start of the interval holding the first byte.
    const std::uint64_t record = byteFrom / header_.interval;
    if (record >= header_.stateCount ||
        !readFully(indexFd_, header_.statesOffset() + record * header_.stateSize, state_.data(), state_.size()))
        return false;
    keystream_->decipherAt(state_, record * header_.interval, byteFrom, bytes_.data(), count);

    const auto* b = reinterpret_cast<const unsigned char*>(bytes_.data());
    if (!header_.utf16) {
        text.resize(count);
        const auto& charOf = codePage_->charTable();
        for (std::size_t i = 0; i < count; ++i) text[i] = charOf[b[i]];
        return true;
    }
    // Little-endian pairs; the file's odd last byte is a character of its own.
    text.resize((count + 1) / 2);
    for (std::size_t i = 0; i + 1 < count; i += 2) text[i / 2] = static_cast<char16_t>(b[i] | b[i + 1] << 8);
    if (count % 2) text.back() = b[count - 1];
    return true;
}

std::size_t OpenedGlossary::memoryBytes() const {
    return sizeof(*this) + slotBytes_.capacity() + digestBytes_.capacity() + state_.capacity() + bytes_.capacity() +
           header_.codePage.capacity() + (header_.title.capacity() + header_.tag.capacity()) * sizeof(char16_t);
}

}  // namespace qv
