#include "import/import_source.h"

#include "common/error.h"
#include "common/text.h"
#include "convert/convert_dictionary.h"
#include "import/glossary_check.h"
#include "import/map_entry.h"

namespace qv::importer {

GlossaryFile readImportSource(const std::string& sourcePath, const CodePage& codePage,
                              const convert::ProgressCallback& progress, const std::atomic<bool>* cancel) {
    if (!convert::isDictionaryFile(sourcePath)) return readGlossaryFile(sourcePath, codePage);
    convert::ConvertOptions options;
    options.codePage = &codePage;
    convert::ConvertedGlossary converted;
    try {
        converted = convert::convertToGlossary(sourcePath, options, progress, cancel);
    } catch (const convert::ConvertError& e) {
        raise(kInvalidFileFormat, u"The dictionary cannot be converted: " + fromUtf8(e.what()));
    }
    GlossaryFile file;
    file.name = fromUtf8(convert::glossaryFileNameFor(sourcePath));
    requireMappableName(file.name);
    file.bytes = std::move(converted.fileBytes);
    file.title = std::move(converted.title);
    return file;
}

}  // namespace qv::importer
