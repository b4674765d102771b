// Loading a data folder's glossary set the way the program does.
#pragma once

#include <string>

#include "main/glossary/glossary_set.h"

namespace qv::tools {

// Loads DIR/dbMap.mp and its glossaries through the registered cipher
// component. A load error is printed as a warning on stderr and the set keeps
// what loaded before it, as the program goes on after its start-up message.
GlossarySet loadLikeTheProgram(const std::string& dataDir);

}  // namespace qv::tools
