// The one operation of the cipher service that loading glossaries needs, as
// the main program sees it (the Kestrune client implements it).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "component/keystream.h"

namespace qv {

// A buffer of 16-bit characters handed to or returned by the cipher: where
// the cipher is a component, its own counted string, so that a whole
// glossary crosses the boundary without being copied.
class CipherText {
public:
    virtual ~CipherText() = default;
    virtual char16_t* data() = 0;
    virtual std::size_t size() const = 0;
    std::u16string_view view() { return {data(), size()}; }
};

// A buffer that is a 16-bit string of this process.
class StringText final : public CipherText {
public:
    explicit StringText(std::u16string text) : text_(std::move(text)) {}
    char16_t* data() override { return text_.data(); }
    std::size_t size() const override { return text_.size(); }

private:
    std::u16string text_;
};

// The one operation of the cipher service that loading needs.
class Decipherer {
public:
    virtual ~Decipherer() = default;
    // Text: the file's bytes widened by the code page; any non-empty password
    // deciphers under the cipher's built-in key text. Raises qv::Error.
    virtual std::u16string decryptString(const std::u16string& text, const std::u16string& password) = 0;

    // The same operation without whole copies: newText gives a buffer of
    // size characters for the caller to fill, decipher consumes it (freeing
    // it as soon as the result exists) and returns the result. By default
    // both go through decryptString.
    virtual std::unique_ptr<CipherText> newText(std::size_t size) {
        return std::make_unique<StringText>(std::u16string(size, u'\0'));
    }
    virtual std::unique_ptr<CipherText> decipher(std::unique_ptr<CipherText> text, const std::u16string& password) {
        std::u16string input(text->view());
        text.reset();
        return std::make_unique<StringText>(decryptString(input, password));
    }

    // The same cipher object's keystream view, to open glossaries through
    // their index files; none by default (every glossary deciphered whole).
    virtual std::unique_ptr<Keystream> keystream() { return nullptr; }
};

// Creates one cipher service for a loading pass; raises qv::Error when it cannot.
using DeciphererFactory = std::function<std::unique_ptr<Decipherer>()>;

}  // namespace qv
