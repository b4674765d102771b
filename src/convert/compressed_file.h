// Reading gzip and dictzip files with zlib. A dictzip file is a gzip file
// whose deflate stream was flushed at fixed chunk boundaries; the chunk table
// in its header's extra field lets a reader inflate only the chunks that hold
// a wanted range, which pays when only a few articles are read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv::convert {

// The whole decompressed contents of a gzip (or dictzip) file given as bytes.
// Raises ConvertError naming path for anything that is not a complete gzip stream.
std::string gunzip(const std::string& bytes, const std::string& path);

// Random access to the decompressed text of a dictzip file; a plain gzip
// file without a chunk table is decompressed whole on first use.
class DictzipFile {
public:
    // Reads and checks the header; raises ConvertError naming path. With
    // prefixOnly, bytes may be the file's beginning only (enough for the
    // header and the chunks that will be read); a chunk beyond it raises.
    DictzipFile(std::string bytes, std::string path, bool prefixOnly = false);

    bool hasChunkTable() const { return !chunkOffsets_.empty(); }

    // size bytes of the decompressed text from offset; raises ConvertError
    // when the range lies beyond its end.
    std::string read(std::uint64_t offset, std::uint64_t size);

    // All of the decompressed text (one pass over the stream).
    std::string readAll() const;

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

}  // namespace qv::convert
