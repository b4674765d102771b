/*
 * Loads a data folder's glossaries the way the program does, then hands back whatever loaded. A
 * load error becomes a warning on stderr instead of ending the tool.
 */
#include "tools/data_folder_set.h"

#include "component/kestrune_client.h"
#include "main/glossary/load_glossaries.h"
#include "tools/cli.h"

namespace qv::tools {

GlossarySet loadLikeTheProgram(const std::string& dataDir) {
    GlossarySet set;
    try {
        ensureKestruneRegistered();
        LoadGlossaries(set, dataDir + "/", [] { return createKestruneService(); });
    } catch (const Error& e) {
        printError("warning: loading the glossaries of " + dataDir + " stopped: " + describe(e));
    }
    return set;
}

}  // namespace qv::tools
