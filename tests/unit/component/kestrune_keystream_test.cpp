// clsService's second interface, _clsServiceKeystream: one object behind both
// interfaces, ranges deciphered from sealed states equal to the default
// interface's whole deciphering, refusals crossing as error 5, and the
// program's client falling back when a component does not offer it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "cipher/keystream_states.h"
#include "cipher/service.h"
#include "common/codepage.h"
#include "common/error.h"
#include "common/text.h"
#include "component/guid.h"
#include "component/kestrune_client.h"
#include "component/kestrune_interface.h"
#include "component/keystream.h"
#include "component_fixture.h"

namespace qv::component {
namespace {

// The result code that the keystream slots return when they refuse a call. The error info taken
// with it carries err::InvalidCall.
constexpr QvResult kInvalidCallResult = static_cast<QvResult>(0x800A0005u);
// The size of one sealed state record. The truncated case expects the refusal to give this size as
// 266 bytes.
constexpr std::size_t kRecord = kKestruneSealedStateSize;

// The same seed always gives the same bytes, so a failure can be repeated. Each byte is the low 8
// bits of one mt19937 output.
std::string randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(n, '\0');
    for (auto& b : bytes) b = static_cast<char>(random());
    return bytes;
}

// Taking the error info also clears it, so the next call starts clean. The description is freed
// here after it is converted to UTF-8.
std::string takenErrorText(int32_t expectedNumber) {
    int32_t number = 0;
    QvString description = nullptr;
    EXPECT_EQ(QvTakeErrorInfo(&number, &description), 1);
    EXPECT_EQ(number, expectedNumber);
    std::string text = toUtf8(std::u16string(description ? description : u"", QvStringLength(description)));
    QvStringFree(description);
    return text;
}

// Holds two references to one object: service_ from creation and keystream_ from QueryInterface on
// it. TearDown releases them in the reverse order.
class KestruneKeystreamInterface : public test::ComponentFixture {
protected:
    void SetUp() override {
        ComponentFixture::SetUp();
        ASSERT_EQ(registerServer(), kOk);
        ASSERT_EQ(QvCreateInstance(&kClsidKestruneService, &kIidKestruneService, reinterpret_cast<void**>(&service_)),
                  kOk);
        ASSERT_EQ(service_->vtbl->QueryInterface(service_, &kIidKestruneKeystream,
                                                 reinterpret_cast<void**>(&keystream_)),
                  kOk);
        ASSERT_NE(keystream_, nullptr);
    }
    void TearDown() override {
        if (keystream_) keystream_->vtbl->Release(keystream_);
        if (service_) service_->vtbl->Release(service_);
        ComponentFixture::TearDown();
    }
    QvResult canUnload() { return entryPoint<QvDllCanUnloadNowFn>("DllCanUnloadNow")(); }

    // The whole file deciphered through the default interface's DecryptByte slot.
    std::string wholeDeciphered(const std::string& file) {
        QvByteArray array{};
        EXPECT_EQ(QvByteArrayAlloc(&array, reinterpret_cast<const uint8_t*>(file.data()), file.size()), kOk);
        QvString password = QvStringAlloc(u"x", 1);
        EXPECT_EQ(service_->vtbl->DecryptByte(service_, &array, &password), kOk);
        QvStringFree(password);
        std::string plain(reinterpret_cast<const char*>(array.data), array.length);
        QvByteArrayFree(&array);
        return plain;
    }

    // Asks for the sealed records of a length-byte file at the given interval, copies them, and
    // frees the array the slot filled.
    std::string states(uint32_t interval, uint64_t length) {
        QvByteArray array{};
        EXPECT_EQ(keystream_->vtbl->KeystreamStates(keystream_, interval, length, &array), kOk);
        std::string records(reinterpret_cast<const char*>(array.data), array.length);
        QvByteArrayFree(&array);
        return records;
    }

    // The bytes are deciphered in place. stateOffset is the file offset the record was sealed for,
    // and offset is where bytes[0] sits in the file.
    QvResult decipherAt(const std::string& sealed, uint64_t stateOffset, uint64_t offset, std::string& bytes) {
        return keystream_->vtbl->DecipherAt(keystream_, reinterpret_cast<const uint8_t*>(sealed.data()),
                                            static_cast<uint32_t>(sealed.size()), stateOffset, offset,
                                            reinterpret_cast<uint8_t*>(bytes.data()),
                                            static_cast<uint32_t>(bytes.size()));
    }

