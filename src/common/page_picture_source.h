// Which bytes a result page may show as a picture, without Qt: a regular file
// inside one folder, or the body of a data: address, both bounded. The result
// view decodes what these give; anything they refuse is drawn as nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// The bytes a data: address carries, the address given as written ("data:",
// an optional media type and ";base64", a comma, the body; %XX escapes are
// decoded first). nullopt when it has more than maxCharacters characters, is
// no data: address, or its base64 body is not valid.
std::optional<std::string> dataAddressBytes(std::string_view address, std::size_t maxCharacters);

// The bytes of the file at path when its real place (links followed, ".."
// resolved) lies inside folder and it is a regular file of at most maxBytes
// bytes; a relative path resolves against folder. nullopt otherwise, and for
// a path with a NUL byte. A fifo, socket or device is never waited on: the
// file is opened without blocking and checked with fstat before any read.
std::optional<std::string> pictureFileBytes(std::string_view path, const std::string& folder, std::size_t maxBytes);

}  // namespace qv
