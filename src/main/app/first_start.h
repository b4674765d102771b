// Where a first start finds the sample glossary it installs (the data folder
// itself is set up by setUpDataFolder in main/settings/data_folder_setup.h).
#pragma once

#include <string>

namespace qv {

// The bundled sample glossary beside the program: ../sample-data/data/ in a
// build tree, ../share/quorvane/glossaries/ when installed; "" when absent.
std::string findSampleGlossary(const std::string& programFolder);

}  // namespace qv
