#include "main/glossary/glossary_text.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/casefold.h"
#include "main/glossary/opened_glossary_source.h"
#include "common/error.h"

namespace qv {

namespace {

constexpr char16_t kEntryMark = u'%';
constexpr char16_t kFieldMark = u'|';

struct Hasher {
    std::uint64_t h = 0xcbf29ce484222325ull;
    void add(char16_t c) { h = (h ^ c) * 0x100000001b3ull; }
    std::uint32_t value() const { return static_cast<std::uint32_t>(h ^ (h >> 32)); }
};

// Position of the first c in text[from, n), or npos: 8 characters a step
// where SSE2 is there (the loop of char_traits<char16_t>::find is not
// vectorised), a plain loop elsewhere.
std::size_t findWide(const char16_t* text, std::size_t n, std::size_t from, char16_t c) {
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(static_cast<short>(c));
    for (; i + 8 <= n; i += 8) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(chars, wanted)));
        if (hits) return i + static_cast<std::size_t>(std::countr_zero(hits)) / 2;
    }
#endif
    for (; i < n; ++i)
        if (text[i] == c) return i;
    return GlossaryBody::npos;
}

}  // namespace

namespace {

const std::array<char16_t, 256>& latin1Table() {
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (unsigned c = 0; c < 256; ++c) t[c] = static_cast<char16_t>(c);
        return t;
    }();
    return table;
}

std::shared_ptr<const std::array<char16_t, 256>> foldedTable(const std::array<char16_t, 256>& charOf) {
    auto folded = std::make_shared<std::array<char16_t, 256>>();
    for (unsigned b = 0; b < 256; ++b) (*folded)[b] = foldCase(charOf[b]);
    return folded;
}

