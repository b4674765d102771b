// Dictionaries as they may be found on a machine: the first byte chooses a
// dictd dictionary (NAME.index with NAME.dict or NAME.dict.dz) or a StarDict
// one (NAME.ifo, NAME.idx or NAME.idx.gz, NAME.dict or NAME.dict.dz, NAME.syn),
// the rest is cut into those files. Each is listed as the Add window lists
// it (name, short name, headword count, read through bounded ranges) and
// converted into a glossary in memory; a malformed one must be listed with a
// one-line problem and end in the converter's own error.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "common/codepage.h"
#include "common/error.h"
#include "convert/convert_dictionary.h"
#include "convert/convert_error.h"
#include "convert/find_dictionaries.h"
#include "targets/scratch_folder.h"

namespace {

void clearFolder(const std::string& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file()) std::filesystem::remove(entry.path());
}

// The dictionary's files in folder; returns the path to convert.
std::string writeDictionary(FuzzedDataProvider& input, const std::string& folder) {
    const std::uint8_t shape = input.ConsumeIntegral<std::uint8_t>();
    const bool compressedText = shape & 2;
    if (!(shape & 1)) {
        qv::fuzz::writeFile(folder + "d.index", input.ConsumeRandomLengthString(4096));
        qv::fuzz::writeFile(folder + (compressedText ? "d.dict.dz" : "d.dict"), input.ConsumeRemainingBytesAsString());
        return folder + "d.index";
    }
    qv::fuzz::writeFile(folder + "s.ifo", "StarDict's dict ifo file\n" + input.ConsumeRandomLengthString(512));
    qv::fuzz::writeFile(folder + ((shape & 4) ? "s.idx.gz" : "s.idx"), input.ConsumeRandomLengthString(4096));
    if (shape & 8) qv::fuzz::writeFile(folder + "s.syn", input.ConsumeRandomLengthString(1024));
    qv::fuzz::writeFile(folder + (compressedText ? "s.dict.dz" : "s.dict"), input.ConsumeRemainingBytesAsString());
    return folder + "s.ifo";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string folder = qv::fuzz::scratchFolder() + "data/";
    clearFolder(folder);
    FuzzedDataProvider input(data, size);
    const std::string path = writeDictionary(input, folder);

    // The listing never raises, finds the one dictionary written, and says
    // what is wrong with it on one line.
    const auto found = qv::convert::findDictionaries({folder});
    if (found.size() != 1 || found[0].path != path) __builtin_trap();
    if (found[0].error.find('\n') != std::string::npos) __builtin_trap();
    if (!found[0].error.empty() && found[0].error.rfind(folder, 0) != 0) __builtin_trap();  // names the file

    qv::convert::ConvertOptions options;
    options.codePage = &qv::CodePage::windows1252();
    try {
        const qv::convert::ConvertedGlossary glossary = qv::convert::convertToGlossary(path, options);
        if (glossary.fileBytes.empty()) __builtin_trap();  // a glossary always has its title line
    } catch (const qv::convert::ConvertError&) {
    } catch (const qv::Error&) {
    }
    return 0;
}
