/*
 * File system helpers for reading whole files under a size cap, for checking relative paths, and
 * for replacing files by staging bytes beside the target and renaming them over it. StagedFile
 * writes and syncs all bytes in its constructor; commit then renames the temporary over the
 * target. StreamedFile takes writes and rewinds until commit, using an unnamed O_TMPFILE file
 * where it can and otherwise a named temporary locked with flock. Both classes remove their
 * temporary unless commit succeeded. The two cleanup functions remove temporaries that were left
 * behind. errno values are mapped to the classic error numbers.
 */
#include "files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "error.h"
#include "text.h"

namespace qv {

namespace {

// A temporary's name is the target path, this mark and kRandomLength characters from
// kNameCharacters; isTemporaryFileName recognises exactly this shape.
constexpr std::string_view kTemporaryMark = ".qvtmp-";
constexpr std::size_t kRandomLength = 6;
constexpr std::string_view kNameCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Read failures map as follows: ENOENT gives 53, EACCES or EPERM gives 70, anything else gives 75.
[[noreturn]] void raiseForErrno(int e) {
    switch (e) {
        case ENOENT: raise(err::FileNotFound);
        case EACCES:
        case EPERM: raise(err::PermissionDenied);
        default: raise(err::PathFileAccess);
    }
}

// Examples: "/data/a.txt" gives "/data", "/a.txt" gives "/", and "a.txt" gives ".".
std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A write's failure, worded so that the user knows what to do about it.
[[noreturn]] void raiseForWriteErrno(int e, const std::string& path) {
    // Disk-full, permission and missing-folder errors name the file or its folder; every other
    // errno becomes the plain 75.
    switch (e) {
        case ENOSPC:
        case EDQUOT:
            raise(kDiskFull, u"Disk full: not enough space to write " + fromUtf8(path) + u".");
        case EACCES:
        case EPERM:
        case EROFS:
            raise(err::PermissionDenied,
                  u"Permission denied: the folder " + fromUtf8(folderOf(path)) + u" is not writable.");
        case ENOENT:
        case ENOTDIR: raise(err::PathNotFound, u"Path not found: " + fromUtf8(folderOf(path)));
        default: raise(err::PathFileAccess);
    }
}


// Rounds up to whole MiB: 1 byte and 1048576 bytes both give "1 MB", while 1048577 bytes gives "2
// MB".
std::string megabytes(std::size_t bytes) {
    return std::to_string((bytes + (std::size_t{1} << 20) - 1) >> 20) + " MB";
}

std::string randomSuffix() {
    unsigned char random[kRandomLength];
    // With GRND_NONBLOCK the call fails instead of waiting for the entropy pool; a short or failed
    // read uses the fallback.
    if (::getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
        // Without the random source the process id and a counter still vary
        // the name; O_EXCL makes a clash harmless.
        static unsigned counter = 0;
        // The seed comes from the process id and a counter that increases on every fallback call;
        // v is then stepped once for each of the six bytes.
        unsigned v = static_cast<unsigned>(::getpid()) * 2654435761u + ++counter * 40503u;
        for (auto& r : random) {
            r = static_cast<unsigned char>(v);
            v = v * 1103515245u + 12345u;
        }
    }
    std::string s;
    // Each byte picks one of the 62 name characters by its remainder.
    for (unsigned char r : random) s += kNameCharacters[r % kNameCharacters.size()];
    return s;
}

// True only for exactly six characters, all from the name set, which is the shape of a
// randomSuffix result.
bool isNameCharacters(std::string_view s) {
    return s.size() == kRandomLength && s.find_first_not_of(kNameCharacters) == std::string_view::npos;
}

// write may store fewer bytes than asked, so the loop continues from the offset reached, retrying
// after EINTR. For empty input it returns true without writing.
bool writeAll(int fd, std::string_view bytes, int& error) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// stat follows symbolic links, so a link to a regular file counts; a folder or a missing path
// gives false.
bool fileExists(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string readAllBytes(const std::string& path, std::size_t maxBytes) {
    // O_NONBLOCK: opening a fifo must not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0 && (errno == ENXIO || errno == ENODEV)) raiseNotRegularFile(path);  // a socket, a device without a driver
    if (fd < 0) raiseForErrno(errno);
    // fstat on the open descriptor inspects the very file that was opened, not whatever the path
    // names now.
    struct stat st{};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        raise(err::PathFileAccess);
    }
    // A folder is reported as File not found (53).
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        raise(err::FileNotFound);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        raiseNotRegularFile(path);
    }
    auto tooLarge = [&] {
        ::close(fd);
        raise(err::PathFileAccess, u"Path/File access error: " + fromUtf8(path) + u" is larger than " +
                                       fromUtf8(megabytes(maxBytes)) + u", the most this kind of file may hold.");
    };
    // The size stat reports is checked before any memory is reserved for it.
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) tooLarge();

