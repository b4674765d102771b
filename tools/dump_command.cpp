// dump GLOSSARY: the deciphered plain text of a glossary file, as UTF-8.
#include <unistd.h>

#include "common/files.h"
#include "common/text.h"
#include "tools/commands.h"
#include "tools/glossary_file.h"

namespace qv::tools {

int runDump(const Args& args) {
    if (args.size() != 1) throw UsageError("dump needs GLOSSARY");
    const std::string& path = args[0];

    std::string bytes;
    try {
        bytes = readAllBytes(path);
    } catch (const Error& e) {
        throw CommandError("cannot read " + path + ": " + describe(e));
    }
    std::string text = toUtf8(decodePlainText(decipherGlossary(std::move(bytes)), CodePage::active()));
    // The plain text has no line breaks; end the line only for a person reading it.
    if (::isatty(STDOUT_FILENO)) text += '\n';
    writeOut(text);
    return kExitOk;
}

}  // namespace qv::tools
