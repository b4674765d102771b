// Converting a dictd or StarDict dictionary into a glossary file.
//
//   ConvertOptions options;                       // title, language, encoding
//   std::atomic<bool> cancel{false};
//   convertDictionary("/usr/share/dictd/freedict-eng-deu.index", out, options,
//                     [](std::size_t done, std::size_t total) { ... }, &cancel);
//
// The entries are built in memory, compactly; the file's text is then
// composed, encoded and enciphered a block at a time straight into a file
// without a name, which gets its name only when it is complete, so an
// error, a cancel or a kill never leaves a partial file behind.
// The progress callback and the cancel flag may be used from another thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/codepage.h"
#include "convert/convert_error.h"

namespace qv::convert {

enum class OutputEncoding {
    Automatic,  // the code page when it holds every character, else UTF-16
    CodePage,   // the code page; a character it lacks is an error naming it
    Utf16,      // UTF-16 always
};

struct ConvertOptions {
    std::optional<std::u16string> title;     // else "Source-Target" or the dictionary's own name
    std::optional<std::u16string> language;  // else "ENGLISH" for English headwords, else the source language
    OutputEncoding encoding = OutputEncoding::Automatic;
    const CodePage* codePage = nullptr;      // nullptr: CodePage::active()
};

// Called now and then with the work done so far and the whole (articles and
// synonyms read); done == total once the glossary is complete.
using ProgressCallback = std::function<void(std::size_t done, std::size_t total)>;

struct ConvertedGlossary {
    std::u16string title;
    std::u16string language;
    std::size_t entries = 0;  // glossary entries written (after merging)
    std::size_t articles = 0; // index items read
    bool utf16 = false;
    std::vector<std::string> skipped;  // one line for each headword left out, naming its place and why
    std::string fileBytes;    // the enciphered glossary file (convertToGlossary; convertDictionary leaves it empty)
};

// True for the files convertDictionary takes: NAME.index (dictd) and NAME.ifo (StarDict).
bool isDictionaryFile(const std::string& path);

// "freedict-eng-deu.glossary" for ".../freedict-eng-deu.index".
std::string glossaryFileNameFor(const std::string& dictionaryPath);

// Reads and converts the dictionary; raises ConvertError (one line naming the
// file and the fault) or ConvertCancelled. Writes nothing.
ConvertedGlossary convertToGlossary(const std::string& sourcePath, const ConvertOptions& options,
                                    const ProgressCallback& progress = {},
                                    const std::atomic<bool>* cancel = nullptr);

// The same conversion, the file written to outputPath as it is composed and
// put in place only when complete. Temporary files that killed writers left
// in the output folder are removed first.
ConvertedGlossary convertDictionary(const std::string& sourcePath, const std::string& outputPath,
                                    const ConvertOptions& options, const ProgressCallback& progress = {},
                                    const std::atomic<bool>* cancel = nullptr);

// The glossary title a dictionary gets without --title: "English-German"
// for a language pair in its file name or short name, else the plain text
// of its short name (markup removed, character references decoded), else
// its file name; as glossaryTitleText.
std::u16string defaultGlossaryTitle(const std::string& baseName, const std::string& shortName);

// A plain-text title as a converted glossary holds it. The page inserts a
// title as it stands, so it holds no live markup: "&", "<", ">" and the
// glossary's separators "|" and "%" are written as character references
// (the page shows the characters; lists decode them), control characters
// as spaces; at most 255 characters.
std::u16string glossaryTitleText(std::u16string_view plainTitle);

}  // namespace qv::convert