    std::string data;
    // The buffer starts at the reported size; reading continues until read returns 0.
    data.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    for (;;) {
        // A full buffer grows by 64 KiB, but never past maxBytes + 1, so reading a single byte
        // over the limit is enough to detect it. Example: maxBytes 100 and a reported size of 0
        // give a 101-byte buffer; filling it triggers tooLarge.
        if (got == data.size()) {
            // The file grew, or its size is not known in advance (/proc).
            if (got > maxBytes) tooLarge();
            data.resize(std::min(data.size() + 65536, maxBytes + 1));
        }
        const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            ::close(fd);
            raiseForErrno(e);
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got > maxBytes) {
        raise(err::PathFileAccess, u"Path/File access error: " + fromUtf8(path) + u" is larger than " +
                                       fromUtf8(megabytes(maxBytes)) + u", the most this kind of file may hold.");
    }
    // If the file shrank after fstat, only the bytes actually read are kept.
    data.resize(got);
    return data;
}

// Refuses an empty path, one that starts with / or \, one with an embedded NUL, and any ".."
// component under either separator. Examples: "a/../b" is refused, while "a/..b" and "a//b" pass.
bool staysInsideFolder(std::string_view relativePath) {
    if (relativePath.empty() || relativePath.front() == '/' || relativePath.front() == '\\') return false;
    if (relativePath.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (start <= relativePath.size()) {
        std::size_t end = relativePath.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = relativePath.size();
        if (relativePath.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

// The folder must exist and be a directory, else error 76 is raised before any file is created.
StagedFile::StagedFile(const std::string& path, std::string_view bytes) : path_(path) {
    const std::string folder = folderOf(path);
    struct stat dst{};
    if (::stat(folder.c_str(), &dst) != 0 || !S_ISDIR(dst.st_mode)) raise(err::PathNotFound);

    int fd = -1;
    // EEXIST only means the random name is taken, so another is tried, up to 100 times; any other
    // error is thrown at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary_ = path + std::string(kTemporaryMark) + randomSuffix();
        // 0666 less the umask, as for any file the user's programs create.
        fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) raiseForWriteErrno(errno, path);
    }
    if (fd < 0) raise(err::PathFileAccess);

    // A replaced file keeps its own permissions.
    struct stat old{};
    // Only an existing regular target passes on its permission bits; otherwise the umask-derived
    // mode stays.
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);

    int error = 0;
    bool ok = writeAll(fd, bytes, error);
    // The bytes are synced before close, so they are on disk before commit's rename shows them
    // under the target path.
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        error = errno;
    }
    // A close error counts only when nothing failed earlier, so the first error is the one
    // reported.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    // A throwing constructor means the destructor never runs, so the temporary must be removed
    // here.
    if (!ok) {
        ::unlink(temporary_.c_str());
        raiseForWriteErrno(error, path);
    }
}

StagedFile::~StagedFile() {
    // A StagedFile that is dropped without a successful commit leaves no temporary behind.
    if (!committed_) ::unlink(temporary_.c_str());
}

