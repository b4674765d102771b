// Opening an index checks its header, not its table: each block of the
// table is checked against its digest when a lookup reads it. Damage in a
// block or its digest makes every lookup that reads that block report the
// index stale (the caller then answers from the whole text and builds the
// index again), and no lookup ever answers otherwise than the whole text.
// Positions that do not fit the glossary are not used even under a digest
// that matches them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "glossary_index_fixture.h"

namespace qv {
namespace {

using test::IndexedGlossary;
using R = IndexRejection;

const std::u16string kText = u"English-German|ENGLISH%house|Haus|n|%tree|Baum|n|%street|Stra\u00dfe|n|%";

// An index's bytes and its header as read from them.
struct IndexBytes {
    std::string bytes;
    GlossaryIndexHeader header;

    explicit IndexBytes(const std::string& path) : bytes(test::readBytes(path)) {
        std::size_t strings = 0;
        EXPECT_EQ(decodeFixedHeader(bytes, bytes.size(), header, strings), R::None);
    }
    std::uint64_t table() const { return header.tableOffset(); }
    std::uint64_t digests() const { return header.digestsOffset(); }
    std::uint64_t states() const { return header.statesOffset(); }
    std::uint64_t blockBytes() const { return std::uint64_t{header.blockSlots()} * kIndexSlotBytes; }
    IndexSlot slot(std::uint64_t s) const { return decodeSlot(bytes.data() + table() + s * kIndexSlotBytes); }
    // The block a byte of the table or of the blocks' digests belongs to.
    std::uint64_t blockOf(std::uint64_t at) const {
        return at < digests() ? (at - table()) / blockBytes() : (at - digests()) / kIndexDigestBytes;
    }
};

// A key, the whole text's answer for it, and the blocks its lookup reads in
// the intact table: surely (those of the slots its probe visits, from its
// home slot to its entry's or the first empty one) and at most (those and
// the block the slots read with the last of them run into).
struct KeyReach {
    std::u16string key;
    std::string expected;
    std::set<std::uint64_t> surely, atMost;
};

KeyReach reachOf(const IndexBytes& index, const IndexedGlossary& g, const std::u16string& key) {
    KeyReach r{key, test::wholeTextAnswer(g.text, key), {}, {}};
    const std::u16string folded = foldCase(key);
    const std::uint32_t hash = GlossaryBody::headwordHash(folded);
    const std::uint64_t slots = index.header.slotCount;
    const std::uint64_t blockSlots = index.header.blockSlots();
    std::uint64_t s = hash & (slots - 1);
    for (std::uint64_t visited = 0; visited < slots; ++visited, s = (s + 1) & (slots - 1)) {
        r.surely.insert(s / blockSlots);
        const IndexSlot slot = index.slot(s);
        if (slot.empty()) break;
        const std::size_t bar = g.text.find(u'|', slot.start);
        if (slot.hash == hash && foldCase(g.text.substr(slot.start, bar - slot.start)) == folded) break;
    }
    r.atMost = r.surely;
    r.atMost.insert(std::min(s + 15, slots - 1) / blockSlots);
    return r;
}

std::vector<KeyReach> reachesOf(const IndexedGlossary& g, const std::vector<std::u16string>& keys) {
    const IndexBytes intact(g.indexPath);
    std::vector<KeyReach> reaches;
    for (const std::u16string& key : keys) reaches.push_back(reachOf(intact, g, key));
    return reaches;
}

bool touches(const std::set<std::uint64_t>& blocks, const std::set<std::uint64_t>& damaged) {
    return std::any_of(damaged.begin(), damaged.end(), [&](std::uint64_t b) { return blocks.count(b) != 0; });
}

// Looks up every every-th key (from the first-th) in an index whose blocks
// damaged are damaged, which must open: keys whose lookups cannot read those
// blocks answer as the whole text does, on one index; each key whose lookup
// surely reads one reports stale, on an index of its own (an index, once
// stale, stays stale); the others answer as the text does or report stale.
// Returns the stale answers.
std::size_t expectDamageFoundOut(const IndexedGlossary& g, const std::vector<KeyReach>& keys,
                                 const std::set<std::uint64_t>& damaged, std::size_t first = 0,
                                 std::size_t every = 1) {
    std::size_t stale = 0;
    const auto shared = g.open();  // throws when rejected: opening reads no block
    std::vector<const KeyReach*> unsure;
    for (std::size_t i = first; i < keys.size(); i += every) {
        const KeyReach& k = keys[i];
        if (touches(k.surely, damaged)) {
            EXPECT_EQ(test::indexAnswer(*g.open(), k.key), "stale") << "key " << toUtf8(k.key);
            ++stale;
        } else if (touches(k.atMost, damaged)) {
            unsure.push_back(&k);
        } else {
            EXPECT_EQ(test::indexAnswer(*shared, k.key), k.expected) << "key " << toUtf8(k.key);
        }
    }
    EXPECT_FALSE(shared->stale());
    for (const KeyReach* k : unsure) {
        const std::string answer = test::indexAnswer(*shared, k->key);
        EXPECT_TRUE(answer == k->expected || answer == "stale") << "key " << toUtf8(k->key) << ": " << answer;
        stale += answer == "stale";
    }
    return stale;
}

TEST(IndexTableDamage, EveryBitFlippedInASmallTableOrItsDigestMakesEveryLookupStale) {
    // One block holds the whole table, so every lookup reads it.
    IndexedGlossary g(CodePage::windows1252().narrow(kText));
    const IndexBytes intact(g.indexPath);
    ASSERT_EQ(intact.header.blockCount(), 1u);
    const std::vector<KeyReach> keys = reachesOf(g, test::keysFor(kText));
    for (const KeyReach& k : keys) ASSERT_EQ(k.surely, std::set<std::uint64_t>{0});
    for (std::uint64_t at = intact.table(); at < intact.states(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            SCOPED_TRACE("byte " + std::to_string(at) + " bit " + std::to_string(bit));
            std::string flipped = intact.bytes;
            flipped[at] = static_cast<char>(flipped[at] ^ (1 << bit));
            test::writeBytes(g.indexPath, flipped);
            EXPECT_EQ(expectDamageFoundOut(g, keys, {0}), keys.size());
        }
    }
}

TEST(IndexTableDamage, ADamagedBlockIsStaleForTheLookupsThatReadItAndNoOtherAnswerChanges) {
    // Four blocks, with probes that run from one block into the next and
    // round from the last to the first; a bit of every fifth byte of the
    // table and the digests flipped, a rotating eighth of the keys looked up.
    const test::CrowdedGlossary crowded = test::crowdedGlossary();
    IndexedGlossary g(CodePage::windows1252().narrow(crowded.text));
    const IndexBytes intact(g.indexPath);
    ASSERT_EQ(intact.header.blockCount(), 4u);
    std::vector<std::u16string> words = test::keysFor(crowded.text);
    words.insert(words.end(), crowded.misses.begin(), crowded.misses.end());
    const std::vector<KeyReach> keys = reachesOf(g, words);
    std::size_t wrapping = 0;
    for (const KeyReach& k : keys) wrapping += k.surely.count(0) && k.surely.count(3);
    ASSERT_GT(wrapping, 0u);

    std::size_t flips = 0;
    for (std::uint64_t at = intact.table(); at < intact.states(); at += 5, ++flips) {
        SCOPED_TRACE("byte " + std::to_string(at));
        std::string flipped = intact.bytes;
        flipped[at] = static_cast<char>(flipped[at] ^ (1 << (at % 8)));
        test::writeBytes(g.indexPath, flipped);
        expectDamageFoundOut(g, keys, {intact.blockOf(at)}, flips % 8, 8);
    }
}

TEST(IndexTableDamage, ABlockInAnotherPlaceOrFromAnotherIndexFailsItsDigest) {
    const test::CrowdedGlossary crowded = test::crowdedGlossary();
    IndexedGlossary g(CodePage::windows1252().narrow(crowded.text));
    const IndexBytes intact(g.indexPath);
    std::vector<std::u16string> words = test::keysFor(crowded.text);
    words.insert(words.end(), crowded.misses.begin(), crowded.misses.end());
    const std::vector<KeyReach> keys = reachesOf(g, words);
    const std::uint64_t blockBytes = intact.blockBytes();
    auto blockAt = [&](const IndexBytes& index, std::uint64_t b) {
        return std::make_pair(index.bytes.substr(index.table() + b * blockBytes, blockBytes),
                              index.bytes.substr(index.digests() + b * kIndexDigestBytes, kIndexDigestBytes));
    };
    auto putBlock = [&](std::string& bytes, std::uint64_t b, const std::pair<std::string, std::string>& block) {
        bytes.replace(intact.table() + b * blockBytes, blockBytes, block.first);
        bytes.replace(intact.digests() + b * kIndexDigestBytes, kIndexDigestBytes, block.second);
    };

    // Blocks 1 and 2 swapped, each with its digest.
    std::string swapped = intact.bytes;
    putBlock(swapped, 1, blockAt(intact, 2));
    putBlock(swapped, 2, blockAt(intact, 1));
    test::writeBytes(g.indexPath, swapped);
    EXPECT_GT(expectDamageFoundOut(g, keys, {1, 2}), 0u);

    // Block 3 with its digest from the index of a glossary of the same
    // headwords (so the same layout) with other meanings.
    std::u16string other = crowded.text;
    std::replace(other.begin(), other.end(), u'g', u'G');  // "meaning" -> "meaninG"
    IndexedGlossary g2(CodePage::windows1252().narrow(other));
    const IndexBytes intact2(g2.indexPath);
    ASSERT_EQ(intact2.table(), intact.table());
    ASSERT_EQ(blockAt(intact2, 3).first, blockAt(intact, 3).first);  // the same slots, another index
    std::string mixed = intact.bytes;
    putBlock(mixed, 3, blockAt(intact2, 3));
    test::writeBytes(g.indexPath, mixed);
    EXPECT_GT(expectDamageFoundOut(g, keys, {3}), 0u);
}

TEST(IndexTableDamage, ASealedSlotOutsideTheGlossaryIsNeverUsed) {
    // Every used slot's start, then its close, pointed past the text, with
    // the checksum and the digests made to match: the index opens, and the
    // lookup that meets the slot reports stale rather than reading there.
    IndexedGlossary g(CodePage::windows1252().narrow(kText));
    const IndexBytes intact(g.indexPath);
    const std::vector<KeyReach> keys = reachesOf(g, test::keysFor(kText));
    const auto beyond = static_cast<std::uint32_t>(kText.size() + 1);
    std::size_t used = 0;
    for (std::uint64_t s = 0; s < intact.header.slotCount; ++s) {
        const IndexSlot slot = intact.slot(s);
        if (slot.empty()) continue;
        ++used;
        const std::u16string headword = g.text.substr(slot.start, g.text.find(u'|', slot.start) - slot.start);
        for (const std::size_t field : {4u, 8u}) {
            SCOPED_TRACE("slot " + std::to_string(s) + " field " + std::to_string(field));
            std::string bytes = intact.bytes;
            for (int i = 0; i < 4; ++i)
                bytes[intact.table() + s * kIndexSlotBytes + field + i] = static_cast<char>(beyond >> (8 * i));
            resealIndex(bytes);
            test::writeBytes(g.indexPath, bytes);
            EXPECT_EQ(test::indexAnswer(*g.open(), headword), "stale");
            const auto index = g.open();
            for (const KeyReach& k : keys) {
                const std::string answer = test::indexAnswer(*index, k.key);
                EXPECT_TRUE(answer == k.expected || answer == "stale") << toUtf8(k.key) << ": " << answer;
            }
        }
    }
    EXPECT_EQ(used, intact.header.entryCount);
}

}  // namespace
}  // namespace qv
