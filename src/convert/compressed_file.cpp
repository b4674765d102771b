/*
 * Decompresses gzip and dictzip dictionary files within limits on how much one file may inflate
 * to. parseHeader reads the gzip header and, from an FEXTRA "RA" subfield, the dictzip chunk table
 * as file offsets. inflateStream drives zlib under an OutputLimit that keeps only the needed bytes
 * and throws once the output passes its ceiling. gunzip inflates a whole stream; DictzipFile reads
 * ranges by inflating single chunks and caching the last one; readCompressedRange reads a range
 * straight from disk.
 */
#include "convert/compressed_file.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

#include "convert/convert_error.h"
#include "convert/dictionary_file.h"

namespace qv::convert {

namespace {

// Little-endian, as gzip stores its numbers; the caller must keep at+1 (at+3 for le32) inside b.
unsigned le16(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8;
}

std::uint32_t le32(const std::string& b, std::size_t at) { return le16(b, at) | std::uint32_t{le16(b, at + 2)} << 16; }

[[noreturn]] void fail(const std::string& path, const std::string& what) { throw ConvertError(path + ": " + what); }

// "1234 bytes" below ten megabytes, else "12 MB".
std::string amountText(std::uint64_t bytes) {
    return bytes < (std::uint64_t{10} << 20) ? std::to_string(bytes) + " bytes" : megabytesText(bytes);
}

// A gzip header and, for dictzip, its chunk table.
struct GzipHeader {
    std::size_t dataStart = 0;
    std::uint32_t chunkLength = 0;
    std::vector<std::uint64_t> chunkOffsets;  // start of each chunk's compressed bytes, plus the end
};

// 18 bytes is the ten-byte header plus the eight-byte CRC and size trailer; byte 2 must be 8,
// deflate.
GzipHeader parseHeader(const std::string& b, const std::string& path) {
    if (b.size() < 18 || static_cast<unsigned char>(b[0]) != 0x1f || static_cast<unsigned char>(b[1]) != 0x8b ||
        b[2] != 8)
        fail(path, "not a gzip/dictzip file");
    GzipHeader h;
    const unsigned flags = static_cast<unsigned char>(b[3]);
    std::size_t at = 10;
    if (flags & 4) {  // FEXTRA: subfields, one of them "RA", the chunk table
        const std::size_t xlen = le16(b, at);
        at += 2;
        const std::size_t end = at + xlen;
        if (end > b.size()) fail(path, "truncated gzip header");
        while (at + 4 <= end) {
            const std::size_t len = le16(b, at + 2);
            if (at + 4 + len > end) fail(path, "damaged dictzip chunk table");
            // RA layout after the four-byte subfield head: version, chunk length, chunk count,
            // then one two-byte compressed size per chunk; the running sum turns sizes into
            // offsets, e.g. sizes 300, 280 give 0, 300, 580.
            if (b[at] == 'R' && b[at + 1] == 'A' && len >= 6) {
                h.chunkLength = le16(b, at + 6);
                const std::size_t count = le16(b, at + 8);
                if (len < 6 + 2 * count || h.chunkLength == 0) fail(path, "damaged dictzip chunk table");
                h.chunkOffsets.assign(count + 1, 0);
                for (std::size_t i = 0; i < count; ++i)
                    h.chunkOffsets[i + 1] = h.chunkOffsets[i] + le16(b, at + 10 + 2 * i);
            }
            at += 4 + len;
        }
        // Jumps to the declared end of the extra field even if the subfield walk stopped short of
        // it.
        at = end;
    }
    auto skipZeroTerminated = [&] {
        while (at < b.size() && b[at] != '\0') ++at;
        if (at >= b.size()) fail(path, "truncated gzip header");
        ++at;
    };
    if (flags & 8) skipZeroTerminated();   // FNAME
    if (flags & 16) skipZeroTerminated();  // FCOMMENT
    if (flags & 2) at += 2;                // FHCRC
    h.dataStart = at;
    // Chunk sizes count from the first compressed byte, so each offset is shifted to a file
    // position.
    for (auto& o : h.chunkOffsets) o += h.dataStart;
    return h;
}

// How far one inflating may go: more than most bytes is the error message
// tooMuch; only the first needed bytes are kept, and the rest of the stream
// is checked (within most) or, without checkRest, not read.
struct OutputLimit {
    std::uint64_t most = kMaxInflatedBytes;
    std::string tooMuch;
    std::uint64_t needed = UINT64_MAX;
    bool checkRest = true;
};

// Inflates input (raw deflate when raw, else gzip, members one after the
// other), reserving hint bytes first when known (0 = unknown).
std::string inflateStream(const char* data, std::size_t size, bool raw, const std::string& path,
                          const OutputLimit& limit, std::uint64_t hint) {
    z_stream zs{};
    // MAX_WBITS + 16 makes zlib expect and check a gzip wrapper; a negative window means raw
    // deflate, as dictzip chunks are.
    if (inflateInit2(&zs, raw ? -MAX_WBITS : MAX_WBITS + 16) != Z_OK) fail(path, "cannot start zlib");
    // Frees zlib's state on every exit, including the throws from fail and the limit checks.
    struct End {
        z_stream& zs;
        ~End() { inflateEnd(&zs); }
    } end{zs};
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    zs.avail_in = static_cast<uInt>(std::min<std::size_t>(size, UINT_MAX));
    // The kept text never grows past one byte more than allowed (which tells
    // a stream that is too long) or past what is needed.
    const std::uint64_t keep = std::min(limit.most + 1, limit.needed);
    std::string out;
    // First buffer: the hint when known, else four times the input plus 1 KiB, never above keep;
    // 1000 input bytes without a hint give 5024.
    out.resize(static_cast<std::size_t>(std::min<std::uint64_t>(keep, hint ? hint : size * 4 + 1024)));
    std::size_t produced = 0;       // kept in out
    std::uint64_t total = 0;        // inflated, kept or not
    std::string scratch;            // what is inflated past the kept bytes, to be checked and dropped
    bool stoppedEarly = false;
    int rc = Z_OK;
    for (;;) {
        char* target;
        std::size_t room;
        bool kept = true;
        // Three cases: room is left in out; out is full but below keep, so it doubles (at least 4
        // KiB, at most keep) and the loop retries; or keep is reached, where a stream past most
        // fails, a prefix-only read stops, and otherwise output goes to a 256 KiB scratch buffer
        // that is only counted.
        if (produced < out.size()) {
            target = out.data() + produced;
            room = out.size() - produced;
        } else if (produced < keep) {
            out.resize(static_cast<std::size_t>(std::min<std::uint64_t>(keep, std::max<std::size_t>(out.size() * 2, 4096))));
            continue;
        } else {
            // When keep is most + 1, reaching keep already means more than most bytes.
            if (total > limit.most) throw ConvertError(limit.tooMuch);
            if (!limit.checkRest) {
                stoppedEarly = true;
                break;
            }
            scratch.resize(256 * 1024);
            kept = false;
            target = scratch.data();
            room = scratch.size();
        }
        // zlib counts room in uInt, so each call gets at most UINT_MAX bytes and the loop calls
        // again.
        room = std::min<std::size_t>(room, UINT_MAX);
        zs.next_out = reinterpret_cast<Bytef*>(target);
        zs.avail_out = static_cast<uInt>(room);
        rc = inflate(&zs, Z_NO_FLUSH);
        const std::size_t made = room - zs.avail_out;
        if (kept) produced += made;
        total += made;
        if (rc == Z_STREAM_END) {
            // Concatenated gzip members continue the text.
            if (!raw && zs.avail_in > 0) {
                // inflateReset starts the next member on the remaining input, and its text is
                // appended after the kept bytes.
                inflateReset(&zs);
                continue;
            }
            break;
        }
        if (rc == Z_BUF_ERROR && zs.avail_in == 0) break;  // input ends (a flushed dictzip chunk)
        if (rc != Z_OK) fail(path, std::string("damaged compressed data (") + (zs.msg ? zs.msg : "zlib error") + ")");
    }
    if (total > limit.most) throw ConvertError(limit.tooMuch);
    // A gzip stream must end in Z_STREAM_END unless reading stopped at the needed prefix; raw
    // chunks may end with their input.
    if (!raw && rc != Z_STREAM_END && !stoppedEarly) fail(path, "compressed data ends early (truncated file)");
    out.resize(std::min<std::uint64_t>(produced, limit.needed));
    return out;
}

// The limit of a whole gzip stream of compressedSize bytes: the least of the
// ceiling, what deflate can yield, the chunk table and the caller's declaration.
OutputLimit streamLimit(const std::string& path, std::uint64_t compressedSize, const GzipHeader& header,
                        const InflateBounds& bounds) {
    OutputLimit limit;
    limit.needed = bounds.needed;
    limit.checkRest = bounds.checkRest;
    limit.most = bounds.ceiling;
    std::string reason = "the most Quorvane unpacks of one dictionary file";
    // Each tighter bound replaces both the limit and the reason, so the message names the bound
    // that applies.
    const std::uint64_t ratioBound = compressedSize * kMaxDeflateRatio;
    if (ratioBound < limit.most) {
        limit.most = ratioBound;
        reason = "more than deflate can make of its " + std::to_string(compressedSize) +
                 " bytes (a damaged file or a decompression bomb)";
    }
    if (!header.chunkOffsets.empty()) {
        const std::uint64_t count = header.chunkOffsets.size() - 1;
        // A dictzip header promises at most count * chunkLength bytes.
        if (count * header.chunkLength < limit.most) {
            limit.most = count * header.chunkLength;
            reason = "more than its dictzip header declares (" + std::to_string(count) + " chunks of " +
                     std::to_string(header.chunkLength) + " bytes)";
        }
    }
    // A declared size of 0 counts as no declaration.
    if (bounds.declared && bounds.declared < limit.most) {
        limit.most = bounds.declared;
        reason = "more than " + bounds.declaredBy + " declares";
    }
    limit.tooMuch = path + ": inflates to more than " + amountText(limit.most) + ", " + reason;
    return limit;
}

std::string inflateChunkBytes(const std::string& compressed, const std::string& path, std::size_t index,
                              std::uint32_t chunkLength) {
    OutputLimit limit;
    // A chunk inflates to at most chunkLength bytes, and the same number sizes its buffer in one
    // step.
    limit.most = chunkLength;
    limit.tooMuch = path + ": chunk " + std::to_string(index + 1) + " inflates to more than the " +
                    std::to_string(chunkLength) + " bytes its dictzip header declares";
    return inflateStream(compressed.data(), compressed.size(), true, path, limit, chunkLength);
}

}  // namespace

std::string gunzip(const std::string& bytes, const std::string& path, const InflateBounds& bounds) {
    const GzipHeader header = parseHeader(bytes, path);
    const OutputLimit limit = streamLimit(path, bytes.size(), header, bounds);
    // The trailer's ISIZE (the length modulo 4 GiB) is only a hint: it sizes
    // the first buffer, never beyond the limit.
    const std::uint64_t hint = std::min<std::uint64_t>(le32(bytes, bytes.size() - 4), std::min(limit.most, limit.needed));
    return inflateStream(bytes.data(), bytes.size(), false, path, limit, hint);
}

DictzipFile::DictzipFile(std::string bytes, std::string path, bool prefixOnly)
    : bytes_(std::move(bytes)), path_(std::move(path)) {
    GzipHeader header = parseHeader(bytes_, path_);
    dataStart_ = header.dataStart;
    chunkLength_ = header.chunkLength;
    chunkOffsets_ = std::move(header.chunkOffsets);
    // With prefixOnly the bytes may be only the start of the file, so a table reaching past them
    // is accepted and checked chunk by chunk in inflateChunk.
    if (!chunkOffsets_.empty() && !prefixOnly && chunkOffsets_.back() > bytes_.size())
        fail(path_, "chunk table runs past the end of the file (truncated file)");
}

// The text size the chunk table promises, count times chunkLength; 0 without a table.
std::uint64_t DictzipFile::declaredSize() const {
    return chunkOffsets_.empty() ? 0 : (chunkOffsets_.size() - 1) * std::uint64_t{chunkLength_};
}

std::string DictzipFile::inflateChunk(std::size_t index) const {
    if (chunkOffsets_[index + 1] > bytes_.size()) fail(path_, "chunk beyond the end of the file (truncated file)");
    return inflateChunkBytes(bytes_.substr(chunkOffsets_[index], chunkOffsets_[index + 1] - chunkOffsets_[index]),
                             path_, index, chunkLength_);
}

// Without a chunk table the whole stream is inflated once and kept in whole_. With one, each chunk
// the range touches is inflated, and the latest stays in cached_. With chunkLength 58315, offset
// 100000 and size 30000, it takes the last 16630 bytes of chunk 1 (from 41685), then the first
// 13370 of chunk 2.
std::string DictzipFile::read(std::uint64_t offset, std::uint64_t size) {
    if (!hasChunkTable()) {
        if (!haveWhole_) {
            whole_ = readAll();
            haveWhole_ = true;
        }
        // Written as size > whole_.size() - offset so that offset + size cannot overflow.
        if (offset > whole_.size() || size > whole_.size() - offset) fail(path_, "article beyond the end of the text");
        return whole_.substr(offset, size);
    }
    if (offset > declaredSize() || size > declaredSize() - offset) fail(path_, "article beyond the end of the text");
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
        // The last chunk may be shorter than chunkLength, so an offset past its real text fails
        // here.
        if (within >= cached_.size()) fail(path_, "article beyond the end of the text");
        const std::uint64_t take = std::min<std::uint64_t>(end - pos, cached_.size() - within);
        out.append(cached_, within, take);
        pos += take;
    }
    return out;
}

