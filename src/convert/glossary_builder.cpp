/*
 * Accumulates dictionary articles into case-folded glossary entries and writes them out as
 * '|'-separated lines. Each entry's data is a compact byte record, described below, kept in large
 * arena blocks. Edits are made on a copy in scratch_ that store writes back, so findOrStart must
 * come before any change to scratch_ and store after it. An open-addressing table of 1-based entry
 * numbers finds an entry by its folded headword, and hashes_ runs parallel to entries_ so the
 * table can be rebuilt without rereading data. compose walks the entries in insertion order and
 * feeds each line to a sink.
 */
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

// The values 0 to 5 are written as tag bytes and also index TagCounts::of, which has kTarget + 1
// counters, so kTarget must stay last.
enum Tag : unsigned char { kMeaning, kGrammar, kDetail, kSynonym, kSeeAlso, kTarget };

// Writes n seven bits at a time, lowest group first, setting the high bit on every byte but the
// last: 300 becomes 0xAC 0x02.
void appendNumber(std::string& out, std::size_t n) {
    while (n >= 0x80) {
        out += static_cast<char>((n & 0x7F) | 0x80);
        n >>= 7;
    }
    out += static_cast<char>(n);
}

// Counts the output first, one byte per unit plus one more from 0x80 and another from 0x800, so
// out is resized once. Each UTF-16 unit is encoded on its own, surrogates included, which makes
// the form round-trip: 'é' (0xE9) becomes 0xC3 0xA9.
void appendUnits(std::string& out, std::u16string_view text) {
    std::size_t size = text.size();
    for (char16_t c : text) size += (c >= 0x80) + (c >= 0x800);
    const std::size_t at = out.size();
    out.resize(at + size);
    char* p = out.data() + at;
    for (char16_t c : text) {
        if (c < 0x80) {
            *p++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *p++ = static_cast<char>(0xC0 | (c >> 6));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *p++ = static_cast<char>(0xE0 | (c >> 12));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
}

// bytes never hold more units than bytes, so out grows once.
void decodeUnitsInto(std::string_view bytes, std::u16string& out) {
    const std::size_t at = out.size();
    out.resize(at + bytes.size());
    char16_t* o = out.data() + at;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    // The lead byte alone picks the length: below 0x80 one byte, below 0xE0 two, otherwise three,
    // matching the lead bytes appendUnits writes.
    while (p < end) {
        const unsigned c = *p;
        if (c < 0x80) {
            *o++ = static_cast<char16_t>(c);
            p += 1;
        } else if (c < 0xE0) {
            *o++ = static_cast<char16_t>((c & 0x1F) << 6 | (p[1] & 0x3F));
            p += 2;
        } else {
            *o++ = static_cast<char16_t>((c & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
            p += 3;
        }
    }
    // Trims the room reserved above to the units actually written.
    out.resize(static_cast<std::size_t>(o - out.data()));
}

// Only one of bytes and target is set, depending on tag.
struct Item {
    Tag tag = kMeaning;
    std::string_view bytes;  // a field item's text
    std::size_t target = 0;  // a pointer's entry
};

// Reads an entry's data front to back.
class ItemReader {
public:
    // The headword is read here, so the first next() returns the first item.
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
    // Reverses appendNumber; running out of data ends the number with the groups read so far.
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
        // substr clamps to what remains, so a length past the end yields the rest.
        const std::string_view b = rest_.substr(0, n);
        rest_.remove_prefix(b.size());
        return b;
    }

    std::string_view rest_;
    std::string_view headword_;
};

// True when the headword at the start of data, folded, is folded.
bool headwordFoldsTo(std::string_view data, std::u16string_view folded) {
    // Decodes one unit at a time and compares as it goes, so a mismatch stops early; the final
    // check rejects a stored headword shorter than folded.
    const std::string_view bytes = ItemReader(data).headword();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    std::size_t i = 0;
    for (; p < end; ++i) {
        char16_t c;
        if (*p < 0x80) {
            c = *p;
            p += 1;
        } else if (*p < 0xE0) {
            c = static_cast<char16_t>((*p & 0x1F) << 6 | (p[1] & 0x3F));
            p += 2;
        } else {
            c = static_cast<char16_t>((*p & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
            p += 3;
        }
        if (i >= folded.size() || foldCase(c) != folded[i]) return false;
    }
    return i == folded.size();
}

bool hasTag(std::string_view data, Tag tag) {
    ItemReader reader(data);
    for (Item item; reader.next(item);)
        if (item.tag == tag) return true;
    return false;
}

// How many items of each tag an entry has.
struct TagCounts {
    std::size_t of[kTarget + 1] = {};
    explicit TagCounts(std::string_view data) {
        ItemReader reader(data);
        for (Item item; reader.next(item);) ++of[item.tag];
    }
};

// Adds a field item unless it is empty or the entry has it in that list.
void addUnique(std::string& data, Tag tag, std::u16string_view text, std::string& encoded) {
    if (text.empty()) return;
    encoded.clear();
    appendUnits(encoded, text);
    // The duplicate check compares encoded bytes, so it is exact and case-sensitive, and it reads
    // the whole entry each time.
    ItemReader reader(data);
    for (Item item; reader.next(item);)
        if (item.tag == tag && item.bytes == encoded) return;
    data += static_cast<char>(tag);
    appendNumber(data, encoded.size());
    data += encoded;
}

std::uint64_t headwordHash(std::u16string_view folded) {
    // Multiplying by an odd constant spreads the bits upward, since the table index is taken from
    // the top slotBits_ bits.
    return std::hash<std::u16string_view>{}(folded) * 0x9E3779B97F4A7C15ull;
}

}  // namespace

// Probes linearly from the slot given by the top slotBits_ bits of hash; a zero slot ends the
// search, because slots hold entry index plus one. The loop ends because store grows the table
// before more than half its slots fill.
std::size_t GlossaryBuilder::find(std::u16string_view folded, std::uint64_t hash) const {
    if (slots_.empty()) return std::string::npos;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash >> (64 - slotBits_);; i = (i + 1) & mask) {
        const std::size_t slot = slots_[i];
        if (slot == 0) return std::string::npos;
        // Equal hashes are almost always equal headwords; the comparison
        // makes sure.
        if (hashes_[slot - 1] == hash && headwordFoldsTo(dataOf(entries_[slot - 1]), folded)) return slot - 1;
    }
}

void GlossaryBuilder::grow() {
    // The first growth gives at least 1024 slots and each later one doubles them; entries are
    // reinserted from hashes_ alone, in entry order.
    slotBits_ = std::max(slotBits_ + 1, 10);
    slots_.assign(std::size_t{1} << slotBits_, 0);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t k = 0; k < hashes_.size(); ++k) {
        std::size_t i = hashes_[k] >> (64 - slotBits_);
        while (slots_[i] != 0) i = (i + 1) & mask;
        slots_[i] = static_cast<std::uint32_t>(k + 1);
    }
}

std::size_t GlossaryBuilder::findOrStart(std::u16string_view headword, std::uint64_t& hash) {
    // Folds unit by unit into a reused buffer, so the folded form has the headword's length.
    folded_.resize(headword.size());
    for (std::size_t i = 0; i < headword.size(); ++i) folded_[i] = foldCase(headword[i]);
    hash = headwordHash(folded_);
    const std::size_t k = find(folded_, hash);
    // An existing entry's data is copied into scratch_ for editing; a new one starts with only its
    // encoded headword in its original case.
    if (k != std::string::npos) {
        scratch_.assign(dataOf(entries_[k]));
    } else {
        scratch_.clear();
        encoded_.clear();
        appendUnits(encoded_, headword);
        appendNumber(scratch_, encoded_.size());
        scratch_ += encoded_;
    }
    return k;
}

std::string_view GlossaryBuilder::dataOf(const Entry& e) const {
    return std::string_view(blocks_[e.block].get() + e.at, e.size);
}

void GlossaryBuilder::putData(Entry& e) {
    const std::size_t size = scratch_.size();
    // Data grows in place only when it is the last thing written in the newest block, as when the
    // same headword is merged again right after.
    const bool last = !blocks_.empty() && e.size != 0 && e.block == blocks_.size() - 1 && e.at + e.size == used_;
    // Copies only the tail past e.size; the earlier bytes are already there, since scratch_ began
    // as a copy of them.
    if (last && e.at + size <= blockSize_) {
        // The newest data grows where it is: a merged headword's articles
        // are mostly next to each other in the index.
        std::copy(scratch_.begin() + e.size, scratch_.end(), blocks_.back().get() + e.at + e.size);
    } else {
        // Otherwise the data moves: a new block, of kBlockBytes or the data's size if larger, is
        // started when it does not fit, and the old copy stays unused.
        if (blocks_.empty() || used_ + size > blockSize_) {
            blockSize_ = std::max(kBlockBytes, size);
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(blockSize_));
            used_ = 0;
        }
        std::copy(scratch_.begin(), scratch_.end(), blocks_.back().get() + used_);
        e.block = static_cast<std::uint32_t>(blocks_.size() - 1);
        e.at = static_cast<std::uint32_t>(used_);
    }
    e.size = static_cast<std::uint32_t>(size);
    // Taken from e.at on both paths: after growth in place it moves to the new end of the same
    // data.
    used_ = e.at + size;
}

std::size_t GlossaryBuilder::store(std::size_t k, std::uint64_t hash, SourcePlace place, bool synonym) {
    if (k != std::string::npos) {
        // Items are only ever appended to scratch_, so an unchanged size means nothing was added
        // and the stored data stands.
        if (scratch_.size() != entries_[k].size) putData(entries_[k]);
        return k;
    }
    // At most half the slots in use keeps the probes short.
    if ((entries_.size() + 1) * 2 > slots_.size()) grow();
    Entry e{};
    // Place and synonym are set only when the entry is created; later stores keep them.
    e.placeNumber = place.number;
    e.placeKind = static_cast<std::uint32_t>(place.kind);
    e.synonym = synonym;
    putData(e);
    entries_.push_back(e);
    hashes_.push_back(hash);
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash >> (64 - slotBits_);
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = static_cast<std::uint32_t>(entries_.size());
    return entries_.size() - 1;
}

bool GlossaryBuilder::addArticle(std::u16string_view headword, const ArticleParts& parts, SourcePlace place,
                                 std::size_t article, bool pointedTo) {
    // An article whose headword glossaryHeadword reduces to nothing is dropped, and the call
    // returns false.
    const std::u16string word = glossaryHeadword(headword);
    if (word.empty()) return false;
    std::uint64_t hash = 0;
    const std::size_t k = findOrStart(word, hash);
    auto addAll = [&](Tag tag, const std::vector<std::u16string>& items) {
        for (const auto& item : items) addUnique(scratch_, tag, item, encoded_);
    };
    // A defining entry keeps its first definition in field 1; a later
    // article starts its own line in field 3 with its definition, led by its
    // heading ("— Lift (lĭft), v. t.: ..."), which also names its grammar.
    const bool laterArticle = style_ == ArticleStyle::Monolingual && hasTag(scratch_, kMeaning);
    // Only the monolingual style separates later articles; in any other style every article's
    // meanings merge into field 1.
    if (laterArticle && !parts.heading.empty()) {
        for (const auto& m : parts.meanings) addUnique(scratch_, kDetail, u"\u2014 " + parts.heading + u": " + m, encoded_);
    } else {
        // A later article without a heading puts its meanings into details as they are, and its
        // grammar still merges into field 2.
        addAll(laterArticle ? kDetail : kMeaning, parts.meanings);
        addAll(kGrammar, parts.grammar);
    }
    addAll(kDetail, parts.details);
    addAll(kSynonym, parts.synonyms);
    addAll(kSeeAlso, parts.seeAlso);
    // Runs after every item of this article is in scratch_, so the data is written once.
    const std::size_t entry = store(k, hash, place, false);
    if (pointedTo) {
        // The leading zero is the length of an empty headword, so ItemReader can read this record
        // like entry data.
        std::string items(1, '\0');  // an empty headword, then the items
        for (const auto& m : parts.meanings) addUnique(items, kMeaning, m, encoded_);
        for (const auto& g : parts.grammar) addUnique(items, kGrammar, g, encoded_);
        // Kept by article number so addPointer can copy just this article's meanings and grammar;
        // a later call for the same article replaces it.
        pointedArticles_[article] = PointedArticle{entry, std::move(items)};
    }
    return true;
}

bool GlossaryBuilder::addPointer(std::u16string_view word, std::size_t article, SourcePlace place) {
    const auto target = pointedArticles_.find(article);
    const std::u16string headword = glossaryHeadword(word);
    if (target == pointedArticles_.end() || headword.empty()) return false;
    const std::size_t targetIndex = target->second.entry;
    std::uint64_t hash = 0;
    std::size_t k = findOrStart(headword, hash);
    if (k == std::string::npos) k = store(k, hash, place, true);  // the entry exists even without a pointer
    // A headword that is the target itself, or a target that is only a pointer, gets no link; the
    // call still counts as done.
    if (k == targetIndex || entries_[targetIndex].synonym) return true;
    // A link already in the entry is not added twice.
    ItemReader reader(scratch_);
    for (Item item; reader.next(item);)
        if (item.tag == kTarget && item.target == targetIndex) return true;
    // An entry made only of pointers shows the target's meanings and grammar itself, so they are
    // copied in; an entry with its own articles shows only the link.
    if (entries_[k].synonym) {
        // Only this article's text, not that of other articles under the same headword.
        ItemReader own(target->second.items);
        std::u16string text;
        for (Item item; own.next(item);) {
            text.clear();
            decodeUnitsInto(item.bytes, text);
            addUnique(scratch_, item.tag, text, encoded_);
        }
    }
    // The link follows any copied text, and store writes both back.
    scratch_ += static_cast<char>(kTarget);
    appendNumber(scratch_, targetIndex);
    store(k, hash, place, true);
    return true;
}

// first is shared with the caller so a separator goes only between items, even across several
// calls; each item is passed through appendEscaped.
void GlossaryBuilder::appendItems(std::u16string& out, const Entry& e, int tag, std::u16string_view separator,
                                  bool& first, std::u16string& scratch) const {
    ItemReader reader(dataOf(e));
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
    ItemReader reader(dataOf(e));
    for (Item item; reader.next(item);) {
        if (item.tag != kTarget) continue;
        if (!firstName) out += u", ";
        firstName = false;
        scratch.clear();
        // The target's headword is read from its own data, in its original case.
        decodeUnitsInto(ItemReader(dataOf(entries_[item.target])).headword(), scratch);
        appendEscaped(out, scratch);
    }
}

// Meanings are joined by ", ", then '|', grammar by "; ", then '|', then details, synonyms,
// see-also words and links by "<br>". Meanings "lift" and "raise" with one synonym "hoist" give
// "lift, raise||Synonym: hoist".
void GlossaryBuilder::appendFields(std::u16string& out, const Entry& e, std::u16string& scratch) const {
    bool first = true;
    if (!e.synonym) {
        const TagCounts counts(dataOf(e));
        appendItems(out, e, kMeaning, u", ", first, scratch);
        out += u'|';
        first = true;
        appendItems(out, e, kGrammar, u"; ", first, scratch);
        out += u'|';
        first = true;
        appendItems(out, e, kDetail, u"<br>", first, scratch);
        for (const Tag tag : {kSynonym, kSeeAlso}) {
            const std::size_t count = counts.of[tag];
            if (count == 0) continue;
            // first still true means nothing is in the third field yet, so no "<br>" leads it.
            out += first ? u"" : u"<br>";
            out += tag == kSynonym ? (count == 1 ? u"Synonym: " : u"Synonyms: ") : u"See: ";
            bool firstWord = true;
            appendItems(out, e, tag, u", ", firstWord, scratch);
            first = false;
        }
        if (counts.of[kTarget]) appendTargetNames(out, e, first ? u"Also in: " : u"<br>Also in: ", scratch);
        return;
    }
    // Only a pointer: the meanings and grammar of the articles it points to, and their headwords.
    appendItems(out, e, kMeaning, u", ", first, scratch);
    out += u'|';
    first = true;
    appendItems(out, e, kGrammar, u"; ", first, scratch);
    out += u'|';
    appendTargetNames(out, e, u"Main entry: ", scratch);
}

std::size_t GlossaryBuilder::compose(std::u16string_view title, std::u16string_view language,
                                     const std::function<bool(const Piece&)>& sink) const {
    std::u16string text, scratch;
    text += title;
    text += u'|';
    text += language;
    // The first piece is the header "title|language"; a false from sink stops at once with a count
    // of 0.
    if (!sink(Piece{text, false, {}, {}})) return 0;
    std::size_t count = 0;
    for (const Entry& e : entries_) {
        const TagCounts counts(dataOf(e));
        // An entry is skipped when it would show nothing: a pointer entry without a link, or an
        // ordinary one with no meaning, grammar or detail, whatever synonyms or see-also words it
        // has.
        const bool empty = e.synonym ? !counts.of[kTarget]
                                     : !counts.of[kMeaning] && !counts.of[kGrammar] && !counts.of[kDetail];
        if (empty) continue;
        text.clear();
        text += u'%';
        decodeUnitsInto(ItemReader(dataOf(e)).headword(), text);
        // Marks the end of the decoded headword so the piece can pass it without the leading '%'.
        const std::size_t headwordEnd = text.size();
        text += u'|';
        appendFields(text, e, scratch);
        const SourcePlace place{static_cast<SourcePlace::Kind>(e.placeKind), static_cast<std::size_t>(e.placeNumber)};
        ++count;
        // count already includes the entry the sink refused.
        if (!sink(Piece{text, true, std::u16string_view(text).substr(1, headwordEnd - 1), place})) return count;
    }
    // A lone "%" closes the output; the sink's answer to it is ignored and it is not counted.
    text = u"%";
    sink(Piece{text, false, {}, {}});
    return count;
}

}  // namespace qv::convert
