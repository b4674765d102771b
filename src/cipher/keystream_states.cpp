/*
 * Makes and opens sealed snapshots of one RC4 keystream, so cipher text can be deciphered from the
 * middle. The constructor derives the stream's RC4 key and starts an MD5 prefix from the key text.
 * sealedStates runs one generator from the start and seals its state every interval bytes;
 * decipherAt opens one record, skips forward to the wanted byte and XORs. seal and unseal both key
 * each record through sealKey with its offset, which binds a record to the key text and to the
 * byte it was made for.
 */
#include "cipher/keystream_states.h"

#include <cstring>

#include "cipher/builtin_key.h"
#include "cipher/service.h"
#include "common/error.h"
#include "common/text.h"

namespace qv::kestrune {

namespace {

// Hashed after the key text, so the seal-key prefix covers more than the key text alone that
// rc4KeyFor hashes.
constexpr std::string_view kSealLabel = "keystream state";

// Decimal text of n, used only to build error descriptions.
std::u16string number(std::uint64_t n) { return fromAscii(std::to_string(n)); }

std::string_view bytesOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The layout shared with fromRaw: permutation in bytes 0..255, i at 256, j at 257; raw must hold
// kRawStateSize bytes.
void toRaw(const Rc4State& state, std::uint8_t* raw) {
    std::memcpy(raw, state.s.data(), 256);
    raw[256] = state.i;
    raw[257] = state.j;
}

Rc4State fromRaw(const std::uint8_t* raw) {
    Rc4State state;
    std::memcpy(state.s.data(), raw, 256);
    state.i = raw[256];
    state.j = raw[257];
    return state;
}

}  // namespace

KeystreamStates::KeystreamStates(std::u16string_view keyText, const CodePage& codePage)
    : rc4Key_(rc4KeyFor(keyText, codePage)) {
    sealKeyPrefix_.update(codePage.narrow(keyText));
    sealKeyPrefix_.update(kSealLabel);
}

KeystreamStates KeystreamStates::builtIn() { return KeystreamStates(fromAscii(kBuiltInKeyText), CodePage::active()); }

Rc4 KeystreamStates::start() const { return Rc4(bytesOf(rc4Key_.data(), rc4Key_.size())); }

KeystreamStates::SealKey KeystreamStates::sealKey(std::uint64_t offset) const {
    std::uint8_t offsetBytes[8];
    // The offset is appended low byte first: offset 256 adds the bytes 00 01 00 00 00 00 00 00.
    for (int n = 0; n < 8; ++n) offsetBytes[n] = static_cast<std::uint8_t>(offset >> (8 * n));
    Md5 h = sealKeyPrefix_;  // the key text's blocks are hashed once, not per record
    h.update(offsetBytes, sizeof offsetBytes);
    return h.digest();
}

// The tag covers the enciphered bytes, so unseal can check a record before deciphering any of it;
// only its first kSealTagSize bytes are stored.
KeystreamStates::SealKey KeystreamStates::tag(const SealKey& key, const std::uint8_t* sealedState) {
    Md5 h;
    h.update(key.data(), key.size());
    h.update(sealedState, kRawStateSize);
    return h.digest();
}

std::string KeystreamStates::seal(const Rc4State& state, std::uint64_t offset) const {
    std::uint8_t record[kSealedStateSize];
    toRaw(state, record);
    const SealKey key = sealKey(offset);
    Rc4 sealer(bytesOf(key.data(), key.size()));
    sealer.skip(kSealDrop);
    // Only the 258 state bytes are enciphered; the tag is written after them in plain form.
    sealer.apply(record, kRawStateSize);
    const SealKey mac = tag(key, record);
    std::memcpy(record + kRawStateSize, mac.data(), kSealTagSize);
    return std::string(bytesOf(record, sizeof record));
}

Rc4State KeystreamStates::unseal(std::string_view sealed, std::uint64_t offset) const {
    // The size is checked first, because tag and the copy below read exactly kSealedStateSize
    // bytes; a 265-byte record is refused here.
    if (sealed.size() != kSealedStateSize)
        raise(err::InvalidCall, u"A sealed keystream state has " + number(kSealedStateSize) + u" bytes; this one has " +
                                    number(sealed.size()) + u".");
    std::uint8_t record[kSealedStateSize];
    std::memcpy(record, sealed.data(), kSealedStateSize);
    const SealKey key = sealKey(offset);
    const SealKey mac = tag(key, record);
    // Every tag byte is compared, so the time taken does not tell how many matched.
    std::uint8_t difference = 0;
    for (std::size_t n = 0; n < kSealTagSize; ++n) difference |= mac[n] ^ record[kRawStateSize + n];
    if (difference != 0)
        raise(err::InvalidCall, u"The keystream state given for byte " + number(offset) +
                                    u" was not sealed by this cipher for that byte: it is damaged, made under "
                                    u"another key, or made for another byte.");
    // Reached only when the tag matched; the same key and the same kSealDrop skip reproduce the
    // sealing keystream, and the XOR undoes it.
    Rc4 sealer(bytesOf(key.data(), key.size()));
    sealer.skip(kSealDrop);
    sealer.apply(record, kRawStateSize);
    return fromRaw(record);
}

std::string KeystreamStates::sealedStates(std::uint32_t interval, std::uint64_t length) const {
    if (interval < kMinStateInterval || interval > kMaxStateInterval || interval % kMinStateInterval != 0)
        raise(err::InvalidCall);
    if (length > kMaxKeystreamLength) raise(err::Overflow);
    // One record per started interval: length 1000 with interval 256 gives 999 / 256 + 1 = 4
    // records, at offsets 0, 256, 512 and 768. Length 0 still gives the record at 0.
    const std::uint64_t records = length == 0 ? 1 : (length - 1) / interval + 1;
    // The records cross the component boundary in one byte array (32-bit length).
    if (records * kSealedStateSize > 0xFFFFFFFFu) raise(err::Overflow);
    std::string out;
    out.reserve(records * kSealedStateSize);
    Rc4 generator = start();
    for (std::uint64_t n = 0; n < records; ++n) {
        // The skip comes before sealing, so record n holds the state just before keystream byte
        // n*interval is produced.
        if (n != 0) generator.skip(interval);
        out += seal(generator.state(), n * interval);
    }
    return out;
}

void KeystreamStates::decipherAt(std::string_view sealed, std::uint64_t stateOffset, std::uint64_t offset,
                                 std::uint8_t* bytes, std::size_t count) const {
    if (offset < stateOffset)
        raise(err::InvalidCall,
              u"Byte " + number(offset) + u" lies before its keystream state at byte " + number(stateOffset) + u".");
    const std::uint64_t distance = offset - stateOffset;
    // distance must stay below kMaxStateDistance, so one call skips at most 16777215 keystream
    // bytes.
    if (distance >= kMaxStateDistance)
        raise(err::InvalidCall, u"Byte " + number(offset) + u" lies " + number(distance) +
                                    u" bytes past its keystream state at byte " + number(stateOffset) +
                                    u"; at most " + number(kMaxStateDistance - 1) + u" may lie between them.");
    // unseal raises before any byte is touched, so a refused record leaves bytes unchanged.
    Rc4 generator(unseal(sealed, stateOffset));
    generator.skip(distance);
    generator.apply(bytes, count);
}

}  // namespace qv::kestrune
