// The one operation of the cipher service that loading glossaries needs, as
// the main program sees it (the Kestrune client implements it).
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace qv {

class Decipherer {
public:
    virtual ~Decipherer() = default;
    // Text: the file's bytes widened by the code page; any non-empty password
    // deciphers under the cipher's built-in key text. Raises qv::Error.
    virtual std::u16string decryptString(const std::u16string& text, const std::u16string& password) = 0;
};

// Creates one cipher service for a loading pass; raises qv::Error when it cannot.
using DeciphererFactory = std::function<std::unique_ptr<Decipherer>()>;

}  // namespace qv
