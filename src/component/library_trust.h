// Which registered component libraries may be loaded. Loading a library runs
// its code, so only a file that nobody but the user (or root) could have put
// there is taken.
#pragma once

#include <optional>
#include <string>

namespace qv::component {

// Why the library at path may not be loaded, or nullopt when it may: the path
// must be absolute and name a regular file (links followed) owned by the
// user or root and not writable by others. A missing file gives "does not
// exist".
std::optional<std::string> untrustedLibraryReason(const std::string& path);

}  // namespace qv::component