    QvKestruneService* service_ = nullptr;
    QvKestruneKeystream* keystream_ = nullptr;
};

TEST_F(KestruneKeystreamInterface, BothInterfacesLeadToOneCountedObject) {
    // The two interface pointers differ, yet QueryInterface on the keystream interface answers the
    // default interface pointer for the three base ids.
    EXPECT_NE(static_cast<void*>(keystream_), static_cast<void*>(service_)) << "a table of its own";
    // Every id asked of the keystream interface: the default interface for
    // IUnknown, IDispatch and _clsService, itself for its own id.
    const struct {
        const QvGuid* iid;
        void* expected;
    } cases[] = {{&kIidUnknown, service_},
                 {&kIidDispatch, service_},
                 {&kIidKestruneService, service_},
                 {&kIidKestruneKeystream, keystream_}};
    for (const auto& c : cases) {
        void* object = nullptr;
        ASSERT_EQ(keystream_->vtbl->QueryInterface(keystream_, c.iid, &object), kOk) << formatGuid(*c.iid);
        EXPECT_EQ(object, c.expected) << formatGuid(*c.iid);
        // The answer carries one reference of the shared count: two before it.
        EXPECT_EQ(static_cast<QvUnknown*>(object)->vtbl->Release(static_cast<QvUnknown*>(object)), 2u);
    }
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(keystream_->vtbl->QueryInterface(keystream_, &kIidClassFactory, &object), kNoInterface);
    EXPECT_EQ(object, nullptr);

    // A reference taken through one interface is given back through the other.
    EXPECT_EQ(keystream_->vtbl->AddRef(keystream_), 3u);
    EXPECT_EQ(service_->vtbl->Release(service_), 2u);
    EXPECT_EQ(service_->vtbl->AddRef(service_), 3u);
    EXPECT_EQ(keystream_->vtbl->Release(keystream_), 2u);
}

TEST_F(KestruneKeystreamInterface, TheObjectLivesUntilTheLastReferenceOfEitherInterface) {
    // Dropping the default interface leaves 1 reference, held by the keystream interface, so the
    // library must not unload yet.
    EXPECT_EQ(service_->vtbl->Release(service_), 1u);
    service_ = nullptr;
    EXPECT_EQ(canUnload(), kFalse) << "the keystream interface still holds the object";
    EXPECT_EQ(keystream_->vtbl->Release(keystream_), 0u);
    keystream_ = nullptr;
    EXPECT_EQ(canUnload(), kOk);
}

TEST_F(KestruneKeystreamInterface, RangesEqualTheDefaultInterfacesWholeDeciphering) {
    // 50001 bytes leaves a partial last span at each interval. At 4096 the count below is (50001 +
    // 4095) / 4096 = 13 records, the last one at 49152 covering 849 bytes. At 256 it is 196
    // records, and at 16384 it is 4.
    const std::string file = randomBytes(50001, 11);
    const std::string plain = wholeDeciphered(file);
    ASSERT_EQ(plain.size(), file.size());
    std::unique_ptr<Keystream> client = createKestruneKeystream();
    ASSERT_NE(client, nullptr);

    for (const uint32_t interval : {256u, 4096u, 16384u}) {
        const std::string records = states(interval, file.size());
        const std::size_t count = (file.size() + interval - 1) / interval;
        ASSERT_EQ(records.size(), count * kRecord);
        // The client wrapper must return the same records as the raw slot.
        ASSERT_EQ(client->sealedStates(interval, file.size()), records) << "the client sees the same records";
        const std::size_t last = count - 1;
        // Ranges: state record, distance past it, bytes (npos: to the end of the file).
        const struct {
            const char* what;
            std::size_t record;
            std::size_t distance;
            std::size_t count;
        } cases[] = {
            {"at the first state", 0, 0, 300},
            {"at the last state", last, 0, 1},
            {"inside a span", 1, 17, 300},
            {"crossing into the next span", 1, interval - 150, 300},
            {"the last, partial span to the end", last, 5, std::string::npos},
            {"count 0", 1, 3, 0},
            {"the whole file from the first state", 0, 0, std::string::npos},
        };
        for (const auto& c : cases) {
            // For example, record 1 at interval 4096 with distance 17 gives stateOffset 4096 and
            // offset 4113.
            const uint64_t stateOffset = uint64_t{c.record} * interval;
            const uint64_t offset = stateOffset + c.distance;
            const std::string sealed = records.substr(c.record * kRecord, kRecord);
            // substr clamps npos, or any count past the end, to the end of the file.
            std::string bytes = file.substr(offset, c.count);
            std::string throughClient = bytes;
            ASSERT_EQ(decipherAt(sealed, stateOffset, offset, bytes), kOk) << c.what;
            EXPECT_EQ(bytes, plain.substr(offset, c.count)) << c.what << ", interval " << interval;
            // The client's decipherAt must give the same bytes as the raw slot from the same
            // inputs.
            client->decipherAt(sealed, stateOffset, offset, throughClient.data(), throughClient.size());
            EXPECT_EQ(throughClient, bytes) << c.what << ", interval " << interval;
        }
    }
}

TEST_F(KestruneKeystreamInterface, RecordsAreTheCiphersSealedStatesAndHideTheRawOnes) {
    const std::string records = states(1024, 8 * 1024);
    // For 8192 bytes at interval 1024 the records must match what the cipher's built-in keystream
    // seals.
    EXPECT_EQ(records, kestrune::KeystreamStates::builtIn().sealedStates(1024, 8 * 1024));
    // The raw states of the built-in key's keystream, as glossaries are enciphered.
    const auto key = kestrune::rc4KeyFor(fromAscii(kestrune::kBuiltInKeyText), CodePage::active());
    kestrune::Rc4 generator(std::string_view(reinterpret_cast<const char*>(key.data()), key.size()));
    // Eight raw states are taken at offsets 0, 1024 and so on up to 7168, since the generator
    // skips 1024 keystream bytes after each check.
    for (std::size_t n = 0; n < 8; ++n, generator.skip(1024)) {
        const kestrune::Rc4State state = generator.state();
        const std::string permutation(reinterpret_cast<const char*>(state.s.data()), state.s.size());
        // Each 256-byte permutation is cut into 32 windows of 8 bytes, and none may appear
        // anywhere in the records.
        for (std::size_t k = 0; k + 8 <= permutation.size(); k += 8)
            ASSERT_EQ(records.find(permutation.substr(k, 8)), std::string::npos) << "record " << n << ", byte " << k;
    }
}

TEST_F(KestruneKeystreamInterface, RecordsNotMadeForTheOffsetAreRefusedWithError5) {
    const std::string records = states(4096, 3 * 4096);
    const std::string second = records.substr(kRecord, kRecord);
    // Copies the second record, sealed for offset 4096, with one bit of one byte inverted.
    auto flipped = [&](std::size_t byte, int bit) {
        std::string r = second;
        r[byte] = static_cast<char>(r[byte] ^ (1 << bit));
        return r;
    };
    const struct {
        const char* what;
        std::string sealed;
        uint64_t stateOffset;
        const char* description;
    } cases[] = {
        {"first state bit flipped", flipped(0, 0), 4096, "was not sealed by this cipher for that byte"},
        {"index bit flipped", flipped(257, 7), 4096, "was not sealed by this cipher for that byte"},
        {"tag bit flipped", flipped(kRecord - 1, 3), 4096, "was not sealed by this cipher for that byte"},
        {"record of 4096 given for 8192", second, 8192, "was not sealed by this cipher for that byte"},
        {"record of 4096 given for 0", second, 0, "was not sealed by this cipher for that byte"},
        {"truncated", second.substr(0, 200), 4096, "A sealed keystream state has 266 bytes; this one has 200."},
    };
    const std::string file = randomBytes(64, 5);
    for (const auto& c : cases) {
        std::string bytes = file;
        // Every case deciphers from 10 bytes past the state offset it claims.
        EXPECT_EQ(decipherAt(c.sealed, c.stateOffset, c.stateOffset + 10, bytes), kInvalidCallResult) << c.what;
        const std::string text = takenErrorText(err::InvalidCall);
        EXPECT_NE(text.find(c.description), std::string::npos) << c.what << ": " << text;
        // A refusal must come before any byte is changed, so the buffer still holds the cipher
        // bytes.
        EXPECT_EQ(bytes, file) << c.what << ": nothing is deciphered";
    }

    // The client raises the same error.
    std::unique_ptr<Keystream> client = createKestruneKeystream();
    ASSERT_NE(client, nullptr);
    std::string bytes = file;
    try {
        // The wrapper turns the refusal into a thrown Error with the same number, and the
        // description names byte 4096.
        client->decipherAt(flipped(100, 1), 4096, 4096, bytes.data(), bytes.size());
        ADD_FAILURE() << "a changed record was accepted";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), err::InvalidCall);
        EXPECT_NE(toUtf8(e.description()).find("byte 4096 was not sealed"), std::string::npos);
    }
}