// Large buffers are filled once, front to back: huge pages take one fault
// for 2 MiB instead of 512 (where the kernel offers them on request).
void adviseHugePages(void* data, std::size_t bytes) {
#if defined(MADV_HUGEPAGE)
    constexpr std::size_t kHuge = std::size_t(2) << 20;
    if (bytes < 4 * kHuge) return;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kHuge - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace

// Appends UTF-16 characters one byte each where they fit. Latin-1
// characters are their own byte; the first characters above U+00FF to
// appear (IPA, arrows: a glossary has a few dozen at most) are given the
// control-character bytes that the text has not used, so that the glossary
// has a byte table of its own. Characters left over are kept apart, until
// they are so many (over an eighth of the text) that 16 bits a character is
// smaller: then the text turns wide.
class GlossaryBody::CompactBuilder {
public:
    CompactBuilder(GlossaryBody& body, std::size_t capacity)
        : body_(body), capacity_(capacity), codeOf_(65536, 0), table_(std::make_shared<std::array<char16_t, 256>>()) {
        body_.utf16_ = true;
        body_.codePage_ = nullptr;
        *table_ = latin1Table();
        body_.charOf_ = table_.get();
        body_.ownTable_ = table_;
        body_.allocateBytes(capacity);
        limit_ = capacity / 8;
    }

    void append(const char16_t* chars, std::size_t n) {
        if (wide_) {
            body_.wide_.append(chars, n);
            return;
        }
        char* out = body_.bytes_.get() + count_;
        std::size_t i = 0;
        constexpr std::size_t kBlock = 16;
        for (; i + kBlock <= n; i += kBlock) {
            // A block of printable Latin-1 characters (never a byte given to
            // another character) is stored with no test a character; the
            // rare other blocks go one by one.
            bool plain = true;
            for (std::size_t k = 0; k < kBlock; ++k)
                plain &= ((chars[i + k] - 0x20u) < 0x5Fu) | ((chars[i + k] - 0xA0u) < 0x60u);
            if (plain) {
                for (std::size_t k = 0; k < kBlock; ++k) out[i + k] = static_cast<char>(chars[i + k]);
                continue;
            }
            for (std::size_t k = i; k < i + kBlock; ++k) put(chars[k], out[k], count_ + k);
            if (wide_) return turnWide(chars, n, i + kBlock);
        }
        for (; i < n; ++i) {
            put(chars[i], out[i], count_ + i);
            if (wide_) return turnWide(chars, n, i + 1);
        }
        count_ += n;
    }

    void finish() {
        body_.foldedBytes_ = foldedTable(*body_.charOf_);
        if (wide_) return;
        body_.byteCount_ = count_;
        body_.apartAt_.shrink_to_fit();
        body_.apartChars_.shrink_to_fit();
    }

private:
    // Control bytes that may stand for another character.
    static bool spareByte(unsigned b) { return (b >= 0x01 && b < 0x20 && b != 0x09 && b != 0x0A && b != 0x0D) || (b >= 0x7F && b < 0xA0); }

    void put(char16_t c, char& out, std::size_t pos) {
        if (c != 0 && c < 0x100) {
            if (!given_[c]) {
                used_[c] = true;  // never given away now
                out = static_cast<char>(c);
                return;
            }
        } else if (c >= 0x100) {
            if (codeOf_[c] == 0 && sparesLeft_) assign(c);
            if (codeOf_[c] != 0) {
                out = static_cast<char>(codeOf_[c]);
                return;
            }
        }
        out = static_cast<char>(kEscape);
        body_.apartAt_.push_back(static_cast<std::uint32_t>(pos));
        body_.apartChars_.push_back(c);
        if (body_.apartAt_.size() > limit_) wide_ = true;
    }

    void assign(char16_t c) {
        for (unsigned b = nextSpare_; b < 256; ++b) {
            if (!spareByte(b) || used_[b] || given_[b]) continue;
            given_[b] = true;
            codeOf_[c] = static_cast<std::uint8_t>(b);
            (*table_)[b] = c;
            nextSpare_ = b + 1;
            return;
        }
        sparesLeft_ = false;
    }

    // chars[0, done) are already in the bytes: all of it becomes 16-bit.
    void turnWide(const char16_t* chars, std::size_t n, std::size_t done) {
        const std::size_t held = count_ + done;
        body_.wide_.reserve(capacity_);
        body_.wide_.resize(held);
        for (std::size_t k = 0; k < held; ++k)
            body_.wide_[k] = (*body_.charOf_)[static_cast<unsigned char>(body_.bytes_[k])];
        for (std::size_t a = 0; a < body_.apartAt_.size(); ++a) body_.wide_[body_.apartAt_[a]] = body_.apartChars_[a];
        body_.bytes_.reset();
        body_.byteCount_ = 0;
        body_.apartAt_ = {};
        body_.apartChars_ = {};
        body_.wide_.append(chars + done, n - done);
    }

    GlossaryBody& body_;
    std::size_t capacity_;
    std::size_t limit_;
    std::size_t count_ = 0;
    bool wide_ = false;
    std::vector<std::uint8_t> codeOf_;             // character -> byte given to it, 0 for none
    std::array<bool, 256> given_{};                // byte given to a character above U+00FF
    std::array<bool, 256> used_{};                 // byte already standing for itself
    bool sparesLeft_ = true;
    unsigned nextSpare_ = 1;
    std::shared_ptr<std::array<char16_t, 256>> table_;
};

void GlossaryBody::setCodePage(const CodePage& codePage) {
    codePage_ = &codePage;
    charOf_ = &codePage.charTable();
    foldedBytes_ = foldedTable(*charOf_);
}

void GlossaryBody::allocateBytes(std::size_t n) {
    // Not zero-filled: every byte is written before it is read.
    bytes_.reset(new char[n == 0 ? 1 : n]);
    adviseHugePages(bytes_.get(), n);
    byteCount_ = n;
}

GlossaryBody GlossaryBody::fromBytes(std::string bytes, const CodePage& codePage) {
    GlossaryBody t;
    t.setCodePage(codePage);
    t.allocateBytes(bytes.size());
    std::memcpy(t.bytes_.get(), bytes.data(), bytes.size());
    t.buildIndex();
    return t;
}

GlossaryBody GlossaryBody::fromUtf16(std::u16string text) {
    GlossaryBody t;
    CompactBuilder builder(t, text.size());
    builder.append(text.data(), text.size());
    builder.finish();
    t.buildIndex();
    return t;
}

GlossaryBody GlossaryBody::fromDeciphered(std::u16string_view deciphered, const CodePage& codePage) {
    GlossaryBody t;
    const std::uint8_t* toByte = codePage.byteTable();
    const bool utf16 = deciphered.size() >= 2 && toByte[deciphered[0]] == 0xFF && toByte[deciphered[1]] == 0xFE;
    if (!utf16) {
        t.setCodePage(codePage);
        t.allocateBytes(deciphered.size());
        codePage.narrowInto(deciphered, t.bytes_.get());
        return t;
    }
    // Bytes pairs read as UTF-16 little-endian, a block at a time through
    // buffers that stay in the cache.
    CompactBuilder builder(t, (deciphered.size() + 1) / 2);
    constexpr std::size_t kChunk = 4096;  // bytes narrowed at a time, an even number
    alignas(char16_t) char bytes[kChunk];
    char16_t chars[kChunk / 2 + 1];
    for (std::size_t i = 0; i < deciphered.size(); i += kChunk) {
        const std::u16string_view part = deciphered.substr(i, kChunk);
        codePage.narrowInto(part, bytes);
        const std::size_t pairs = part.size() / 2;
        for (std::size_t k = 0; k < pairs; ++k)
            chars[k] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * k]) |
                                             static_cast<unsigned char>(bytes[2 * k + 1]) << 8);
        std::size_t n = pairs;
        if (part.size() % 2) chars[n++] = static_cast<char16_t>(static_cast<unsigned char>(bytes[part.size() - 1]));
        builder.append(chars, n);
    }
    builder.finish();
    return t;
}

