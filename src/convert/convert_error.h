// A dictionary that cannot be converted: the message names the file and what
// is wrong with it, on one line.
#pragma once

#include <stdexcept>

namespace qv::convert {

class ConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raised when the caller's cancel flag is set; nothing has been written.
class ConvertCancelled : public std::runtime_error {
public:
    ConvertCancelled() : std::runtime_error("conversion cancelled") {}
};

}  // namespace qv::convert