TEST_F(KestruneKeystreamInterface, BadIntervalsAndNullPointersAreRefused) {
    // The intervals accepted elsewhere are 256, 1024, 4096 and 16384. These five are refused, and
    // one of them is above 2^20.
    for (const uint32_t interval : {0u, 100u, 255u, 300u, (1u << 20) + 256}) {
        QvByteArray array{};
        EXPECT_EQ(keystream_->vtbl->KeystreamStates(keystream_, interval, 1000, &array), kInvalidCallResult)
            << interval;
        EXPECT_EQ(takenErrorText(err::InvalidCall), "Invalid procedure call or argument");
        // Nothing is allocated when the call is refused.
        EXPECT_EQ(array.data, nullptr);
    }
    std::unique_ptr<Keystream> client = createKestruneKeystream();
    ASSERT_NE(client, nullptr);
    try {
        client->sealedStates(4095, 1000);
        ADD_FAILURE() << "interval 4095 was accepted";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), err::InvalidCall);
    }

    // A null out array, a null sealed record and a null output buffer are each refused with
    // kPointer.
    EXPECT_EQ(keystream_->vtbl->KeystreamStates(keystream_, 4096, 1000, nullptr), kPointer);
    uint8_t byte = 0;
    EXPECT_EQ(keystream_->vtbl->DecipherAt(keystream_, nullptr, kRecord, 0, 0, &byte, 1), kPointer);
    // A 1-byte file gives a single record, sealed for offset 0.
    const std::string first = states(4096, 1);
    EXPECT_EQ(keystream_->vtbl->DecipherAt(keystream_, reinterpret_cast<const uint8_t*>(first.data()), kRecord, 0, 0,
                                           nullptr, 1),
              kPointer);
}

