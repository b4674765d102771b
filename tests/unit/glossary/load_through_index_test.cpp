// The loader opening glossaries through their index files: the first pass
// deciphers each glossary whole and writes its index, later passes open the
// indexes without deciphering anything, and every lookup answers exactly as
// the whole text does, also after a glossary changes under its index.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cipher/service.h"
#include "common/codepage.h"
#include "common/error.h"
#include "common/text.h"
#include "glossary_fixture.h"
#include "glossary_index_fixture.h"
#include "main/glossary/load_glossaries.h"
#include "main/glossary/lookup.h"

namespace qv::test {
namespace {

const CodePage& page() { return CodePage::windows1252(); }

// The stand-in keystream under the cipher's built-in key.
std::unique_ptr<Keystream> builtInKeystream() {
    const auto key = kestrune::rc4KeyFor(fromAscii(kestrune::kBuiltInKeyText), page());
    return std::make_unique<Rc4Keystream>(std::string_view(reinterpret_cast<const char*>(key.data()), key.size()));
}

// The cipher itself, in process: deciphers under the built-in key, counting
// the glossaries it deciphers; offers a keystream view of its own when asked to.
class CipherDecipherer : public Decipherer {
public:
    CipherDecipherer(int& deciphered, bool offersKeystream) : deciphered_(deciphered), offers_(offersKeystream) {}
    std::u16string decryptString(const std::u16string& text, const std::u16string& password) override {
        ++deciphered_;
        return service_.DecryptString(text, password);
    }
    std::unique_ptr<Keystream> keystream() override { return offers_ ? builtInKeystream() : nullptr; }

private:
    int& deciphered_;
    bool offers_;
    kestrune::Service service_;
};

// What a lookup of word gives, hit by hit, or the error it raises.
std::string lookedUp(const GlossarySet& set, const std::u16string& word) {
    std::string out;
    try {
        const bool any = Lookup(set, word, [&](const Hit& hit) {
            out += std::to_string(hit.glossaryIndex) + "/" + std::to_string(hit.pass) + "/" + toUtf8(hit.searchKey);
            for (const auto& field : hit.fields) out += "|" + toUtf8(field);
            out += "\n";
        });
        if (!any) out += "no hit";
    } catch (const Error& e) {
        out += "error " + std::to_string(e.number());
    }
    return out;
}

const std::vector<std::u16string> kWords = {
    u"house", u"House", u"HOUSE", u"houses", u"walked", u"walking", u"boxes", u"cities", u"Straße", u"STRASSE",
    u"straße", u"gehen", u"missing", u"s", u"a|b", u"%house", u"tree", u"Tree", u"", u"Über", u"über"};

class LoadThroughIndex : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_CACHE_HOME", cache_.bare().c_str(), 1);
        write("one.glossary",
              ansi("English-German|ENGLISH%house|Haus|noun|%House|Haus (2)|||%walk|gehen|verb|"
                   "%box|Kiste|||%boxe|Kisten?|||%city|Stadt|||%Straße|street|||%a|b|c|d%tree|Baum|||%"),
              false);
        write("two.glossary",
              "English-German 2|ENGLISH%tree|Baum, Gehölz|||%über|over|||%houses|Häuser|||%walking|Gehen|||%", true);
        folder_.map("data\\one.glossary|data\\two.glossary|");
    }
    void TearDown() override { ::unsetenv("XDG_CACHE_HOME"); }

    void write(const std::string& name, const std::string& plain, bool utf16) {
        const std::string bytes = utf16 ? utf16WithBom(plain) : plain;
        folder_.glossary(name, glossaryKeystream(page())->apply(bytes));
    }

