// The keystream of Kestrune's clsService through its second interface,
// _clsServiceKeystream, called by its slots.
#include <cstdint>

#include "common/error.h"
#include "component/component_error.h"
#include "component/kestrune_creation.h"
#include "component/kestrune_interface.h"
#include "component/keystream.h"

namespace qv {

namespace {

using namespace component;

static_assert(Keystream::kSealedStateSize == kKestruneSealedStateSize);

// Owns one reference to the _clsServiceKeystream interface, taken by QueryInterface in keystreamOf
// and released on destruction.
class KestruneKeystream final : public Keystream {
public:
    explicit KestruneKeystream(QvKestruneKeystream* keystream) : keystream_(keystream) {}
    ~KestruneKeystream() override { keystream_->vtbl->Release(keystream_); }
    KestruneKeystream(const KestruneKeystream&) = delete;
    KestruneKeystream& operator=(const KestruneKeystream&) = delete;

    std::string sealedStates(std::uint32_t interval, std::uint64_t length) override {
        // Zero-initialised, this is the empty array the KeystreamStates slot accepts; the records
        // are copied out before the runtime's array is freed.
        QvByteArray states{};
        const QvResult status = keystream_->vtbl->KeystreamStates(keystream_, interval, length, &states);
        if (failed(status)) raiseFailure(status);
        std::string records(reinterpret_cast<const char*>(states.data), states.length);
        QvByteArrayFree(&states);
        return records;
    }

    void decipherAt(std::string_view sealedState, std::uint64_t stateOffset, std::uint64_t offset, char* bytes,
                    std::size_t count) override {
        // The slot takes 32-bit sizes, so larger spans raise Overflow instead of being truncated.
        if (sealedState.size() > UINT32_MAX || count > UINT32_MAX) raise(err::Overflow);
        const QvResult status = keystream_->vtbl->DecipherAt(
            keystream_, reinterpret_cast<const std::uint8_t*>(sealedState.data()),
            static_cast<std::uint32_t>(sealedState.size()), stateOffset, offset,
            reinterpret_cast<std::uint8_t*>(bytes), static_cast<std::uint32_t>(count));
        if (failed(status)) raiseFailure(status);
    }

private:
    QvKestruneKeystream* keystream_;
};

}  // namespace

// The service reference is released on both paths; on success the keystream has taken its own, so
// the object lives on through it.
std::unique_ptr<Keystream> createKestruneKeystream() {
    QvKestruneService* service = createKestruneObject();
    std::unique_ptr<Keystream> keystream;
    try {
        keystream = keystreamOf(service);
    } catch (...) {
        service->vtbl->Release(service);
        throw;
    }
    service->vtbl->Release(service);  // the keystream holds its own reference
    return keystream;
}

std::unique_ptr<Keystream> component::keystreamOf(QvKestruneService* service) {
    void* keystream = nullptr;
    const QvResult status = service->vtbl->QueryInterface(service, &kIidKestruneKeystream, &keystream);
    // An object without the interface is not an error for callers: the error info is cleared and
    // null is returned, so glossaries are deciphered whole.
    if (failed(status) || !keystream) {
        QvClearErrorInfo();
        return nullptr;
    }
    auto* offered = static_cast<QvKestruneKeystream*>(keystream);
    // If allocating the wrapper throws, the reference QueryInterface added would leak, so it is
    // released before rethrowing.
    try {
        return std::make_unique<KestruneKeystream>(offered);
    } catch (...) {
        offered->vtbl->Release(offered);
        throw;
    }
}

}  // namespace qv