void StagedFile::commit() {
    // Calling commit a second time does nothing.
    if (committed_) return;
    // ENOENT would read as "Path not found" for a folder that exists, so it is reported as EIO,
    // which maps to error 75.
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
        const int e = errno;
        ::unlink(temporary_.c_str());
        committed_ = true;  // nothing left to remove
        raiseForWriteErrno(e == ENOENT ? EIO : e, path_);
    }
    committed_ = true;
}

// Staging::Unnamed creates a nameless file in the folder that gets a name only at commit, through
// linkInPlace; before that there is no name to clean up.
StreamedFile::StreamedFile(const std::string& path, Staging staging) : path_(path) {
    const std::string folder = folderOf(path);
    struct stat dst{};
    if (::stat(folder.c_str(), &dst) != 0 || !S_ISDIR(dst.st_mode)) raise(err::PathNotFound);

    // An unnamed file gets its name through /proc/self/fd; without /proc
    // (a bare container) it could never be named.
    if (staging == Staging::Unnamed && ::access("/proc/self/fd", X_OK) == 0) {
        // 0666 less the umask, as for any file the user's programs create.
        fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        // File systems without unnamed files, and kernels that do not know
        // the flag, refuse with one of these.
        if (fd_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) raiseForWriteErrno(errno, path);
    }
    // This runs when the unnamed path was not tried or was refused, because fd_ is still -1.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = path + std::string(kTemporaryMark) + randomSuffix();
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) raiseForWriteErrno(errno, path);
        // Held until the file is committed or dropped: the mark of a live writer.
        if (fd_ >= 0) ::flock(fd_, LOCK_EX | LOCK_NB);
    }
    // All 100 random names were taken.
    if (fd_ < 0) raise(err::PathFileAccess);

    // A replaced file keeps its own permissions.
    struct stat old{};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd_, old.st_mode & 07777);
}

// For an unnamed file temporary_ is empty, and closing the descriptor discards the file.
StreamedFile::~StreamedFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
}

// Setting committed_ and fd_ stops the destructor from unlinking or closing a second time; the
// call always ends in a throw.
void StreamedFile::fail(int error) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
    committed_ = true;  // nothing left to remove
    raiseForWriteErrno(error, path_);
}

void StreamedFile::write(std::string_view bytes) {
    // After commit or fail, any further writes raise error 75.
    if (committed_ || fd_ < 0) raise(err::PathFileAccess);
    int error = 0;
    if (!writeAll(fd_, bytes, error)) fail(error);
}

void StreamedFile::rewind() {
    if (committed_ || fd_ < 0) raise(err::PathFileAccess);
    // Truncating alone would leave the offset at the old end, so the offset is also moved back to
    // byte 0.
    if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) fail(errno);
}

void StreamedFile::linkInPlace() {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    // Gives the unnamed file a name.
    auto linkAs = [&](const std::string& name) {
        // linkat through the /proc/self/fd path with AT_SYMLINK_FOLLOW gives the open nameless
        // file a name; it never overwrites an existing name.
        return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
    };
    struct stat st{};
    // Only when nothing is at the path does the file take the path's name directly.
    if (::lstat(path_.c_str(), &st) != 0 && errno == ENOENT) {
        const int e = linkAs(path_);
        if (e == 0) return;
        if (e != EEXIST) fail(e);  // else someone else's file appeared: replace it as below
    }
    // Over an existing file: a name of our own first, then one rename, so
    // the old file stays whole until the new one takes its place.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temporary = path_ + std::string(kTemporaryMark) + randomSuffix();
        const int e = linkAs(temporary);
        if (e == EEXIST) continue;
        if (e != 0) fail(e);
        if (::rename(temporary.c_str(), path_.c_str()) != 0) {
            const int renameError = errno;
            ::unlink(temporary.c_str());
            fail(renameError == ENOENT ? EIO : renameError);
        }
        return;
    }
    // All 100 random names were taken.
    fail(EEXIST);
}

void StreamedFile::commit() {
    if (committed_) return;
    if (fd_ < 0) raise(err::PathFileAccess);
    // The data is synced before it gets its final name.
    if (::fsync(fd_) != 0) fail(errno);
    if (temporary_.empty()) {
        linkInPlace();
    } else if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
        const int e = errno;
        fail(e == ENOENT ? EIO : e);
    }
    committed_ = true;
    ::close(fd_);  // the bytes are on disk already (fsync)
    fd_ = -1;
}