char16_t GlossaryBody::apartChar(std::size_t pos) const {
    const auto it = std::lower_bound(apartAt_.begin(), apartAt_.end(), static_cast<std::uint32_t>(pos));
    if (it != apartAt_.end() && *it == pos) return apartChars_[static_cast<std::size_t>(it - apartAt_.begin())];
    return (*charOf_)[kEscape];
}

std::u16string GlossaryBody::substr(std::size_t pos, std::size_t len) const {
    std::size_t n = size();
    if (pos >= n) return {};
    len = std::min(len, n - pos);
    if (!wide_.empty()) return wide_.substr(pos, len);
    std::u16string out(len, u'\0');
    const auto* in = reinterpret_cast<const unsigned char*>(bytes_.get()) + pos;
    const auto& charOf = *charOf_;
    for (std::size_t i = 0; i < len; ++i) out[i] = charOf[in[i]];
    if (!apartAt_.empty()) {
        auto it = std::lower_bound(apartAt_.begin(), apartAt_.end(), static_cast<std::uint32_t>(pos));
        for (; it != apartAt_.end() && *it < pos + len; ++it)
            out[*it - pos] = apartChars_[static_cast<std::size_t>(it - apartAt_.begin())];
    }
    return out;
}

std::size_t GlossaryBody::find(char16_t c, std::size_t from) const {
    if (!wide_.empty()) return findWide(wide_.data(), wide_.size(), from, c);
    if (from >= byteCount_) return npos;
    int byte = -1;
    if (utf16_) {
        // Latin-1 characters stand for themselves unless their byte was given away.
        if (c != 0 && c < 0x100 && (*charOf_)[c] == c) {
            byte = c;
        } else if (c >= 0x100) {
            for (unsigned b = 1; b < 256; ++b)
                if ((*charOf_)[b] == c) byte = static_cast<int>(b);
        }
    } else if (codePage_->hasChar(c)) {
        byte = codePage_->toByte(c);
    }
    if (byte < 0) {
        // A character held apart (or none at all).
        auto it = std::lower_bound(apartAt_.begin(), apartAt_.end(), static_cast<std::uint32_t>(from));
        for (; it != apartAt_.end(); ++it)
            if (apartChars_[static_cast<std::size_t>(it - apartAt_.begin())] == c) return *it;
        return npos;
    }
    const char* base = bytes_.get();
    const void* hit = std::memchr(base + from, byte, byteCount_ - from);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - base) : npos;
}

std::size_t GlossaryBody::headwordEnd(std::size_t start) const {
    // The headword runs to the first "|"; a "%" before it means no headword.
    std::size_t n = size();
    for (std::size_t i = start; i < n; ++i) {
        char16_t c = at(i);
        if (c == kFieldMark) return i;
        if (c == kEntryMark) return npos;
    }
    return npos;
}

bool GlossaryBody::headwordEquals(std::size_t start, std::size_t end, std::u16string_view foldedKey) const {
    if (end - start != foldedKey.size()) return false;
    if (!wide_.empty()) {
        for (std::size_t i = 0; i < foldedKey.size(); ++i)
            if (foldCase(wide_[start + i]) != foldedKey[i]) return false;
        return true;
    }
    const auto& folded = *foldedBytes_;
    const bool apart = !apartAt_.empty();
    for (std::size_t i = 0; i < foldedKey.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes_[start + i]);
        const char16_t c = apart && b == kEscape ? foldCase(apartChar(start + i)) : folded[b];
        if (c != foldedKey[i]) return false;
    }
    return true;
}

