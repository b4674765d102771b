#include "main/glossary/glossary_file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "common/error.h"
#include "common/files.h"
#include "common/text.h"

namespace qv {

namespace {

constexpr std::size_t kBlock = std::size_t(1) << 18;

[[noreturn]] void raiseForErrno(int e) {
    switch (e) {
        case ENOENT: raise(err::FileNotFound);
        case EACCES:
        case EPERM: raise(err::PermissionDenied);
        default: raise(err::PathFileAccess);
    }
}

}  // namespace

GlossaryFileReader::GlossaryFileReader(const std::string& path) : path_(path) {
    // Non-blocking, so that opening a FIFO put in the file's place returns at
    // once and is refused below instead of waiting for a writer.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) raiseForErrno(errno);
    struct stat st{};
    if (::fstat(fd_, &st) != 0) {
        const int e = errno;
        close();
        raiseForErrno(e);
    }
    if (!S_ISREG(st.st_mode)) {
        close();
        if (S_ISDIR(st.st_mode)) raise(err::FileNotFound);
        raiseNotRegularFile(path);
    }
    if (static_cast<std::size_t>(st.st_size) > kMaxGlossaryFileBytes) {
        close();
        raise(err::PathFileAccess, u"The glossary file " + fromUtf8(path) + u" is larger than 1 GiB.");
    }
    statSize_ = static_cast<std::size_t>(st.st_size);
    head_.resize(std::min(std::max<std::size_t>(statSize_, 1), kBlock));
    head_.resize(readSome(head_.data(), head_.size()));
    if (head_.empty()) {
        close();
        raise(err::InputPastEnd);
    }
}

GlossaryFileReader::~GlossaryFileReader() { close(); }

void GlossaryFileReader::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::size_t GlossaryFileReader::readSome(char* into, std::size_t room) {
    for (;;) {
        const ssize_t n = ::read(fd_, into, room);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno == EINTR) continue;
        const int e = errno;
        close();
        raiseForErrno(e);
    }
}

std::unique_ptr<CipherText> GlossaryFileReader::readWidened(const CodePage& codePage, const NewText& newText) {
    // The buffer is sized by the file's size; a file that changes while it is
    // read is taken as read, as a whole read would take it.
    std::size_t size = std::max(statSize_, head_.size());
    std::unique_ptr<CipherText> text = newText(size);
    codePage.widenInto(head_, text->data());
    std::size_t got = head_.size();
    head_ = std::string();
    std::vector<char> block(kBlock);
    std::string beyond;  // bytes past the expected size
    for (;;) {
        const std::size_t n = readSome(block.data(), block.size());
        if (n == 0) break;
        const std::size_t fits = std::min(n, size - std::min(got, size));
        codePage.widenInto(std::string_view(block.data(), fits), text->data() + got);
        got += fits;
        beyond.append(block.data() + fits, n - fits);
        if (got + beyond.size() > kMaxGlossaryFileBytes) {
            close();
            raise(err::PathFileAccess, u"The glossary file " + fromUtf8(path_) + u" is larger than 1 GiB.");
        }
    }
    close();
    if (got == size && beyond.empty()) return text;
    // The file shrank or grew while it was read.
    std::unique_ptr<CipherText> resized = newText(got + beyond.size());
    std::copy_n(text->data(), got, resized->data());
    text.reset();
    codePage.widenInto(beyond, resized->data() + got);
    return resized;
}

}  // namespace qv
