/*
 * Builds a benchmark data folder that comes out the same on every run. headwordFor spells each
 * entry's headword, and a seeded generator picks the meanings, notes and examples. The entries are
 * composed into plain text, encoded as UTF-16 or the active code page, enciphered with
 * tools::encipherGlossary, and written next to a dbMap.mp that names the one glossary.
 * removeDataFolder deletes the whole temporary directory that generateDataFolder made.
 */
#include "generated_glossary.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>

#include "common/codepage.h"
#include "common/files.h"
#include "tools/glossary_file.h"
#include "tools/glossary_source.h"

namespace qv::bench {

namespace {

// Every syllable ends in a vowel, so no headword ends in "s", "ed" or "ing"
// and word + "s" is never a headword: the fallback benchmark always falls back.
constexpr const char16_t* kSyllables[] = {u"ka", u"lo", u"mi", u"ne", u"ru", u"ta", u"vo", u"zi", u"be", u"da",
                                          u"fu", u"go", u"hi", u"ja", u"pe", u"qui", u"sa", u"tre", u"wu", u"xo"};
constexpr std::size_t kSyllableCount = std::size(kSyllables);

constexpr const char16_t* kMeanings[] = {u"das Haus",   u"die Straße", u"gehen",     u"schön",   u"der Schlüssel",
                                         u"die Brücke", u"öffnen",     u"das Wetter", u"lesen", u"die Übersetzung"};
constexpr const char16_t* kNotes[] = {u"noun", u"verb", u"adj.", u"adv.", u""};

// The i-th headword: i written in base-20 syllables, at least three of them.
std::u16string headwordFor(std::size_t i) {
    std::u16string word;
    std::size_t n = i;
    for (int digits = 0; digits < 3 || n > 0; ++digits) {
        word += kSyllables[n % kSyllableCount];
        n /= kSyllableCount;
    }
    return word;
}

}  // namespace

GeneratedDataFolder generateDataFolder(std::size_t entryCount, bool utf16) {
    std::string pattern = (std::filesystem::temp_directory_path() / "qv-bench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so pattern becomes the path of the directory it
    // created.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    GeneratedDataFolder folder;
    folder.dir = pattern + "/";
    std::filesystem::create_directories(folder.dir + "data");

    // A fixed seed makes the same entryCount produce the same glossary bytes on every run.
    std::mt19937 random(20240611);
    tools::GlossarySource source;
    source.title = u"Generated";
    source.language = u"ENGLISH";
    source.entries.reserve(entryCount);
    folder.headwords.reserve(entryCount);
    for (std::size_t i = 0; i < entryCount; ++i) {
        tools::SourceEntry e;
        e.headword = headwordFor(i);
        e.field1 = std::u16string(kMeanings[random() % std::size(kMeanings)]) + u", " +
                   kMeanings[random() % std::size(kMeanings)];
        e.field2 = kNotes[random() % std::size(kNotes)];
        // The coin is drawn for every entry, so later entries draw the same numbers whether or not
        // this one got an example.
        if (random() % 2) e.field3 = u"an example with the word " + e.headword;
        folder.headwords.push_back(e.headword);
        source.entries.push_back(std::move(e));
    }

    const auto encoding = utf16 ? tools::PlainEncoding::Utf16 : tools::PlainEncoding::CodePage;
    std::string bytes =
        tools::encipherGlossary(tools::encodePlainText(tools::composePlainText(source), encoding, CodePage::active()));
    folder.glossaryBytes = bytes.size();
    writeFileAtomic(folder.dir + "data/generated.glossary", bytes);
    // The map names the glossary relative to the folder, with a backslash separator and a trailing
    // "|".
    writeFileAtomic(folder.dir + "dbMap.mp", "data\\generated.glossary|");
    return folder;
}

void removeDataFolder(const GeneratedDataFolder& folder) {
    // Errors are swallowed, so removing a folder that is already gone does not throw.
    std::error_code ignored;
    std::filesystem::remove_all(folder.dir, ignored);
}

}  // namespace qv::bench
