/*
 * Turns an import path into a GlossaryFile. A file that is not a dictionary goes through
 * readGlossaryFile. A dictionary is converted in memory; a ConvertError becomes kInvalidFileFormat
 * with the converter's message, and any other exception passes through unchanged.
 */
#include "importer/import_source.h"

#include "common/error.h"
#include "common/text.h"
#include "convert/convert_dictionary.h"
#include "importer/glossary_check.h"
#include "importer/map_entry.h"

namespace qv::importer {

GlossaryFile readImportSource(const std::string& sourcePath, const CodePage& codePage) {
    if (!convert::isDictionaryFile(sourcePath)) return readGlossaryFile(sourcePath, codePage);
    convert::ConvertOptions options;
    // The options hold the address of codePage, which stays valid because the conversion finishes
    // inside this call.
    options.codePage = &codePage;
    convert::ConvertedGlossary converted;
    try {
        converted = convert::convertToGlossary(sourcePath, options);
    } catch (const convert::ConvertError& e) {
        raise(kInvalidFileFormat, u"The dictionary cannot be converted: " + fromUtf8(e.what()));
    }
    GlossaryFile file;
    file.name = fromUtf8(convert::glossaryFileNameFor(sourcePath));
    // The derived name is checked the same way as a glossary's own file name would be.
    requireMappableName(file.name);
    file.bytes = std::move(converted.fileBytes);
    file.title = std::move(converted.title);
    return file;
}

}  // namespace qv::importer
