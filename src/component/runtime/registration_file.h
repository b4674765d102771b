// The per-user registration file of component classes:
// ${XDG_CONFIG_HOME:-$HOME/.config}/quorvane/components.conf, one
// "{class id} = /absolute/library/path" line per class; "#" starts a comment.
#pragma once

#include <optional>
#include <string>

#include "component/abi.h"

namespace qv::component {

// The file's path: below XDG_CONFIG_HOME when it is absolute, else below the
// home folder (HOME when it is absolute, else the account's home folder);
// "" when no home folder is known.
std::string registrationFilePath();

// The library registered for clsid, if any.
std::optional<std::string> registeredLibrary(const QvGuid& clsid);

// Records clsid -> libraryPath, or removes clsid's line when libraryPath is
// nullopt; other lines stay as they are. Raises qv::Error when the file
// cannot be written.
void updateRegistration(const QvGuid& clsid, const std::optional<std::string>& libraryPath);

}  // namespace qv::component
