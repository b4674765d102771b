// What the importer installs: a glossary file as it is, or a dictd
// (NAME.index) or StarDict (NAME.ifo) dictionary converted into one first,
// installed under the dictionary's name with ".glossary".
#pragma once

#include <atomic>
#include <string>

#include "common/codepage.h"
#include "convert/convert_dictionary.h"
#include "import/install_glossary.h"

namespace qv::importer {

// readGlossaryFile for a glossary; for a dictionary the converted glossary.
// A dictionary that cannot be converted raises qv::Error kInvalidFileFormat
// with the converter's message (naming the file and the fault). Nothing is written.
// A conversion reports its progress to progress and stops with
// convert::ConvertCancelled once *cancel is set (both may come from another thread).
GlossaryFile readImportSource(const std::string& sourcePath, const CodePage& codePage,
                              const convert::ProgressCallback& progress = {},
                              const std::atomic<bool>* cancel = nullptr);

}  // namespace qv::importer
