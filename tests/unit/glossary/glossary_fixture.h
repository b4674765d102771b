// Data folders of plain (not enciphered) glossaries for loading and lookup
// tests: the stand-in cipher returns its input, so file bytes = plain text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/codepage.h"
#include "common/text.h"
#include "main/glossary/load_glossaries.h"
#include "temp_dir.h"

namespace qv::test {

class PlainDecipherer : public Decipherer {
public:
    std::u16string decryptString(const std::u16string& text, const std::u16string&) override { return text; }
};

inline DeciphererFactory plainCipher(int* created = nullptr) {
    return [created] {
        if (created) ++*created;
        return std::unique_ptr<Decipherer>(new PlainDecipherer);
    };
}

// Glossary plain text in Windows-1252 from UTF-8 source text.
inline std::string ansi(const std::string& utf8) { return CodePage::windows1252().narrow(fromUtf8(utf8)); }

// The same text as UTF-16LE bytes with the byte-order mark.
inline std::string utf16WithBom(const std::string& utf8) {
    std::string out = "\xFF\xFE";
    for (char16_t c : fromUtf8(utf8)) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

// A data folder with glossary files under data/ and the given map text.
struct DataFolder {
    TempDir dir;
    void glossary(const std::string& name, const std::string& bytes) const { dir.write("data/" + name, bytes); }
    void map(const std::string& text) const { dir.write("dbMap.mp", text); }
    std::string path() const { return dir.path(); }
};

}  // namespace qv::test