namespace {

// What a character means while a headword is read.
enum class Mark : std::uint8_t { None, Field, Entry };

// The "|" ending the headword that starts at start (npos when a "%" or the
// end of the text comes first), hashing its folded characters on the way:
// one pass over the headword. markOf takes a character of the text, fold its
// position and the character.
template <typename Char, typename MarkOf, typename Fold>
std::size_t scanHeadword(const Char* text, std::size_t start, std::size_t n, MarkOf markOf, Fold fold,
                         std::uint32_t& hash) {
    Hasher h;
    for (std::size_t i = start; i < n; ++i) {
        const Char c = text[i];
        const Mark mark = markOf(c);
        if (mark == Mark::Field) {
            hash = h.value();
            return i;
        }
        if (mark == Mark::Entry) return GlossaryBody::npos;
        h.add(fold(i, c));
    }
    return GlossaryBody::npos;
}

}  // namespace

std::uint32_t GlossaryBody::headwordHash(std::u16string_view foldedHeadword) {
    Hasher h;
    for (const char16_t c : foldedHeadword) h.add(c);
    return h.value();
}

void GlossaryBody::buildIndex() {
    slots_.clear();
    indexed_ = true;
    const std::size_t n = size();
    if (n == 0 || n >= 0xFFFFFFFFu) return;  // positions are stored in 32 bits

    if (!wide_.empty()) {
        const char16_t* text = wide_.data();
        std::array<char16_t, 256> foldedLatin;
        for (unsigned c = 0; c < 256; ++c) foldedLatin[c] = foldCase(static_cast<char16_t>(c));
        insertHeadwords(static_cast<std::size_t>(std::count(wide_.begin(), wide_.end(), kEntryMark)),
                        [&](std::size_t start, std::uint32_t& hash) {
                            return scanHeadword(
                                text, start, n,
                                [](char16_t c) {
                                    return c == kFieldMark ? Mark::Field : c == kEntryMark ? Mark::Entry : Mark::None;
                                },
                                [&](std::size_t, char16_t c) { return c < 0x100 ? foldedLatin[c] : foldCase(c); },
                                hash);
                        });
        return;
    }

    // Entries start at the byte for "%" (the one find() looks for); any byte
    // reading as "|" or "%" ends a headword, as at() sees it. A character
    // held apart is never one of them.
    const std::size_t firstEntry = find(kEntryMark);
    if (firstEntry == npos) return;
    const auto entryByte = static_cast<unsigned char>(bytes_[firstEntry]);
    const bool apart = !apartAt_.empty();
    std::array<Mark, 256> marks;
    for (unsigned b = 0; b < 256; ++b) {
        const char16_t c = (*charOf_)[b];
        marks[b] = (apart && b == kEscape) ? Mark::None
                   : c == kFieldMark       ? Mark::Field
                   : c == kEntryMark       ? Mark::Entry
                                           : Mark::None;
    }
    const auto* text = reinterpret_cast<const unsigned char*>(bytes_.get());
    const auto& folded = *foldedBytes_;
    insertHeadwords(static_cast<std::size_t>(std::count(text, text + n, entryByte)),
                    [&](std::size_t start, std::uint32_t& hash) {
                        return scanHeadword(
                            text, start, n, [&](unsigned char b) { return marks[b]; },
                            [&](std::size_t i, unsigned char b) {
                                return apart && b == kEscape ? foldCase(apartChar(i)) : folded[b];
                            },
                            hash);
                    });
}

template <typename ScanHeadword>
void GlossaryBody::insertHeadwords(std::size_t entryMarks, ScanHeadword scan) {
    if (entryMarks == 0) return;
    slots_.assign(std::bit_ceil(entryMarks * 2), Slot{0, 0});
    const std::size_t mask = slots_.size() - 1;

    // The slot table is larger than the caches, so each headword's first slot
    // is a cache miss: it is fetched ahead while the next headwords are read,
    // and the headwords are inserted kAhead entries later, still in text order.
    constexpr std::size_t kAhead = 16;
    struct Pending {
        std::size_t start, end;
        std::uint32_t hash;
    };
    std::array<Pending, kAhead> pending;
    std::size_t pendingCount = 0;
    std::u16string folded;
    for (std::size_t p = find(kEntryMark); p != npos;) {
        const std::size_t start = p + 1;
        std::uint32_t hash = 0;
        const std::size_t end = scan(start, hash);
        if (end == npos) {
            p = find(kEntryMark, start);
            continue;
        }
#if defined(__GNUC__)
        __builtin_prefetch(&slots_[hash & mask], 1);
#endif
        Pending& next = pending[pendingCount % kAhead];
        if (pendingCount >= kAhead) insertHeadword(next.start, next.end, next.hash, folded);
        next = Pending{start, end, hash};
        ++pendingCount;
        p = find(kEntryMark, end + 1);
    }
    const std::size_t first = pendingCount > kAhead ? pendingCount - kAhead : 0;
    for (std::size_t k = first; k < pendingCount; ++k) {
        const Pending& entry = pending[k % kAhead];
        insertHeadword(entry.start, entry.end, entry.hash, folded);
    }
}

