// build [--utf16] SOURCE OUTPUT: turns a glossary source into an enciphered
// glossary file. Everything is checked before OUTPUT is written, and it is
// written atomically, so a failure never leaves a half-written file.
#include "common/files.h"
#include "tools/commands.h"
#include "tools/glossary_file.h"
#include "tools/glossary_source.h"

namespace qv::tools {

int runBuild(const Args& args) {
    PlainEncoding encoding = PlainEncoding::CodePage;
    std::size_t first = 0;
    if (!args.empty() && args[0] == "--utf16") {
        encoding = PlainEncoding::Utf16;
        first = 1;
    }
    if (args.size() - first != 2) throw UsageError("build needs SOURCE and OUTPUT");
    const std::string& sourcePath = args[first];
    const std::string& outputPath = args[first + 1];

    std::string sourceBytes;
    try {
        sourceBytes = readAllBytes(sourcePath);
    } catch (const Error& e) {
        throw CommandError("cannot read " + sourcePath + ": " + describe(e));
    }

    const CodePage& codePage = CodePage::active();
    std::string fileBytes;
    try {
        GlossarySource source = parseGlossarySource(sourceBytes);
        if (encoding == PlainEncoding::CodePage) requireCodePage(source, codePage);
        fileBytes = encipherGlossary(encodePlainText(composePlainText(source), encoding, codePage));
    } catch (const SourceError& e) {
        throw CommandError(sourcePath + ": " + e.what());
    }

    try {
        writeFileAtomic(outputPath, fileBytes);
    } catch (const Error& e) {
        throw CommandError("cannot write " + outputPath + ": " + describe(e));
    }
    return kExitOk;
}

}  // namespace qv::tools
