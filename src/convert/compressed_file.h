// Reading gzip and dictzip files with zlib. A dictzip file is a gzip file
// whose deflate stream was flushed at fixed chunk boundaries; the chunk table
// in its header's extra field lets a reader inflate only the chunks that hold
// a wanted range, which pays when only a few articles are read.
//
// Inflating never runs without bound: a few megabytes of zeros inflate to
// gigabytes, so every read stops at what the file itself declares (its chunk
// table, or what the caller knows from another file, such as the .ifo's
// idxfilesize), at what deflate can yield from the compressed size, and at
// kMaxInflatedBytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv::convert {

// The most text a compressed dictionary file may inflate to: as much as a
// plain one may hold (kMaxDictionaryFileBytes). Refusing a bomb means
// inflating this much (into a small buffer): a few seconds.
inline constexpr std::uint64_t kMaxInflatedBytes = std::uint64_t{1} << 30;  // 1 GiB
// deflate's highest ratio: one 258-byte match per two bits is about 1032:1.
inline constexpr std::uint64_t kMaxDeflateRatio = 1032;

// What the caller knows of a compressed file's text before inflating it.
struct InflateBounds {
    // The most bytes the text may hold (0: nothing declared); more is an
    // error saying that it is more than declaredBy declares.
    std::uint64_t declared = 0;
    std::string declaredBy;  // "the idxfilesize of s.ifo"
    // The bytes the caller will use: no more are kept. The rest of the
    // stream is still inflated (into a small buffer, within the bounds) to
    // check it, unless checkRest is false.
    std::uint64_t needed = UINT64_MAX;
    bool checkRest = true;
    // The most any file may inflate to (lowered by tests).
    std::uint64_t ceiling = kMaxInflatedBytes;
};

// The decompressed contents of a gzip (or dictzip) file given as bytes, or
// its first bounds.needed bytes. Raises ConvertError naming path for anything
// that is not a complete gzip stream, and for a stream that inflates to more
// than the bounds allow ("<path>: inflates to more than N MB, ..."); memory
// never holds more than the bytes kept.
std::string gunzip(const std::string& bytes, const std::string& path, const InflateBounds& bounds = {});

// Random access to the decompressed text of a dictzip file; a plain gzip
// file without a chunk table is decompressed whole on first use.
class DictzipFile {
public:
    // Reads and checks the header; raises ConvertError naming path. With
    // prefixOnly, bytes may be the file's beginning only (enough for the
    // header and the chunks that will be read); a chunk beyond it raises.
    DictzipFile(std::string bytes, std::string path, bool prefixOnly = false);

    bool hasChunkTable() const { return !chunkOffsets_.empty(); }
    // The text's length as the chunk table declares it (chunks × chunk length).
    std::uint64_t declaredSize() const;

    // size bytes of the decompressed text from offset; raises ConvertError
    // when the range lies beyond its end.
    std::string read(std::uint64_t offset, std::uint64_t size);

    // All of the decompressed text (one pass over the stream), bounded by
    // the chunk table besides bounds.
    std::string readAll(const InflateBounds& bounds = {}) const;

private:
    std::string inflateChunk(std::size_t index) const;

    std::string bytes_;
    std::string path_;
    std::size_t dataStart_ = 0;
    std::uint32_t chunkLength_ = 0;
    std::vector<std::uint64_t> chunkOffsets_;  // start of each chunk's compressed bytes, plus the end
    std::size_t cachedChunk_ = SIZE_MAX;
    std::string cached_;
    std::string whole_;  // for a file without a chunk table
    bool haveWhole_ = false;
};

// size bytes from offset of the text of the gzip or dictzip file at path,
// reading only its header and the chunks that hold them; a file without a
// chunk table is inflated from its start, but no further than reach bytes.
// Raises ConvertError naming the file when the range lies beyond the text,
// beyond reach, or the file is damaged.
std::string readCompressedRange(const std::string& path, std::uint64_t offset, std::uint64_t size,
                                std::uint64_t reach);

}  // namespace qv::convert
