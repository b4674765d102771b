#include "convert/compressed_file.h"

#include <zlib.h>

#include "convert/convert_error.h"

namespace qv::convert {

namespace {

unsigned le16(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8;
}

[[noreturn]] void fail(const std::string& path, const std::string& what) { throw ConvertError(path + ": " + what); }

// Inflates input (raw deflate when raw, else gzip) into out, expecting
// expected bytes when known (0 = unknown).
void inflateInto(const char* data, std::size_t size, bool raw, std::string& out, const std::string& path,
                 std::size_t expected) {
    z_stream zs{};
    if (inflateInit2(&zs, raw ? -MAX_WBITS : MAX_WBITS + 16) != Z_OK) fail(path, "cannot start zlib");
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    zs.avail_in = static_cast<uInt>(size);
    out.resize(expected ? expected : size * 4 + 1024);
    std::size_t produced = 0;
    int rc = Z_OK;
    for (;;) {
        if (produced == out.size()) out.resize(out.size() * 2);
        zs.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        zs.avail_out = static_cast<uInt>(out.size() - produced);
        rc = inflate(&zs, Z_NO_FLUSH);
        produced = out.size() - zs.avail_out;
        if (rc == Z_STREAM_END) {
            // Concatenated gzip members continue the text.
            if (!raw && zs.avail_in > 0) {
                inflateReset(&zs);
                continue;
            }
            break;
        }
        if (rc == Z_BUF_ERROR && zs.avail_in == 0) break;  // input ends (a flushed dictzip chunk)
        if (rc != Z_OK) {
            inflateEnd(&zs);
            fail(path, std::string("damaged compressed data (") + (zs.msg ? zs.msg : "zlib error") + ")");
        }
    }
    inflateEnd(&zs);
    if (!raw && rc != Z_STREAM_END) fail(path, "compressed data ends early (truncated file)");
    out.resize(produced);
}

}  // namespace

std::string gunzip(const std::string& bytes, const std::string& path) {
    if (bytes.size() < 18 || static_cast<unsigned char>(bytes[0]) != 0x1f ||
        static_cast<unsigned char>(bytes[1]) != 0x8b)
        fail(path, "not a gzip file");
    std::string out;
    inflateInto(bytes.data(), bytes.size(), false, out, path, 0);
    return out;
}

DictzipFile::DictzipFile(std::string bytes, std::string path, bool prefixOnly)
    : bytes_(std::move(bytes)), path_(std::move(path)) {
    const std::string& b = bytes_;
    if (b.size() < 18 || static_cast<unsigned char>(b[0]) != 0x1f || static_cast<unsigned char>(b[1]) != 0x8b ||
        b[2] != 8)
        fail(path_, "not a gzip/dictzip file");
    const unsigned flags = static_cast<unsigned char>(b[3]);
    std::size_t at = 10;
    if (flags & 4) {  // FEXTRA: subfields, one of them "RA", the chunk table
        const std::size_t xlen = le16(b, at);
        at += 2;
        const std::size_t end = at + xlen;
        if (end > b.size()) fail(path_, "truncated gzip header");
        while (at + 4 <= end) {
            const std::size_t len = le16(b, at + 2);
            if (at + 4 + len > end) fail(path_, "damaged dictzip chunk table");
            if (b[at] == 'R' && b[at + 1] == 'A' && len >= 6) {
                chunkLength_ = le16(b, at + 6);
                const std::size_t count = le16(b, at + 8);
                if (len < 6 + 2 * count || chunkLength_ == 0) fail(path_, "damaged dictzip chunk table");
                chunkOffsets_.resize(count + 1);
                for (std::size_t i = 0; i < count; ++i) chunkOffsets_[i + 1] = chunkOffsets_[i] + le16(b, at + 10 + 2 * i);
            }
            at += 4 + len;
        }
        at = end;
    }
    auto skipZeroTerminated = [&] {
        while (at < b.size() && b[at] != '\0') ++at;
        if (at >= b.size()) fail(path_, "truncated gzip header");
        ++at;
    };
    if (flags & 8) skipZeroTerminated();   // FNAME
    if (flags & 16) skipZeroTerminated();  // FCOMMENT
    if (flags & 2) at += 2;                // FHCRC
    dataStart_ = at;
    if (!chunkOffsets_.empty()) {
        for (auto& o : chunkOffsets_) o += dataStart_;
        if (!prefixOnly && chunkOffsets_.back() > b.size())
            fail(path_, "chunk table runs past the end of the file (truncated file)");
    }
}

std::string DictzipFile::inflateChunk(std::size_t index) const {
    if (chunkOffsets_[index + 1] > bytes_.size()) fail(path_, "chunk beyond the end of the file (truncated file)");
    std::string out;
    inflateInto(bytes_.data() + chunkOffsets_[index], chunkOffsets_[index + 1] - chunkOffsets_[index], true, out, path_,
                chunkLength_);
    return out;
}

std::string DictzipFile::read(std::uint64_t offset, std::uint64_t size) {
    if (!hasChunkTable()) {
        if (!haveWhole_) {
            whole_ = readAll();
            haveWhole_ = true;
        }
        if (offset > whole_.size() || size > whole_.size() - offset) fail(path_, "article beyond the end of the text");
        return whole_.substr(offset, size);
    }
    std::string out;
    std::uint64_t pos = offset;
    const std::uint64_t end = offset + size;
    while (pos < end) {
        const std::size_t chunk = static_cast<std::size_t>(pos / chunkLength_);
        if (chunk + 1 >= chunkOffsets_.size()) fail(path_, "article beyond the end of the text");
        if (chunk != cachedChunk_) {
            cached_ = inflateChunk(chunk);
            cachedChunk_ = chunk;
        }
        const std::uint64_t within = pos - static_cast<std::uint64_t>(chunk) * chunkLength_;
        if (within >= cached_.size()) fail(path_, "article beyond the end of the text");
        const std::uint64_t take = std::min<std::uint64_t>(end - pos, cached_.size() - within);
        out.append(cached_, within, take);
        pos += take;
    }
    return out;
}

std::string DictzipFile::readAll() const { return gunzip(bytes_, path_); }

}  // namespace qv::convert