// If the constructor throws it removes the temporary itself; if commit throws, it has already
// removed it.
void writeFileAtomic(const std::string& path, const std::string& bytes) { StagedFile(path, bytes).commit(); }

bool isTemporaryFileName(std::string_view name) {
    const std::size_t mark = name.rfind(kTemporaryMark);
    // A mark at position 0 has no target name before it. Example: "notes.txt.qvtmp-Ab3xY9" is
    // accepted, but ".qvtmp-Ab3xY9" is not.
    return mark != std::string_view::npos && mark > 0 && isNameCharacters(name.substr(mark + kTemporaryMark.size()));
}

// Returns the names it removed; a folder that cannot be opened gives an empty list.
std::vector<std::string> removeInterruptedWrites(const std::string& folder, const std::vector<std::string>& knownNames) {
    std::vector<std::string> removed;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return removed;
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    // All names are collected before any removal, so unlinking never disturbs the readdir scan.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
    ::closedir(dir);

    for (const std::string& name : names) {
        bool leftover = isTemporaryFileName(name);
        // Earlier versions wrote "name.XXXXXX"; only such a name beside the
        // file it stood for (or a known file) is taken for one.
        const std::size_t dot = name.rfind('.');
        // Example: "glossary.txt.a1B2c3" counts as a leftover when "glossary.txt" exists beside it
        // or is one of knownNames.
        if (!leftover && dot != std::string::npos && dot > 0 && isNameCharacters(std::string_view(name).substr(dot + 1))) {
            const std::string base = name.substr(0, dot);
            leftover = fileExists(prefix + base);
            for (const auto& known : knownNames) leftover = leftover || base == known;
        }
        if (!leftover) continue;
        struct stat st{};
        // lstat does not follow links, so only regular files are removed, never a symbolic link's
        // target.
        if (::lstat((prefix + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink((prefix + name).c_str()) == 0) removed.push_back(name);
        else std::fprintf(stderr, "quorvane: cannot remove the left-over temporary file %s%s\n", prefix.c_str(), name.c_str());
    }
    return removed;
}

std::string_view nonRegularFileKind(unsigned mode) {
    // A regular file gives an empty view; anything else gives a wording for messages.
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a pipe (fifo)";
    if (S_ISSOCK(mode)) return "a socket";
    return "something other than a file";
}

std::vector<std::string> removeStaleTemporaryFiles(const std::string& folder, long minimumAgeSeconds) {
    std::vector<std::string> removed;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return removed;
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir))
        if (isTemporaryFileName(entry->d_name)) names.emplace_back(entry->d_name);
    ::closedir(dir);

    const std::time_t now = std::time(nullptr);
    for (const std::string& name : names) {
        const std::string path = prefix + name;
        struct stat st{};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // Example: with a minimumAgeSeconds of 3600, files modified within the last hour are kept.
        if (now - st.st_mtime < minimumAgeSeconds) continue;
        // O_NOFOLLOW makes the open fail if a symbolic link replaced the file after lstat.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) continue;
        // A live writer holds its lock; a dead one's lock went with it.
        struct stat locked{};
        // The lock succeeds only when no open descriptor holds it; matching inode and device
        // confirm that the file opened is the one lstat examined.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &locked) == 0 && locked.st_ino == st.st_ino &&
            locked.st_dev == st.st_dev) {
            if (::unlink(path.c_str()) == 0) removed.push_back(name);
            else std::fprintf(stderr, "quorvane: cannot remove the left-over temporary file %s\n", path.c_str());
        }
        ::close(fd);
    }
    return removed;
}

void raiseNotRegularFile(const std::string& path) {
    // This function always throws error 75.
    raise(err::PathFileAccess, u"Path/File access error: " + fromUtf8(path) +
                                   u" is not a regular file (a device, pipe or socket), so it is not read.");
}

}  // namespace qv
