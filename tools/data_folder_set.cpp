#include "tools/data_folder_set.h"

#include "common/codepage.h"
#include "component/kestrune_client.h"
#include "component/keystream.h"
#include "main/glossary/load_glossaries.h"
#include "tools/cli.h"

namespace qv::tools {

GlossarySet loadLikeTheProgram(const std::string& dataDir) {
    GlossarySet set;
    try {
        ensureKestruneRegistered();
        LoadGlossaries(set, dataDir + "/", [] { return createKestruneService(); }, CodePage::active(),
                       [] { return createKestruneKeystream(); });
    } catch (const Error& e) {
        printError("warning: loading the glossaries of " + dataDir + " stopped: " + describe(e));
    }
    return set;
}

}  // namespace qv::tools