std::string DictzipFile::readAll(const InflateBounds& bounds) const { return gunzip(bytes_, path_, bounds); }

std::string readCompressedRange(const std::string& path, std::uint64_t offset, std::uint64_t size,
                                std::uint64_t reach) {
    const DictionaryFile file(path);
    // The header: ten bytes, an extra field of at most 64 KiB, and names.
    const GzipHeader header = parseHeader(file.readAt(0, 128 * 1024), path);
    auto beyond = [&](std::uint64_t textSize) {
        fail(path, "the range at byte " + std::to_string(offset) + " lies beyond the end of the text (" +
                       std::to_string(textSize) + " bytes)");
    };
    // Without a chunk table only the first reach bytes of text can be reached; the file's first
    // reach + reach/64 + 128 KiB bytes are inflated up to offset + size.
    if (header.chunkOffsets.empty()) {
        if (offset > reach || size > reach - offset)
            fail(path, "the range at byte " + std::to_string(offset) + " lies beyond the first " + amountText(reach) +
                           ", as far as a gzip file without a dictzip chunk table is unpacked here");
        // Stored deflate blocks add five bytes to every 64 KiB.
        const std::string compressed = file.readAt(0, static_cast<std::size_t>(reach + reach / 64 + 128 * 1024));
        InflateBounds bounds;
        bounds.needed = offset + size;
        bounds.checkRest = false;  // only the beginning was read
        const std::string text = gunzip(compressed, path, bounds);
        if (text.size() < offset + size) beyond(text.size());
        return text.substr(static_cast<std::size_t>(offset));
    }
    const std::uint64_t declared = (header.chunkOffsets.size() - 1) * std::uint64_t{header.chunkLength};
    if (offset > declared || size > declared - offset) beyond(declared);
    std::string out;
    std::uint64_t compressedRead = 0;
    // Each chunk is read and inflated on its own; reach caps the total compressed bytes read for
    // the range, not the size of the text.
    for (std::uint64_t pos = offset; pos < offset + size;) {
        const std::size_t chunk = static_cast<std::size_t>(pos / header.chunkLength);
        const std::uint64_t start = header.chunkOffsets[chunk], length = header.chunkOffsets[chunk + 1] - start;
        compressedRead += length;
        if (compressedRead > reach)
            fail(path, "the range at byte " + std::to_string(offset) + " spans more than " + amountText(reach) +
                           " of compressed chunks");
        const std::string compressed = file.readAt(start, static_cast<std::size_t>(length));
        // Fewer bytes than the table gives mean the file ends inside this chunk.
        if (compressed.size() < length) fail(path, "chunk beyond the end of the file (truncated file)");
        const std::string text = inflateChunkBytes(compressed, path, chunk, header.chunkLength);
        const std::uint64_t within = pos - std::uint64_t{chunk} * header.chunkLength;
        if (within >= text.size()) beyond(std::uint64_t{chunk} * header.chunkLength + text.size());
        const std::uint64_t take = std::min<std::uint64_t>(offset + size - pos, text.size() - within);
        out.append(text, static_cast<std::size_t>(within), static_cast<std::size_t>(take));
        pos += take;
    }
    return out;
}

}  // namespace qv::convert
