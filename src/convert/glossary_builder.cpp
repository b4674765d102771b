#include "convert/glossary_builder.h"

#include <algorithm>

#include "common/casefold.h"
#include "convert/markup_text.h"

namespace qv::convert {

// An entry's data: the headword's length and bytes, then its items in the
// order they were added, each a tag byte and either the length and bytes of a
// field item (tags 0 to 4, one for each list: meanings, grammar, details,
// synonyms, see-also words) or the index of an entry it points to (tag 5).
// Lengths and indices are base-128 numbers; text is each UTF-16 unit in one
// to three bytes as UTF-8 would write it (a lossless form, about half the
// size of UTF-16 for the mostly Latin text of dictionaries).

namespace {

enum Tag : unsigned char { kMeaning, kGrammar, kDetail, kSynonym, kSeeAlso, kTarget };

void appendNumber(std::string& out, std::size_t n) {
    while (n >= 0x80) {
        out += static_cast<char>((n & 0x7F) | 0x80);
        n >>= 7;
    }
    out += static_cast<char>(n);
}

void appendUnits(std::string& out, std::u16string_view text) {
    for (char16_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
}

void decodeUnitsInto(std::string_view bytes, std::u16string& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        const unsigned c = *p;
        if (c < 0x80) {
            out += static_cast<char16_t>(c);
            p += 1;
        } else if (c < 0xE0) {
            out += static_cast<char16_t>((c & 0x1F) << 6 | (p[1] & 0x3F));
            p += 2;
        } else {
            out += static_cast<char16_t>((c & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
            p += 3;
        }
    }
}

std::string encodedText(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    appendUnits(out, text);
    return out;
}

struct Item {
    Tag tag = kMeaning;
    std::string_view bytes;  // a field item's text
    std::size_t target = 0;  // a pointer's entry
};

// Reads an entry's data front to back.
class ItemReader {
public:
    explicit ItemReader(std::string_view data) : rest_(data) { headword_ = bytes(); }
    std::string_view headword() const { return headword_; }
    bool next(Item& item) {
        if (rest_.empty()) return false;
        item.tag = static_cast<Tag>(rest_.front());
        rest_.remove_prefix(1);
        if (item.tag == kTarget) item.target = number();
        else item.bytes = bytes();
        return true;
    }

private:
    std::size_t number() {
        std::size_t n = 0;
        for (int shift = 0; !rest_.empty(); shift += 7) {
            const unsigned char b = static_cast<unsigned char>(rest_.front());
            rest_.remove_prefix(1);
            n |= static_cast<std::size_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) break;
        }
        return n;
    }
    std::string_view bytes() {
        const std::size_t n = number();
        const std::string_view b = rest_.substr(0, n);
        rest_.remove_prefix(b.size());
        return b;
    }

    std::string_view rest_;
    std::string_view headword_;
};

std::u16string decodedHeadword(std::string_view data) {
    std::u16string out;
    decodeUnitsInto(ItemReader(data).headword(), out);
    return out;
}

bool hasTag(std::string_view data, Tag tag) {
    ItemReader reader(data);
    for (Item item; reader.next(item);)
        if (item.tag == tag) return true;
    return false;
}

std::size_t countTag(std::string_view data, Tag tag) {
    std::size_t n = 0;
    ItemReader reader(data);
    for (Item item; reader.next(item);) n += item.tag == tag;
    return n;
}

// Adds a field item unless it is empty or the entry has it in that list.
void addUnique(std::string& data, Tag tag, std::u16string_view text, std::string& encoded) {
    if (text.empty()) return;
    encoded.clear();
    appendUnits(encoded, text);
    ItemReader reader(data);
    for (Item item; reader.next(item);)
        if (item.tag == tag && item.bytes == encoded) return;
    data += static_cast<char>(tag);
    appendNumber(data, encoded.size());
    data += encoded;
}

std::uint64_t headwordHash(std::u16string_view folded) {
    return std::hash<std::u16string_view>{}(folded) * 0x9E3779B97F4A7C15ull;
}

}  // namespace

std::u16string glossaryHeadword(std::u16string_view headword) {
    std::u16string out;
    out.reserve(headword.size());
    for (char16_t c : trimBlanks(headword)) {
        if (c == u'%') c = u'\uFF05';
        else if (c == u'|') c = u'\uFF5C';
        else if (c < 0x20) c = u' ';
        out += c;
    }
    return out;
}

std::size_t GlossaryBuilder::find(std::u16string_view folded, std::uint64_t hash) const {
    if (slots_.empty()) return std::string::npos;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash >> (64 - slotBits_);; i = (i + 1) & mask) {
        const std::size_t slot = slots_[i];
        if (slot == 0) return std::string::npos;
        // Equal hashes are almost always equal headwords; the comparison
        // makes sure.
        if (hashes_[slot - 1] == hash && foldCase(decodedHeadword(entries_[slot - 1].data)) == folded) return slot - 1;
    }
}

void GlossaryBuilder::grow() {
    slotBits_ = std::max(slotBits_ + 1, 10);
    slots_.assign(std::size_t{1} << slotBits_, 0);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t k = 0; k < hashes_.size(); ++k) {
        std::size_t i = hashes_[k] >> (64 - slotBits_);
        while (slots_[i] != 0) i = (i + 1) & mask;
        slots_[i] = k + 1;
    }
}

