// title --data-dir DIR [--no-result TEXT] WORD
// Prints the one-line title-bar translation of the word (as given, case
// kept). When the lookup fails, prints the error's number and description on
// stderr and exits 3.
#include <cstdio>

#include "common/text.h"
#include "main/glossary/title_bar_text.h"
#include "tools/commands.h"
#include "tools/data_folder_set.h"

namespace qv::tools {

int runTitle(const Args& args) {
    std::string dataDir;
    std::u16string noResult = kDefaultNoResultText;
    std::optional<std::u16string> word;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if ((a == "--data-dir" || a == "--no-result") && i + 1 >= args.size()) throw UsageError(a + " needs a value");
        if (a == "--data-dir") {
            dataDir = args[++i];
        } else if (a == "--no-result") {
            auto text = fromUtf8Strict(args[++i]);
            if (!text) throw UsageError("TEXT is not valid UTF-8");
            noResult = *text;
        } else if (!word && (a.empty() || a[0] != '-')) {
            auto text = fromUtf8Strict(a);
            if (!text) throw UsageError("WORD is not valid UTF-8");
            word = *text;
        } else {
            throw UsageError("title does not take \"" + a + "\"");
        }
    }
    if (dataDir.empty() || !word) throw UsageError("title needs --data-dir DIR WORD");

    GlossarySet set = loadLikeTheProgram(dataDir);
    std::u16string text;
    try {
        text = GetTitleBarTranslation(*word, set, noResult);
    } catch (const Error& e) {
        std::fprintf(stderr, "%d %s\n", e.number(), toUtf8(e.description()).c_str());
        return kExitFailure;
    }
    writeOut(toUtf8(text) + "\n");
    return kExitOk;
}

}  // namespace qv::tools
