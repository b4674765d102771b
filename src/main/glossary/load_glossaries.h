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
#include "component/decipherer.h"
#include "component/keystream.h"
#include "main/glossary/glossary_set.h"

namespace qv {

// The fixed password handed to DecryptString for every glossary file.
inline constexpr char16_t kGlossaryPassword[] = u"Copper kettles hum at dusk";

// Makes the keystream for a loading pass in place of the pass's cipher
// object's own (Decipherer::keystream): nullptr for none. Raises qv::Error
// when it cannot.
using KeystreamFactory = std::function<std::unique_ptr<Keystream>()>;

// Rebuilds set from dataFolder + "dbMap.mp" (dataFolder ends with "/").
// Map entries of the form "data\name" are read from dataFolder + "data/name".
// Raises qv::Error on the failures the user is told about at start-up; the
// glossaries loaded before a failing one stay in the set.
//
// With a keystream (the pass's cipher object's, or createKeystream's when
// given), each glossary is opened through its index file in the user's cache folder
// when that index is whole and matches the glossary; otherwise the glossary
// is deciphered whole as before, its index written, and then opened. Without
// one, every glossary is deciphered whole and kept in memory.
//
// openOnly (with a keystream): a glossary without a usable index is not
// deciphered; it joins the set with its title and tag (read from the start
// of its file) and no entries, and is counted in *notIndexed, so that a
// start can answer from the indexed glossaries at once and write the
// missing indexes in a second pass.
void LoadGlossaries(GlossarySet& set, const std::string& dataFolder, const DeciphererFactory& createCipher,
                    const CodePage& codePage = CodePage::active(), const KeystreamFactory& createKeystream = {},
                    bool openOnly = false, std::size_t* notIndexed = nullptr);

// The outcome of one loading pass as one value, for a pass run on a worker
// thread: set is the set the pass started from, changed exactly as
// LoadGlossaries changes it in place; error is what LoadGlossaries raises.
struct LoadedGlossaries {
    GlossarySet set;
    std::optional<Error> error;
    // Glossaries an openOnly pass left without entries (no usable index yet).
    std::size_t notIndexed = 0;
};

// LoadGlossaries on a set of its own, catching qv::Error into the result.
// Touches no state shared with other threads (the cipher object is created
// and released inside), so it may run on any thread; the caller swaps the
// returned set in where it is read.
LoadedGlossaries loadGlossarySet(GlossarySet start, const std::string& dataFolder,
                                 const DeciphererFactory& createCipher, const CodePage& codePage = CodePage::active(),
                                 const KeystreamFactory& createKeystream = {}, bool openOnly = false);

// A map entry as a path relative to the data folder: "\" becomes "/". An
// entry that would leave the folder (absolute, "..", a NUL byte) raises 53
// "File not found", as a missing glossary does.
std::string mapEntryToRelativePath(const std::u16string& trimmedEntry);

}  // namespace qv
