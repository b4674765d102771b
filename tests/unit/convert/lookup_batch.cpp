// For the differential test: loads a data folder's glossaries the way the
// program does (through the cipher component) once, then looks up every word
// read from stdin (one a line) with the program's lookup and prints each hit
// of the word itself as "word TAB title TAB f1 TAB f2 TAB f3", or "word" alone
// when there is none.
#include <iostream>
#include <string>

#include "common/error.h"
#include "common/text.h"
#include "component/kestrune_client.h"
#include "main/glossary/load_glossaries.h"
#include "main/glossary/lookup.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: lookup_batch DATA_DIR < words\n";
        return 2;
    }
    qv::GlossarySet set;
    try {
        qv::ensureKestruneRegistered();
        qv::LoadGlossaries(set, std::string(argv[1]) + "/", [] { return qv::createKestruneService(); });
    } catch (const qv::Error& e) {
        std::cerr << "cannot load: " << qv::toUtf8(e.description()) << "\n";
        return 3;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        std::string out;
        qv::Lookup(set, qv::fromUtf8(line), [&](const qv::Hit& hit) {
            if (hit.pass != 1) return;
            out += line + "\t" + qv::toUtf8(set.titles.at(static_cast<std::size_t>(hit.glossaryIndex)));
            for (std::size_t i = 1; i <= 3; ++i) out += "\t" + qv::toUtf8(hit.field(i));
            out += "\n";
        });
        std::cout << (out.empty() ? line + "\n" : out);
    }
    return 0;
}
