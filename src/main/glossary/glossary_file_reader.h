// Reading a glossary file straight into the cipher's input: each byte widened
// by the code page on its way from the file, with no whole copy of the bytes.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "common/codepage.h"
#include "main/glossary/load_glossaries.h"

namespace qv {

// Files larger than this are refused: their 16-bit form alone would take 2 GiB.
inline constexpr std::size_t kMaxGlossaryFileBytes = std::size_t(1) << 30;

class GlossaryFileReader {
public:
    // Opens path and reads its first block, raising what reading the whole
    // file would: 53 "File not found" (or a folder), 70 "Permission denied",
    // 75 "Path/File access error" (also for anything but a regular file, and
    // with its own description for a file over 1 GiB), 62 "Input past end of
    // file" for an empty file.
    explicit GlossaryFileReader(const std::string& path);
    ~GlossaryFileReader();
    GlossaryFileReader(const GlossaryFileReader&) = delete;
    GlossaryFileReader& operator=(const GlossaryFileReader&) = delete;

    // Reads the rest of the file, widening every byte by codePage into a
    // buffer of newText(number of bytes), and closes the file.
    using NewText = std::function<std::unique_ptr<CipherText>(std::size_t)>;
    std::unique_ptr<CipherText> readWidened(const CodePage& codePage, const NewText& newText);

    // Up to the first n bytes of the file (from its first block, before
    // readWidened).
    std::string head(std::size_t n) const { return head_.substr(0, n); }

private:
    std::size_t readSome(char* into, std::size_t room);  // 0 at the end of the file
    void close();

    int fd_ = -1;
    std::string path_;
    std::size_t statSize_ = 0;
    std::string head_;  // the first block
};

}  // namespace qv