    DeciphererFactory cipher(bool offersKeystream = false) {
        return [this, offersKeystream] {
            ++cipherObjects_;
            return std::unique_ptr<Decipherer>(new CipherDecipherer(deciphers_, offersKeystream));
        };
    }
    KeystreamFactory keystream() {
        return [] { return builtInKeystream(); };
    }
    GlossarySet load(bool withKeystream) {
        GlossarySet set;
        LoadGlossaries(set, folder_.path(), cipher(), page(), withKeystream ? keystream() : KeystreamFactory());
        return set;
    }
    void expectSameAnswers(const GlossarySet& opened, const GlossarySet& whole) {
        EXPECT_EQ(opened.titles, whole.titles);
        EXPECT_EQ(opened.languageTags, whole.languageTags);
        for (const auto& word : kWords) EXPECT_EQ(lookedUp(opened, word), lookedUp(whole, word)) << toUtf8(word);
    }
    std::size_t indexFiles() const {
        const std::filesystem::path folder = cache_.file("Quorvane");
        if (!std::filesystem::exists(folder)) return 0;
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
    }

    TempDir cache_;
    DataFolder folder_;
    int deciphers_ = 0;      // glossaries deciphered whole
    int cipherObjects_ = 0;  // cipher objects made
};

TEST_F(LoadThroughIndex, TheFirstPassWritesIndexesAndLaterPassesDecipherNothing) {
    const GlossarySet whole = load(false);
    ASSERT_EQ(whole.texts.size(), 2u);
    EXPECT_EQ(indexFiles(), 0u);

    const GlossarySet first = load(true);
    EXPECT_EQ(indexFiles(), 2u);
    for (const auto& text : first.texts) EXPECT_TRUE(text.isOpened());
    expectSameAnswers(first, whole);

    deciphers_ = 0;
    const GlossarySet later = load(true);
    EXPECT_EQ(deciphers_, 0);
    for (const auto& text : later.texts) EXPECT_TRUE(text.isOpened());
    expectSameAnswers(later, whole);
    // A key only a scan of the text can answer deciphers that glossary, and only for that key.
    EXPECT_EQ(lookedUp(later, u"a|b"), lookedUp(whole, u"a|b"));
    EXPECT_GT(deciphers_, 0);
}

TEST_F(LoadThroughIndex, AGlossaryChangedUnderItsIndexIsAnsweredFromItsNewText) {
    load(true);
    GlossarySet opened = load(true);
    // Rewritten while the set is open: other entries at other places.
    write("one.glossary", ansi("English-German|ENGLISH%boat|Boot|||%house|Haus (neu)|||%tree|Baum (neu)|||%"), false);
    const GlossarySet changed = load(false);
    for (const auto& word : {u"house", u"tree", u"boat"}) {
        EXPECT_EQ(lookedUp(opened, word), lookedUp(changed, word)) << toUtf8(word);
    }
    // The next pass sees the change and writes the index afresh.
    const GlossarySet reloaded = load(true);
    EXPECT_TRUE(reloaded.texts[0].isOpened());
    expectSameAnswers(reloaded, changed);
}

TEST_F(LoadThroughIndex, ADamagedIndexIsRebuiltNotTrusted) {
    load(true);
    for (const auto& entry : std::filesystem::directory_iterator(cache_.file("Quorvane"))) {
        std::filesystem::resize_file(entry.path(), std::filesystem::file_size(entry.path()) / 2);
    }
    deciphers_ = 0;
    const GlossarySet rebuilt = load(true);
    EXPECT_GT(deciphers_, 0);
    for (const auto& text : rebuilt.texts) EXPECT_TRUE(text.isOpened());
    expectSameAnswers(rebuilt, load(false));
}

TEST_F(LoadThroughIndex, ADamagedTableIsFoundOutByTheLookupAndRebuilt) {
    // A bit flipped in each index's table: opening reads no table, so the
    // indexes open; the first lookup that reads the block answers from the
    // whole text and removes the index, and the next pass writes it afresh.
    load(true);
    for (const auto& entry : std::filesystem::directory_iterator(cache_.file("Quorvane"))) {
        std::string bytes = readBytes(entry.path().string());
        GlossaryIndexHeader header;
        std::size_t strings = 0;
        ASSERT_EQ(decodeFixedHeader(bytes, bytes.size(), header, strings), IndexRejection::None);
        bytes[header.tableOffset() + 5] ^= 0x10;
        writeBytes(entry.path().string(), bytes);
    }
    const GlossarySet damaged = load(true);
    for (const auto& text : damaged.texts) EXPECT_TRUE(text.isOpened());
    const GlossarySet whole = load(false);
    deciphers_ = 0;
    expectSameAnswers(damaged, whole);
    EXPECT_EQ(deciphers_, 2);  // each glossary once, for the rest of the run
    EXPECT_EQ(indexFiles(), 0u);

    const GlossarySet rebuilt = load(true);
    EXPECT_EQ(indexFiles(), 2u);
    for (const auto& text : rebuilt.texts) EXPECT_TRUE(text.isOpened());
    deciphers_ = 0;
    const GlossarySet later = load(true);
    EXPECT_EQ(deciphers_, 0);
    expectSameAnswers(later, whole);
}

