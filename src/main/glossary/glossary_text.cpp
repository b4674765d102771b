#include "main/glossary/glossary_text.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/casefold.h"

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

GlossaryBody GlossaryBody::fromBytes(std::string bytes, const CodePage& codePage) {
    GlossaryBody t;
    t.utf16_ = false;
    t.narrow_ = std::move(bytes);
    t.codePage_ = &codePage;
    auto folded = std::make_shared<std::array<char16_t, 256>>();
    for (int b = 0; b < 256; ++b) (*folded)[b] = foldCase(codePage.toChar(static_cast<unsigned char>(b)));
    t.foldedBytes_ = std::move(folded);
    t.buildIndex();
    return t;
}

GlossaryBody GlossaryBody::fromUtf16(std::u16string text) {
    GlossaryBody t;
    t.utf16_ = true;
    t.wide_ = std::move(text);
    t.buildIndex();
    return t;
}

std::u16string GlossaryBody::substr(std::size_t pos, std::size_t len) const {
    std::size_t n = size();
    if (pos >= n) return {};
    len = std::min(len, n - pos);
    if (utf16_) return wide_.substr(pos, len);
    return codePage_->widen(std::string_view(narrow_).substr(pos, len));
}

std::size_t GlossaryBody::find(char16_t c, std::size_t from) const {
    if (utf16_) return findWide(wide_.data(), wide_.size(), from, c);
    if (from >= narrow_.size()) return npos;
    if (!codePage_->hasChar(c)) return npos;
    const char* base = narrow_.data();
    const void* hit = std::memchr(base + from, codePage_->toByte(c), narrow_.size() - from);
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
    if (utf16_) {
        for (std::size_t i = 0; i < foldedKey.size(); ++i)
            if (foldCase(wide_[start + i]) != foldedKey[i]) return false;
    } else {
        const auto& folded = *foldedBytes_;
        for (std::size_t i = 0; i < foldedKey.size(); ++i)
            if (folded[static_cast<unsigned char>(narrow_[start + i])] != foldedKey[i]) return false;
    }
    return true;
}

namespace {

// What a character means while a headword is read.
enum class Mark : std::uint8_t { None, Field, Entry };

// The "|" ending the headword that starts at start (npos when a "%" or the
// end of the text comes first), hashing its folded characters on the way:
// one pass over the headword. markOf and fold take a character of the text.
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
        h.add(fold(c));
    }
    return GlossaryBody::npos;
}

}  // namespace

void GlossaryBody::buildIndex() {
    slots_.clear();
    const std::size_t n = size();
    if (n == 0 || n >= 0xFFFFFFFFu) return;  // positions are stored in 32 bits

    if (utf16_) {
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
                                [&](char16_t c) { return c < 0x100 ? foldedLatin[c] : foldCase(c); }, hash);
                        });
        return;
    }

    // Entries start at the code page's byte for "%" (the one find() looks
    // for); any byte reading as "|" or "%" ends a headword, as at() sees it.
    if (!codePage_->hasChar(kEntryMark)) return;
    const char entryByte = static_cast<char>(codePage_->toByte(kEntryMark));
    std::array<Mark, 256> marks;
    for (unsigned b = 0; b < 256; ++b) {
        const char16_t c = codePage_->toChar(static_cast<unsigned char>(b));
        marks[b] = c == kFieldMark ? Mark::Field : c == kEntryMark ? Mark::Entry : Mark::None;
    }
    const auto* text = reinterpret_cast<const unsigned char*>(narrow_.data());
    const auto& folded = *foldedBytes_;
    insertHeadwords(static_cast<std::size_t>(std::count(narrow_.begin(), narrow_.end(), entryByte)),
                    [&](std::size_t start, std::uint32_t& hash) {
                        return scanHeadword(
                            text, start, n, [&](unsigned char b) { return marks[b]; },
                            [&](unsigned char b) { return folded[b]; }, hash);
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
    return narrow_.capacity() + wide_.capacity() * sizeof(char16_t) + slots_.capacity() * sizeof(Slot) +
           (foldedBytes_ ? sizeof(*foldedBytes_) : 0);
}

}  // namespace qv
