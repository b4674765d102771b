#include "convert/glossary_cipher.h"

#include <algorithm>

#include "cipher/builtin_key.h"
#include "cipher/rc4.h"
#include "cipher/service.h"
#include "common/text.h"

namespace qv::convert {

GlossaryEncoder::GlossaryEncoder(bool utf16, const CodePage& codePage, ByteSink sink, std::size_t blockBytes)
    : utf16_(utf16), codePage_(codePage), sink_(std::move(sink)), blockBytes_(blockBytes ? blockBytes : 1) {
    const auto key = kestrune::rc4KeyFor(fromAscii(kestrune::kBuiltInKeyText), codePage);
    rc4_ = std::make_unique<kestrune::Rc4>(std::string_view(reinterpret_cast<const char*>(key.data()), key.size()));
    pending_.reserve(blockBytes_ + 2);
    if (utf16_) pending_ += "\xFF\xFE";  // the mark is enciphered with the text
}

GlossaryEncoder::~GlossaryEncoder() = default;

void GlossaryEncoder::add(std::u16string_view text) {
    while (!text.empty()) {
        // Whole blocks go out as soon as they are full; a piece larger than a
        // block is encoded a block at a time.
        if (pending_.size() >= blockBytes_) flush();
        const std::size_t room = blockBytes_ - pending_.size();
        const std::u16string_view part = text.substr(0, utf16_ ? (room + 1) / 2 : room);
        const std::size_t at = pending_.size();
        if (utf16_) {
            pending_.resize(at + 2 * part.size());
            char* out = pending_.data() + at;
            for (char16_t c : part) {
                *out++ = static_cast<char>(c & 0xFF);
                *out++ = static_cast<char>(c >> 8);
            }
        } else {
            pending_.resize(at + part.size());
            codePage_.narrowInto(part, pending_.data() + at);
        }
        text.remove_prefix(part.size());
        if (pending_.size() >= blockBytes_) flush();
    }
}

void GlossaryEncoder::flush() {
    if (pending_.empty()) return;
    // RC4 is a stream: enciphering block after block gives the bytes
    // enciphering the whole file at once would.
    rc4_->apply(pending_.data(), pending_.size());
    sink_(pending_);
    pending_.clear();
}

void GlossaryEncoder::finish() { flush(); }

std::string glossaryFileBytes(std::u16string_view plainText, bool utf16, const CodePage& codePage) {
    std::string bytes;
    bytes.reserve(GlossaryEncoder::fileSize(plainText.size(), utf16));
    GlossaryEncoder encoder(utf16, codePage, [&bytes](std::string_view block) { bytes += block; });
    encoder.add(plainText);
    encoder.finish();
    return bytes;
}

}  // namespace qv::convert