TEST_F(KestruneKeystreamInterface, StatesReplaceTheArrayTheyAreGiven) {
    QvByteArray array{};
    ASSERT_EQ(QvByteArrayAlloc(&array, reinterpret_cast<const uint8_t*>("old contents"), 12), kOk);
    // The array already holds 12 bytes. Its contents are replaced by ceil(600 / 256) = 3 records.
    ASSERT_EQ(keystream_->vtbl->KeystreamStates(keystream_, 256, 600, &array), kOk);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(array.data), array.length), states(256, 600));
    EXPECT_EQ(array.length, 3 * kRecord);
    QvByteArrayFree(&array);
}

// A component registered under clsService that offers only the default interface.
class ComponentWithoutKeystream : public test::ComponentFixture {
protected:
    // Registers the class id to a library that lacks the keystream interface. The path is made
    // canonical because registration refuses relative paths.
    void SetUp() override {
        ComponentFixture::SetUp();
        ASSERT_EQ(QvRegisterClass(&kClsidKestruneService,
                                  std::filesystem::canonical(SERVICE_WITHOUT_KEYSTREAM_LIBRARY).c_str()),
                  kOk);
    }
};

TEST_F(KestruneKeystreamInterface, TheDeciphererOffersItsOwnObjectsKeystream) {
    // A loading pass makes one clsService: its decipherer and its keystream
    // are the same object, and the keystream outlives the decipherer.
    const std::string file = randomBytes(20000, 7);
    std::unique_ptr<Decipherer> decipherer = createKestruneService();
    // keystream() must take its own reference: the decipherer is reset below, and the keystream is
    // still used after that.
    std::unique_ptr<Keystream> keystream = decipherer->keystream();
    ASSERT_NE(keystream, nullptr);
    const std::string whole = wholeDeciphered(file);
    decipherer.reset();
    const std::string records = keystream->sealedStates(4096, file.size());
    std::string bytes = file.substr(9000, 300);
    // 20000 bytes at interval 4096 gives 5 records. Record 2 is sealed for offset 8192, and the
    // range starts 808 bytes past it.
    keystream->decipherAt(std::string_view(records).substr(2 * kRecord, kRecord), 8192, 9000, bytes.data(),
                          bytes.size());
    EXPECT_EQ(bytes, whole.substr(9000, 300));
}

TEST_F(ComponentWithoutKeystream, TheClientHasNoKeystreamAndTheObjectIsReleased) {
    // A missing interface gives a null keystream rather than an error, and no error info is left
    // pending.
    EXPECT_EQ(createKestruneKeystream(), nullptr);
    EXPECT_EQ(createKestruneService()->keystream(), nullptr);
    int32_t number = 0;
    QvString description = nullptr;
    EXPECT_EQ(QvTakeErrorInfo(&number, &description), 0) << "no error is left behind";
    EXPECT_NE(createKestruneService(), nullptr) << "the default interface is still there";

    // RTLD_NOLOAD returns a handle only if the runtime already loaded the library. It also adds a
    // reference, which the dlclose below drops.
    void* library = ::dlopen(SERVICE_WITHOUT_KEYSTREAM_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr) << "the runtime loaded the stand-in";
    EXPECT_EQ(reinterpret_cast<QvDllCanUnloadNowFn>(::dlsym(library, "DllCanUnloadNow"))(), kOk)
        << "every object made was released";
    ::dlclose(library);
}

TEST_F(ComponentWithoutKeystream, AClassThatCannotBeCreatedIsError429) {
    ASSERT_EQ(QvUnregisterClass(&kClsidKestruneService), kOk);
    try {
        // Unlike a missing interface, which gives null, an unregistered class throws
        // kCannotCreateObjectNumber.
        createKestruneKeystream();
        ADD_FAILURE() << "created without a registration";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), kCannotCreateObjectNumber);
        EXPECT_NE(toUtf8(e.description()).find("not registered"), std::string::npos) << toUtf8(e.description());
    }
}

}  // namespace
}  // namespace qv::component
