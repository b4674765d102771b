// Whole-file reads with limits, safe whole-file writes, and the clean-up of
// what interrupted writes leave behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The most bytes a read takes of each kind of file. Files beyond the limit
// are refused: they are not what Quorvane wrote, and reading them whole
// would only exhaust memory.
namespace limits {
inline constexpr std::size_t kGlossaryFile = std::size_t{1} << 30;        // 1 GiB
inline constexpr std::size_t kMapFile = std::size_t{4} << 20;             // 4 MiB
inline constexpr std::size_t kSettingsFile = std::size_t{4} << 20;        // Config.ini, 4 MiB
inline constexpr std::size_t kLanguagePack = std::size_t{8} << 20;        // .lpk, 8 MiB
inline constexpr std::size_t kRegistrationFile = std::size_t{1} << 20;    // components.conf, 1 MiB
inline constexpr std::size_t kPageImage = std::size_t{16} << 20;          // a picture in a page, 16 MiB
}  // namespace limits

// Error number of a write that found no space left ("Disk full").
inline constexpr std::int32_t kDiskFull = 61;

// All bytes of the regular file at path, at most maxBytes of them. The file
// is opened without blocking and checked with fstat before anything is read,
// so a fifo, device or socket never stalls or floods the reader. Raises
// qv::Error: 53 "File not found" when nothing (or a folder) is there; 70
// "Permission denied" or 75 "Path/File access error" when it cannot be read;
// 75 with a description naming the file when it is not a regular file or is
// larger than maxBytes.
std::string readAllBytes(const std::string& path, std::size_t maxBytes = limits::kGlossaryFile);

// Raises 75 naming path as a device, pipe or socket that is not read.
[[noreturn]] void raiseNotRegularFile(const std::string& path);

// What a stat mode names when it is not a regular file, for messages: "a
// folder", "a device", "a pipe (fifo)", "a socket"; "" for a regular file.
std::string_view nonRegularFileKind(unsigned mode);

// True when a regular file exists at path.
bool fileExists(const std::string& path);

// True when relativePath names something inside the folder it is relative to:
// not empty, not absolute, no NUL byte and no ".." component ("/" and "\"
// both separate components).
bool staysInsideFolder(std::string_view relativePath);

// A file written beside its final place and put there by one rename: until
// commit() the old file (if any) stays whole, and a kill leaves at most a
// temporary file that removeInterruptedWrites() recognises. A new file gets
// the permissions the user's umask allows; a replaced file keeps its own.
// The destructor removes the temporary file unless it was committed.
class StagedFile {
public:
    // Writes bytes to the temporary file and flushes them to disk. Raises
    // qv::Error, leaving nothing behind: 76 "Path not found" when the folder
    // is missing, 61 "Disk full" (naming the file) when there is no space, 70
    // "Permission denied" (naming the folder) when it cannot be written, 75
    // otherwise.
    StagedFile(const std::string& path, std::string_view bytes);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Moves the temporary file to its final place. Raises like the constructor.
    void commit();

    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string temporary_;
    bool committed_ = false;
};

// A file written piece by piece and put in its place whole by commit(). Its
// bytes go to a file without a name in the target's folder (O_TMPFILE), so an
// error, a cancel or a kill before commit() leaves nothing at all. Where the
// file system has no such files, a named temporary file as StagedFile's is
// used instead, locked while it is written so that removeStaleTemporaryFiles()
// can tell it from the leftover of a writer that died. Permissions as for a
// StagedFile.
class StreamedFile {
public:
    enum class Staging { Unnamed, Named };  // Named: the fallback, chosen by tests

    // Raises like StagedFile.
    explicit StreamedFile(const std::string& path, Staging staging = Staging::Unnamed);
    ~StreamedFile();
    StreamedFile(const StreamedFile&) = delete;
    StreamedFile& operator=(const StreamedFile&) = delete;

    // Appends bytes. Raises like StagedFile; the file is then dropped.
    void write(std::string_view bytes);
    // Drops what was written so far, to write the file again from its start.
    void rewind();
    // Flushes the file to disk and moves it to its final place.
    void commit();

    bool unnamed() const { return temporary_.empty(); }

private:
    [[noreturn]] void fail(int error);
    void linkInPlace();

    std::string path_;
    std::string temporary_;  // the named fallback's file
    int fd_ = -1;
    bool committed_ = false;
};

// Writes bytes to path through a StagedFile, so a crash or a full disk never
// leaves a half-written file. Raises like StagedFile, leaving the old file
// as it was.
void writeFileAtomic(const std::string& path, const std::string& bytes);

// True when a file name is one that a StagedFile uses for its temporary file.
bool isTemporaryFileName(std::string_view name);

// Removes, from folder, the temporary files of writes that were interrupted
// (a kill, a power cut): the StagedFile names, and the "name.XXXXXX" files of
// earlier versions when "name" is a file of the folder or one of knownNames.
// Returns the names removed. Never raises; a folder that cannot be listed
// gives nothing.
std::vector<std::string> removeInterruptedWrites(const std::string& folder,
                                                 const std::vector<std::string>& knownNames = {});

// Removes, from folder, StagedFile and StreamedFile temporary files that no
// writer holds any more: no process has them locked and they have not changed
// for minimumAgeSeconds (a writer of an earlier version did not lock its
// file, but kept writing to it). For a folder that other programs share,
// where removeInterruptedWrites() would be too bold. Returns the names
// removed; never raises.
std::vector<std::string> removeStaleTemporaryFiles(const std::string& folder, long minimumAgeSeconds = 60);

}  // namespace qv
