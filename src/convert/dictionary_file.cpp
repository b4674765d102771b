/*
 * Opens a dictionary file with open and fstat, turning each failure into a ConvertError that names
 * the path and what is there, then serves reads through pread at absolute offsets. Once the
 * constructor returns, the descriptor names a regular file and size_ holds its length at that
 * moment, which bounds every later read. The constructor closes the descriptor itself before
 * throwing after a successful open; otherwise the destructor closes it.
 */
#include "convert/dictionary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/files.h"
#include "convert/convert_error.h"

namespace qv::convert {

namespace {

[[noreturn]] void refuseKind(const std::string& path, std::string_view kind) {
    throw ConvertError(path + " is " + std::string(kind) + ", not a dictionary file");
}

// Maps an open() errno to the message a user sees; every branch throws, since refuseKind never
// returns, so no case falls through into the next.
[[noreturn]] void failOpen(const std::string& path, int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR: throw ConvertError(path + ": cannot be read (not found)");
        case EACCES:
        case EPERM: throw ConvertError(path + ": cannot be read (not permitted)");
        case ENXIO:
        case ENODEV: refuseKind(path, "a device or socket");  // opened without blocking, no driver or reader
        case EISDIR: refuseKind(path, "a folder");
        default: throw ConvertError(path + ": cannot be opened (" + std::strerror(error) + ")");
    }
}

}  // namespace

// stat follows links, so a dangling link counts as nothing there.
bool somethingAt(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0;
}

DictionaryFile::DictionaryFile(const std::string& path) : path_(path) {
    // O_NONBLOCK: opening a fifo must not wait for a writer.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd_ < 0) failOpen(path, errno);
    struct stat st{};
    if (::fstat(fd_, &st) != 0) {
        const int error = errno;
        ::close(fd_);
        throw ConvertError(path + ": cannot be read (" + std::strerror(error) + ")");
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd_);
        refuseKind(path, nonRegularFileKind(st.st_mode));
    }
    size_ = static_cast<std::uint64_t>(st.st_size);
}

DictionaryFile::~DictionaryFile() { ::close(fd_); }

// Clamps the request to the size seen at open: offset 90 and size 20 in a 100-byte file read 10
// bytes. An offset at or past the end returns empty without a system call.
std::string DictionaryFile::readAt(std::uint64_t offset, std::size_t size) const {
    if (offset >= size_) return {};
    std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(size, size_ - offset)), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::pread(fd_, bytes.data() + got, bytes.size() - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw ConvertError(path_ + ": cannot be read (" + std::strerror(errno) + ")");
        if (n == 0) break;  // the file shrank
        got += static_cast<std::size_t>(n);
    }
    // A file that shrank gives a shorter result rather than an error.
    bytes.resize(got);
    return bytes;
}

std::string DictionaryFile::readAll(std::uint64_t maxBytes) const {
    if (size_ > maxBytes)
        throw ConvertError(path_ + " is larger than " + megabytesText(maxBytes) +
                           ", the most Quorvane reads of this kind of dictionary file");
    return readAt(0, static_cast<std::size_t>(size_));
}

std::string readDictionaryFile(const std::string& path, std::uint64_t maxBytes) {
    return DictionaryFile(path).readAll(maxBytes);
}

// Rounds up to whole mebibytes: 1 byte gives "1 MB", 1048577 gives "2 MB", 0 gives "0 MB".
std::string megabytesText(std::uint64_t bytes) { return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB"; }

}  // namespace qv::convert
