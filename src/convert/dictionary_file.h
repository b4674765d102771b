// Opening the files of a dictionary. They come from anywhere (a folder of
// downloads, /usr/share/dictd, a link someone left in ~/.stardict/dic), so
// each is opened without blocking and checked with fstat before a byte is
// read: a folder, fifo, device or socket named like a dictionary file is
// refused at once, with a message saying what it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qv::convert {

// The most bytes of a dictionary file (.index, .idx, .dict, .syn, or a
// compressed one) read into memory.
inline constexpr std::uint64_t kMaxDictionaryFileBytes = std::uint64_t{1} << 30;  // 1 GiB
// The most bytes of an .ifo file (a few key=value lines).
inline constexpr std::uint64_t kMaxInfoFileBytes = std::uint64_t{1} << 20;  // 1 MiB

// True when something (a file, a folder, a device, a link to one) is at
// path, so that reading it reports what is wrong rather than "missing".
bool somethingAt(const std::string& path);

// A regular file open for reading at any offset.
class DictionaryFile {
public:
    // Raises ConvertError naming path: "<path>: cannot be read (not found)",
    // "... (not permitted)", "<path> is a folder, not a dictionary file",
    // "<path> is a device, not a dictionary file" (likewise a pipe, a socket).
    explicit DictionaryFile(const std::string& path);
    ~DictionaryFile();
    DictionaryFile(const DictionaryFile&) = delete;
    DictionaryFile& operator=(const DictionaryFile&) = delete;

    std::uint64_t size() const { return size_; }
    const std::string& path() const { return path_; }

    // Up to size bytes from offset (fewer at the end of the file). Raises
    // ConvertError naming the file when reading fails.
    std::string readAt(std::uint64_t offset, std::size_t size) const;

    // The whole file; raises ConvertError when it holds more than maxBytes.
    std::string readAll(std::uint64_t maxBytes = kMaxDictionaryFileBytes) const;

private:
    std::string path_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

// DictionaryFile(path).readAll(maxBytes).
std::string readDictionaryFile(const std::string& path, std::uint64_t maxBytes = kMaxDictionaryFileBytes);

// "2048 MB": a byte count in whole megabytes, rounded up, for messages.
std::string megabytesText(std::uint64_t bytes);

}  // namespace qv::convert