std::size_t GlossaryBuilder::insert(std::u16string&& headword, SourcePlace place, bool synonym, bool& added) {
    const std::u16string folded = foldCase(headword);
    const std::uint64_t hash = headwordHash(folded);
    if (const std::size_t k = find(folded, hash); k != std::string::npos) {
        added = false;
        return k;
    }
    added = true;
    // At most half the slots in use keeps the probes short.
    if ((entries_.size() + 1) * 2 > slots_.size()) grow();
    std::string data;
    const std::string encoded = encodedText(headword);
    data.reserve(encoded.size() + 3);
    appendNumber(data, encoded.size());
    data += encoded;
    entries_.push_back(Entry{std::string(data), place.number, static_cast<std::uint64_t>(place.kind), synonym});
    hashes_.push_back(hash);
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash >> (64 - slotBits_);
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = entries_.size();
    return entries_.size() - 1;
}

void GlossaryBuilder::replaceData(Entry& e) {
    // A fresh string of the exact size: appending in place would leave up to
    // half of each entry's memory unused.
    if (scratch_.size() != e.data.size()) e.data = std::string(scratch_);
}

void GlossaryBuilder::addArticle(std::u16string_view headword, ArticleParts parts, SourcePlace place) {
    std::u16string word = glossaryHeadword(headword);
    if (word.empty()) return;
    bool added = false;
    Entry& e = entries_[insert(std::move(word), place, false, added)];
    scratch_.assign(e.data);
    std::string encoded;
    auto addAll = [&](Tag tag, const std::vector<std::u16string>& items) {
        for (const auto& item : items) addUnique(scratch_, tag, item, encoded);
    };
    // A defining entry keeps its first definition in field 1; later
    // articles' definitions lead their own lines.
    addAll(style_ == ArticleStyle::Monolingual && hasTag(scratch_, kMeaning) ? kDetail : kMeaning, parts.meanings);
    addAll(kGrammar, parts.grammar);
    addAll(kDetail, parts.details);
    addAll(kSynonym, parts.synonyms);
    addAll(kSeeAlso, parts.seeAlso);
    replaceData(e);
}

void GlossaryBuilder::addPointer(std::u16string_view word, std::u16string_view target, SourcePlace place) {
    const std::u16string foldedTarget = foldCase(glossaryHeadword(target));
    const std::size_t targetIndex = find(foldedTarget, headwordHash(foldedTarget));
    std::u16string headword = glossaryHeadword(word);
    if (targetIndex == std::string::npos || headword.empty()) return;
    bool added = false;
    const std::size_t k = insert(std::move(headword), place, true, added);
    if (k == targetIndex || entries_[targetIndex].synonym) return;
    Entry& e = entries_[k];
    ItemReader reader(e.data);
    for (Item item; reader.next(item);)
        if (item.tag == kTarget && item.target == targetIndex) return;
    scratch_.assign(e.data);
    scratch_ += static_cast<char>(kTarget);
    appendNumber(scratch_, targetIndex);
    replaceData(e);
}