void GlossaryBody::insertHeadword(std::size_t start, std::size_t end, std::uint32_t hash, std::u16string& folded) {
    // Only the first entry of a headword is ever found: a later equal
    // headword is not inserted.
    const std::size_t mask = slots_.size() - 1;
    bool haveFolded = false;
    for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
        Slot& slot = slots_[s];
        if (slot.pos == 0) {
            slot = Slot{static_cast<std::uint32_t>(start), hash};
            return;
        }
        if (slot.hash != hash) continue;
        if (!haveFolded) {
            folded.clear();
            for (std::size_t i = start; i < end; ++i) folded += foldCase(at(i));
            haveFolded = true;
        }
        if (headwordEquals(slot.pos, headwordEnd(slot.pos), folded)) return;
    }
}

std::size_t GlossaryBody::findEntry(std::u16string_view key) const {
    bool plainKey = key.find(kEntryMark) == std::u16string_view::npos &&
                    key.find(kFieldMark) == std::u16string_view::npos;
    if (!plainKey || (slots_.empty() && size() >= 0xFFFFFFFFu)) {
        return scanFor(key, [this](std::size_t i) { return at(i); });
    }
    if (slots_.empty()) return npos;  // the text holds no "%"

    Hasher h;
    std::u16string folded(key.size(), u'\0');
    for (std::size_t i = 0; i < key.size(); ++i) {
        folded[i] = foldCase(key[i]);
        h.add(folded[i]);
    }
    std::uint32_t hash = h.value();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
        const Slot& slot = slots_[s];
        if (slot.pos == 0) return npos;
        if (slot.hash == hash) {
            std::size_t end = slot.pos + folded.size();
            if (end < size() && at(end) == kFieldMark && headwordEquals(slot.pos, end, folded)) return slot.pos - 1;
        }
    }
}

template <typename CharAt>
std::size_t GlossaryBody::scanFor(std::u16string_view key, CharAt charAt) const {
    // Straight search for "%" + key + "|"; used for keys holding "%" or "|",
    // which can match across entry boundaries.
    // Built with += rather than operator+: GCC 12 at -O3 reports a false
    // -Wrestrict on u"%" + std::u16string&&.
    const std::u16string foldedKey = foldCase(key);
    std::u16string pattern;
    pattern.reserve(foldedKey.size() + 2);
    pattern += kEntryMark;
    pattern += foldedKey;
    pattern += kFieldMark;
    std::size_t n = size();
    for (std::size_t p = find(kEntryMark); p != npos && p + pattern.size() <= n; p = find(kEntryMark, p + 1)) {
        std::size_t i = 1;
        while (i < pattern.size() && foldCase(charAt(p + i)) == pattern[i]) ++i;
        if (i == pattern.size()) return p;
    }
    return npos;
}

std::size_t GlossaryBody::memoryBytes() const {
    return byteCount_ + apartAt_.capacity() * sizeof(std::uint32_t) + apartChars_.capacity() * sizeof(char16_t) +
           wide_.capacity() * sizeof(char16_t) + slots_.capacity() * sizeof(Slot) +
           (foldedBytes_ ? sizeof(*foldedBytes_) : 0) + (ownTable_ ? sizeof(*ownTable_) : 0);
}

}  // namespace qv

namespace qv {

GlossaryText GlossaryText::opened(std::shared_ptr<OpenedGlossarySource> source) {
    GlossaryText text;
    text.opened_ = std::move(source);
    return text;
}

std::optional<std::u16string> GlossaryText::entryFor(std::u16string_view key) const {
    if (opened_) return opened_->entryFor(key);
    const std::size_t start = findEntry(key);
    if (start == npos) return std::nullopt;
    const std::size_t end = find(u'%', start + 1);
    // An entry that is never closed has no length.
    if (end == npos) raise(err::InvalidCall);
    return substr(start + 1, end - start - 1);
}

}  // namespace qv
