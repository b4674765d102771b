// Building the glossary set from the map file dbMap.mp and the enciphered
// glossary files of a data folder.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/codepage.h"
#include "common/error.h"
#include "main/glossary/glossary_set.h"

namespace qv {

// A buffer of 16-bit characters handed to or returned by the cipher: where
// the cipher is a component, its own counted string, so that a whole
// glossary crosses the boundary without being copied.
class CipherText {
public:
    virtual ~CipherText() = default;
    virtual char16_t* data() = 0;
    virtual std::size_t size() const = 0;
    std::u16string_view view() { return {data(), size()}; }
};

// A buffer that is a 16-bit string of this process.
class StringText final : public CipherText {
public:
    explicit StringText(std::u16string text) : text_(std::move(text)) {}
    char16_t* data() override { return text_.data(); }
    std::size_t size() const override { return text_.size(); }

private:
    std::u16string text_;
};

// The one operation of the cipher service that loading needs.
class Decipherer {
public:
    virtual ~Decipherer() = default;
    // Text: the file's bytes widened by the code page; any non-empty password
    // deciphers under the cipher's built-in key text. Raises qv::Error.
    virtual std::u16string decryptString(const std::u16string& text, const std::u16string& password) = 0;

    // The same operation without whole copies: newText gives a buffer of
    // size characters for the caller to fill, decipher consumes it (freeing
    // it as soon as the result exists) and returns the result. By default
    // both go through decryptString.
    virtual std::unique_ptr<CipherText> newText(std::size_t size) {
        return std::make_unique<StringText>(std::u16string(size, u'\0'));
    }
    virtual std::unique_ptr<CipherText> decipher(std::unique_ptr<CipherText> text, const std::u16string& password) {
        std::u16string input(text->view());
        text.reset();
        return std::make_unique<StringText>(decryptString(input, password));
    }
};

// Creates one cipher service for a loading pass; raises qv::Error when it cannot.
using DeciphererFactory = std::function<std::unique_ptr<Decipherer>()>;

// The fixed password handed to DecryptString for every glossary file.
inline constexpr char16_t kGlossaryPassword[] = u"Copper kettles hum at dusk";

// Rebuilds set from dataFolder + "dbMap.mp" (dataFolder ends with "/").
// Map entries of the form "data\name" are read from dataFolder + "data/name".
// Raises qv::Error on the failures the user is told about at start-up; the
// glossaries loaded before a failing one stay in the set.
void LoadGlossaries(GlossarySet& set, const std::string& dataFolder, const DeciphererFactory& createCipher,
                    const CodePage& codePage = CodePage::active());

// The outcome of one loading pass as one value, for a pass run on a worker
// thread: set is the set the pass started from, changed exactly as
// LoadGlossaries changes it in place; error is what LoadGlossaries raises.
struct LoadedGlossaries {
    GlossarySet set;
    std::optional<Error> error;
};

// LoadGlossaries on a set of its own, catching qv::Error into the result.
// Touches no state shared with other threads (the cipher object is created
// and released inside), so it may run on any thread; the caller swaps the
// returned set in where it is read.
LoadedGlossaries loadGlossarySet(GlossarySet start, const std::string& dataFolder,
                                 const DeciphererFactory& createCipher, const CodePage& codePage = CodePage::active());

// A map entry as a path relative to the data folder: "\" becomes "/".
std::string mapEntryToRelativePath(const std::u16string& trimmedEntry);

}  // namespace qv
