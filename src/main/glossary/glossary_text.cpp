#include "main/glossary/glossary_text.h"

#include <bit>
#include <cstring>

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
    if (utf16_) {
        auto r = wide_.find(c, from);
        return r == std::u16string::npos ? npos : r;
    }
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

std::uint32_t GlossaryBody::hashHeadword(std::size_t start, std::size_t end) const {
    Hasher h;
    if (utf16_) {
        for (std::size_t i = start; i < end; ++i) h.add(foldCase(wide_[i]));
    } else {
        const auto& folded = *foldedBytes_;
        for (std::size_t i = start; i < end; ++i) h.add(folded[static_cast<unsigned char>(narrow_[i])]);
    }
    return h.value();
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

void GlossaryBody::buildIndex() {
    slots_.clear();
    std::size_t n = size();
    if (n == 0 || n >= 0xFFFFFFFFu) return;  // positions are stored in 32 bits

    std::size_t marks = 0;
    for (std::size_t p = find(kEntryMark); p != npos; p = find(kEntryMark, p + 1)) ++marks;
    if (marks == 0) return;
    slots_.assign(std::bit_ceil(marks * 2), Slot{0, 0});
    const std::size_t mask = slots_.size() - 1;

    std::u16string folded;
    for (std::size_t p = find(kEntryMark); p != npos;) {
        std::size_t start = p + 1;
        std::size_t end = headwordEnd(start);
        if (end == npos) {
            p = find(kEntryMark, start);
            continue;
        }
        std::uint32_t hash = hashHeadword(start, end);
        // Only the first entry of a headword is ever found: a later equal
        // headword is not inserted.
        bool haveFolded = false;
        for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
            Slot& slot = slots_[s];
            if (slot.pos == 0) {
                slot = Slot{static_cast<std::uint32_t>(start), hash};
                break;
            }
            if (slot.hash != hash) continue;
            if (!haveFolded) {
                folded.clear();
                for (std::size_t i = start; i < end; ++i) folded += foldCase(at(i));
                haveFolded = true;
            }
            if (headwordEquals(slot.pos, headwordEnd(slot.pos), folded)) break;
        }
        p = find(kEntryMark, end + 1);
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
    std::u16string pattern = u"%" + foldCase(key) + u"|";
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
