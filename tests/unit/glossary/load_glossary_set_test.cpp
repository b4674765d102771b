// The loading pass as one value, for a worker thread: the same set and error
// as the in-place pass.
#include <gtest/gtest.h>

#include <thread>

#include "common/error.h"
#include "glossary_fixture.h"
#include "main/glossary/load_glossaries.h"

namespace qv {
namespace {

using test::DataFolder;
using test::plainCipher;

const std::string kEnglishGerman = "English-German|ENGLISH%book|Buch|noun|%house|Haus||%";
const std::string kGermanEnglish = "German-English|GERMAN%Buch|book|||%";

// The same map, with a missing glossary in the middle, is loaded in place and through
// loadGlossarySet. loadGlossarySet carries the error in its result instead of raising it, together
// with the partly filled set.
TEST(LoadGlossarySet, ReturnsTheSetAndTheErrorTheInPlacePassLeaves) {
    DataFolder folder;
    folder.glossary("en.glossary", kEnglishGerman);
    folder.glossary("de.glossary", kGermanEnglish);
    folder.map("data\\en.glossary|data\\missing.glossary|data\\de.glossary|");

    GlossarySet inPlace;
    std::optional<int> inPlaceNumber;
    try {
        LoadGlossaries(inPlace, folder.path(), plainCipher());
    } catch (const Error& e) {
        inPlaceNumber = e.number();
    }

    LoadedGlossaries loaded;
    // The worker writes loaded, and loaded is read only after join.
    std::thread worker([&] { loaded = loadGlossarySet({}, folder.path(), plainCipher()); });
    worker.join();
    ASSERT_TRUE(loaded.error.has_value());
    EXPECT_EQ(loaded.error->number(), err::FileNotFound);
    EXPECT_EQ(inPlaceNumber, err::FileNotFound);
    EXPECT_EQ(loaded.set.mapEntries, inPlace.mapEntries);
    EXPECT_EQ(loaded.set.titles, inPlace.titles);
    EXPECT_EQ(loaded.set.languageTags, inPlace.languageTags);
    ASSERT_EQ(loaded.set.texts.size(), 2u);
    EXPECT_EQ(loaded.set.texts[0].findEntry(u"house"), inPlace.texts[0].findEntry(u"house"));
    // The slot of the missing glossary holds an empty text, as in the in-place pass.
    EXPECT_TRUE(loaded.set.texts[1].empty());
}

// loadGlossarySet starts from the set it is given; when the map cannot be read, it returns that
// set unchanged along with the error.
TEST(LoadGlossarySet, KeepsTheStartingSetWhenTheMapCannotBeRead) {
    DataFolder folder;
    folder.glossary("de.glossary", kGermanEnglish);
    folder.map("data\\de.glossary|");
    LoadedGlossaries first = loadGlossarySet({}, folder.path(), plainCipher());
    ASSERT_FALSE(first.error.has_value());
    EXPECT_EQ(first.set.titles, std::vector<std::u16string>{u"German-English"});

    DataFolder empty;  // no map file
    LoadedGlossaries second = loadGlossarySet(first.set, empty.path(), plainCipher());
    ASSERT_TRUE(second.error.has_value());
    EXPECT_EQ(second.error->number(), err::FileNotFound);
    EXPECT_EQ(second.set.titles, first.set.titles);
    // The texts are compared through the same findEntry result, because the kept set must still
    // answer lookups.
    EXPECT_EQ(second.set.texts[0].findEntry(u"buch"), first.set.texts[0].findEntry(u"buch"));
}

}  // namespace
}  // namespace qv