void GlossaryBuilder::appendItems(std::u16string& out, const Entry& e, int tag, std::u16string_view separator,
                                  bool& first, std::u16string& scratch) const {
    ItemReader reader(e.data);
    for (Item item; reader.next(item);) {
        if (item.tag != tag) continue;
        if (!first) out += separator;
        scratch.clear();
        decodeUnitsInto(item.bytes, scratch);
        appendEscaped(out, scratch);
        first = false;
    }
}

void GlossaryBuilder::appendTargetNames(std::u16string& out, const Entry& e, std::u16string_view label,
                                        std::u16string& scratch) const {
    out += label;
    bool firstName = true;
    ItemReader reader(e.data);
    for (Item item; reader.next(item);) {
        if (item.tag != kTarget) continue;
        if (!firstName) out += u", ";
        firstName = false;
        scratch.clear();
        decodeUnitsInto(ItemReader(entries_[item.target].data).headword(), scratch);
        appendEscaped(out, scratch);
    }
}

void GlossaryBuilder::appendFields(std::u16string& out, const Entry& e, std::u16string& scratch) const {
    bool first = true;
    if (!e.synonym) {
        appendItems(out, e, kMeaning, u", ", first, scratch);
        out += u'|';
        first = true;
        appendItems(out, e, kGrammar, u"; ", first, scratch);
        out += u'|';
        first = true;
        appendItems(out, e, kDetail, u"<br>", first, scratch);
        for (const Tag tag : {kSynonym, kSeeAlso}) {
            const std::size_t count = countTag(e.data, tag);
            if (count == 0) continue;
            out += first ? u"" : u"<br>";
            out += tag == kSynonym ? (count == 1 ? u"Synonym: " : u"Synonyms: ") : u"See: ";
            bool firstWord = true;
            appendItems(out, e, tag, u", ", firstWord, scratch);
            first = false;
        }
        if (hasTag(e.data, kTarget)) appendTargetNames(out, e, first ? u"Also in: " : u"<br>Also in: ", scratch);
        return;
    }
    // Only a pointer: the main entries' meanings and grammar, and their names.
    ItemReader reader(e.data);
    for (Item item; reader.next(item);)
        if (item.tag == kTarget) appendItems(out, entries_[item.target], kMeaning, u", ", first, scratch);
    out += u'|';
    first = true;
    reader = ItemReader(e.data);
    for (Item item; reader.next(item);)
        if (item.tag == kTarget) appendItems(out, entries_[item.target], kGrammar, u"; ", first, scratch);
    out += u'|';
    appendTargetNames(out, e, u"Main entry: ", scratch);
}

std::size_t GlossaryBuilder::compose(std::u16string_view title, std::u16string_view language,
                                     const std::function<void(const Piece&)>& sink) const {
    std::u16string text, scratch;
    text += title;
    text += u'|';
    text += language;
    sink(Piece{text, false, {}, {}});
    std::size_t count = 0;
    for (const Entry& e : entries_) {
        const bool empty = e.synonym ? !hasTag(e.data, kTarget)
                                     : !hasTag(e.data, kMeaning) && !hasTag(e.data, kGrammar) && !hasTag(e.data, kDetail);
        if (empty) continue;
        text.clear();
        text += u'%';
        decodeUnitsInto(ItemReader(e.data).headword(), text);
        const std::size_t headwordEnd = text.size();
        text += u'|';
        appendFields(text, e, scratch);
        const SourcePlace place{static_cast<SourcePlace::Kind>(e.placeKind), static_cast<std::size_t>(e.placeNumber)};
        sink(Piece{text, true, std::u16string_view(text).substr(1, headwordEnd - 1), place});
        ++count;
    }
    text = u"%";
    sink(Piece{text, false, {}, {}});
    return count;
}

}  // namespace qv::convert