TEST_F(LoadThroughIndex, APassUsesItsOneCipherObjectsOwnKeystream) {
    const GlossarySet whole = load(false);
    for (int pass = 0; pass < 2; ++pass) {
        cipherObjects_ = 0;
        deciphers_ = 0;
        GlossarySet set;
        LoadGlossaries(set, folder_.path(), cipher(true), page());
        EXPECT_EQ(cipherObjects_, 1) << "pass " << pass;
        EXPECT_EQ(deciphers_, pass == 0 ? 2 : 0) << "pass " << pass;
        for (const auto& text : set.texts) EXPECT_TRUE(text.isOpened());
        expectSameAnswers(set, whole);
    }
    EXPECT_EQ(indexFiles(), 2u);
}

TEST_F(LoadThroughIndex, AComponentWithoutTheKeystreamKeepsTheWholeTexts) {
    GlossarySet set;
    LoadGlossaries(set, folder_.path(), cipher(), page(), [] { return std::unique_ptr<Keystream>(); });
    for (const auto& text : set.texts) EXPECT_FALSE(text.isOpened());
    EXPECT_EQ(indexFiles(), 0u);
    expectSameAnswers(set, load(false));
}

TEST_F(LoadThroughIndex, AnUnclosedEntryRaisesAsTheWholeTextDoes) {
    write("one.glossary", ansi("English-German|ENGLISH%house|Haus|||%tree|Baum|||"), false);
    load(true);
    const GlossarySet opened = load(true);
    ASSERT_TRUE(opened.texts[0].isOpened());
    EXPECT_EQ(lookedUp(opened, u"tree"), "error 5");
    EXPECT_EQ(lookedUp(opened, u"tree"), lookedUp(load(false), u"tree"));
}

TEST_F(LoadThroughIndex, AnOpenOnlyPassLeavesGlossariesWithoutIndexForTheNext) {
    const GlossarySet whole = load(false);
    deciphers_ = 0;
    GlossarySet set;
    std::size_t notIndexed = 0;
    LoadGlossaries(set, folder_.path(), cipher(), page(), keystream(), true, &notIndexed);
    EXPECT_EQ(notIndexed, 2u);
    EXPECT_EQ(deciphers_, 0);
    EXPECT_EQ(indexFiles(), 0u);
    // Titles and tags (the manager's list, the OCR languages) are there; the entries come with the next pass.
    EXPECT_EQ(set.titles, whole.titles);
    EXPECT_EQ(set.languageTags, whole.languageTags);
    EXPECT_EQ(lookedUp(set, u"house"), "no hit");

    load(true);
    GlossarySet later;
    notIndexed = 0;
    LoadGlossaries(later, folder_.path(), cipher(), page(), keystream(), true, &notIndexed);
    EXPECT_EQ(notIndexed, 0u);
    expectSameAnswers(later, whole);
}

TEST_F(LoadThroughIndex, AnOpenOnlyPassStillStopsAtAMissingGlossary) {
    folder_.map("data\\one.glossary|data\\gone.glossary|data\\two.glossary|");
    GlossarySet set;
    try {
        LoadGlossaries(set, folder_.path(), cipher(), page(), keystream(), true);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 53);
    }
    EXPECT_EQ(set.titles.size(), 2u);
}

}  // namespace
}  // namespace qv::test
