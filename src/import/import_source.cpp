/*
 * Turns a file the user picked into glossary bytes. Files isDictionaryFile does not accept are
 * read as glossaries; the others are converted in memory, with conversion failures raised as qv
 * errors under the classic numbers.
 */
#include "import/import_source.h"

#include <new>

#include "common/error.h"
#include "common/text.h"
#include "convert/convert_dictionary.h"
#include "import/glossary_check.h"
#include "import/map_entry.h"

namespace qv::importer {

namespace {
// The classic number of "Out of memory".
constexpr std::int32_t kOutOfMemory = 7;
}  // namespace

GlossaryFile readImportSource(const std::string& sourcePath, const CodePage& codePage,
                              const convert::ProgressCallback& progress, const std::atomic<bool>* cancel) {
    if (!convert::isDictionaryFile(sourcePath)) return readGlossaryFile(sourcePath, codePage);
    convert::ConvertOptions options;
    options.codePage = &codePage;
    convert::ConvertedGlossary converted;
    try {
        converted = convert::convertToGlossary(sourcePath, options, progress, cancel);
    } catch (const convert::ConvertError& e) {
        // Every ConvertError becomes error 321, the number a non-glossary file gets, and carries
        // the converter's message.
        raise(kInvalidFileFormat, u"The dictionary cannot be converted: " + fromUtf8(e.what()));
    } catch (const std::bad_alloc&) {
        // A conversion that runs out of memory is raised as error 7 instead of escaping as
        // std::bad_alloc.
        raise(kOutOfMemory, u"Out of memory: not enough memory to convert " + fromUtf8(sourcePath) +
                                u" (its text, index and glossary are held in memory together).");
    }
    GlossaryFile file;
    file.name = fromUtf8(convert::glossaryFileNameFor(sourcePath));
    requireMappableName(file.name);
    file.bytes = std::move(converted.fileBytes);
    file.title = std::move(converted.title);
    return file;
}

}  // namespace qv::importer
