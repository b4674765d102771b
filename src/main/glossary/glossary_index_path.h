// Where a glossary's index file lives: in the user's cache folder, named
// after the glossary's file name and its absolute path.
#pragma once

#include <string>

namespace qv {

// The cache folder for indexes, ending in "/": $XDG_CACHE_HOME/Quorvane/ when
// that is absolute, else home + "/.cache/Quorvane/"; empty when neither is
// absolute.
std::string glossaryIndexFolderFrom(const char* xdgCacheHome, const char* home);

// The same for this process (XDG_CACHE_HOME, HOME, else the password
// database's home).
std::string glossaryIndexFolder();

// The index file of the glossary at glossaryPath: the folder above, then the
// glossary's file name, "-", 16 hex digits of a digest of its absolute path,
// and ".qvindex". Two glossaries of one name in different folders get
// different indexes. Empty when there is no cache folder.
std::string glossaryIndexPath(const std::string& glossaryPath);

// Makes the cache folder (and its parents), the folder itself readable by the
// user alone (0700). Raises qv::Error as a failed write does.
void makeGlossaryIndexFolder(const std::string& folder);

}  // namespace qv
