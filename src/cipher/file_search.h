// Path helpers of the cipher service. Paths are 16-bit strings; on POSIX both
// "\" and "/" separate components (a path written with "\" still names a
// Linux file: "data\x" is "data/x").
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv::kestrune {

// The last component of path: everything after the last separator.
std::u16string trimPath(std::u16string_view path);

// The file that path names, searched like a directory listing: a regular,
// non-hidden (not dot-) file in path's folder whose name equals the last
// component without regard to case. Returns its native path (UTF-8), the
// exactly named file preferred; nullopt when there is none.
std::optional<std::string> findFile(std::u16string_view path);

}  // namespace qv::kestrune
