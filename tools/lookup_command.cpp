// lookup --data-dir DIR WORD: loads the glossary set of a data folder the way
// the program does (through the registered cipher component) and prints each
// hit as one tab-separated line: title, pass, search key, fields 1 to 3.
#include <cstdio>

#include "common/text.h"
#include "component/kestrune_client.h"
#include "main/glossary/load_glossaries.h"
#include "main/glossary/lookup.h"
#include "tools/commands.h"

namespace qv::tools {

int runLookup(const Args& args) {
    if (args.size() != 3 || args[0] != "--data-dir") throw UsageError("lookup needs --data-dir DIR WORD");
    const std::string& dataDir = args[1];
    const std::string& wordArg = args[2];
    auto word = fromUtf8Strict(wordArg);
    if (!word) throw UsageError("WORD is not valid UTF-8");

    GlossarySet set;
    try {
        ensureKestruneRegistered();
        LoadGlossaries(set, dataDir + "/", [] { return createKestruneService(); });
    } catch (const Error& e) {
        throw CommandError("cannot load the glossaries of " + dataDir + ": " + describe(e));
    }
    if (set.texts.empty()) throw CommandError("no glossary is listed in " + dataDir + "/dbMap.mp");

    std::string out;
    try {
        Lookup(set, *word, [&](const Hit& hit) {
            // Build the whole line first: a short entry raises before anything of it is printed.
            std::u16string line = set.titles.at(static_cast<std::size_t>(hit.glossaryIndex)) + u'\t' +
                                  fromAscii(std::to_string(hit.pass)) + u'\t' + hit.searchKey;
            for (std::size_t i = 1; i <= 3; ++i) line += u'\t' + hit.field(i);
            out += toUtf8(line) + '\n';
        });
    } catch (const Error& e) {
        writeOut(out);  // hits found before the faulty glossary stand
        throw CommandError("lookup of \"" + wordArg + "\" failed: " + describe(e));
    }
    if (out.empty()) {
        std::fprintf(stderr, "No entry for %s.\n", wordArg.c_str());
        return kExitNoEntry;
    }
    writeOut(out);
    return kExitOk;
}

}  // namespace qv::tools
