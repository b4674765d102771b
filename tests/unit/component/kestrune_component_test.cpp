// clsService through its interface table: every slot in its place, counted
// strings holding any character, and errors crossing with number and
// description intact.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "cipher/service.h"
#include "common/codepage.h"
#include "common/error.h"
#include "common/text.h"
#include "component/guid.h"
#include "component/kestrune_interface.h"
#include "component_fixture.h"

namespace qv::component {
namespace {

// The built-in key text widened to UTF-16. The first test enciphers with it and then deciphers the
// result with the unrelated password "any", and still expects the original text back.
const std::u16string kBuiltIn = fromAscii(kestrune::kBuiltInKeyText);

// A counted string owned by the test; default-constructed for out parameters.
struct Str {
    Str() = default;
    // Copies exactly s.size() UTF-16 units into a counted string, so characters after an embedded
    // 0 are kept. The size is narrowed to uint32_t.
    explicit Str(std::u16string_view s) : value(QvStringAlloc(s.data(), static_cast<uint32_t>(s.size()))) {}
    // Each Str frees the string it holds. Out parameters hand their string to Str through &value,
    // so the Str frees it too.
    ~Str() { QvStringFree(value); }
    // Copying is deleted so that two Str objects never free the same string.
    Str(const Str&) = delete;
    // Reads QvStringLength units instead of scanning for a terminator, so embedded zeros survive.
    // A null value takes its characters from an empty literal.
    std::u16string text() const { return std::u16string(value ? value : u"", QvStringLength(value)); }
    QvString value = nullptr;
};

// Each test starts with the server registered and one reference to the service, taken through its
// own interface id.
class KestruneComponent : public test::ComponentFixture {
protected:
    void SetUp() override {
        ComponentFixture::SetUp();
        // Creation looks the class up in the registration. CreationFailsOnceUnregistered shows
        // that creation fails without this step.
        ASSERT_EQ(registerServer(), kOk);
        ASSERT_EQ(QvCreateInstance(&kClsidKestruneService, &kIidKestruneService, reinterpret_cast<void**>(&service_)),
                  kOk);
        ASSERT_NE(service_, nullptr);
    }
    void TearDown() override {
        // The guard is needed because a test may release the object itself and null service_, as
        // LibraryCanUnloadOnlyWithoutLiveObjects does.
        if (service_) service_->vtbl->Release(service_);
        ComponentFixture::TearDown();
    }

    // EncryptString and DecryptString share this slot type, so either can be passed. The helper
    // checks the result is kOk and that the input string was left alone, then returns the output.
    // The three Str locals free every string when it returns.
    std::u16string call(decltype(QvKestruneServiceVtbl::EncryptString) slot, std::u16string_view text,
                        std::u16string_view password) {
        Str in(text), pass(password), out;
        EXPECT_EQ(slot(service_, &in.value, &pass.value, &out.value), kOk);
        EXPECT_EQ(in.text(), text) << "Text is not changed";
        return out.text();
    }

    QvKestruneService* service_ = nullptr;
};

// The text is 4 rounds of all 256 windows-1252 characters, 1024 characters in all. Every character
// of the code page therefore goes through the slot in both directions.
TEST_F(KestruneComponent, StringSlotsMatchTheServiceForAllCharactersOfTheCodePage) {
    std::u16string text;
    for (int repeat = 0; repeat < 4; ++repeat)
        for (int b = 0; b < 256; ++b) text += CodePage::windows1252().toChar(static_cast<unsigned char>(b));
    const std::u16string cipher = call(service_->vtbl->EncryptString, text, kBuiltIn);
    EXPECT_EQ(cipher, kestrune::Service().EncryptString(text, kBuiltIn));
    // This only has meaning if the cipher text really holds a character 0, so the test stops here
    // when it holds none.
    ASSERT_NE(cipher.find(u'\0'), std::u16string::npos);
    EXPECT_EQ(call(service_->vtbl->DecryptString, cipher, u"any"), text) << "a character 0 crosses intact";
}

TEST_F(KestruneComponent, KeySlotThenDecryptStringWithoutPassword) {
    const std::u16string cipher = kestrune::Service().EncryptString(u"under Zephyr", u"Zephyr");
    Str key(u"Zephyr"), in(cipher), out;
    // PutKey keeps the key on the object. The DecryptString call below passes a null password and
    // still recovers the text.
    ASSERT_EQ(service_->vtbl->PutKey(service_, &key.value), kOk);
    ASSERT_EQ(service_->vtbl->DecryptString(service_, &in.value, nullptr, &out.value), kOk);
    EXPECT_EQ(out.text(), u"under Zephyr");
}

TEST_F(KestruneComponent, ByteSlotsReplaceTheArray) {
    const std::string plain = "bytes\0with zero", expected = [&] {
        std::string b = plain;
        kestrune::Service().EncryptByte(b, u"Zephyr");
        return b;
    }();
    // Zero-initialised so that QvByteArrayAlloc starts from an empty array.
    QvByteArray array{};
    ASSERT_EQ(QvByteArrayAlloc(&array, reinterpret_cast<const uint8_t*>(plain.data()), plain.size()), kOk);
    Str password(u"Zephyr");
    // The slot enciphers the array in place. The expected bytes come from calling the cipher
    // service directly.
    ASSERT_EQ(service_->vtbl->EncryptByte(service_, &array, &password.value), kOk);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(array.data), array.length), expected);
    // A null password is accepted here, and the original bytes come back into the same array.
    ASSERT_EQ(service_->vtbl->DecryptByte(service_, &array, nullptr), kOk);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(array.data), array.length), plain);
    QvByteArrayFree(&array);
}

TEST_F(KestruneComponent, PathSlots) {
    Str trimmed;
    Str path(u"C:\\data\\en-de.dat");
    // Unlike the other slots, TrimPath takes the path string by value rather than by address. It
    // keeps only the part after the last backslash.
    ASSERT_EQ(service_->vtbl->TrimPath(service_, path.value, &trimmed.value), kOk);
    EXPECT_EQ(trimmed.text(), u"en-de.dat");

    // The file is created as "Exists.txt", but the first case asks for "exists.TXT", so a match
    // must ignore case. A QvBool true is -1 and false is 0.
    std::ofstream(configHome_ + "/Exists.txt") << "x";
    const struct {
        std::string name;
        QvBool expected;
    } cases[] = {{"/exists.TXT", -1}, {"/missing.txt", 0}};
    for (const auto& c : cases) {
        Str file(fromUtf8(configHome_ + c.name));
        // Preset to 5, which is neither true nor false, so a slot that writes nothing fails the
        // check.
        QvBool exists = 5;
        ASSERT_EQ(service_->vtbl->FileExist(service_, &file.value, &exists), kOk);
        EXPECT_EQ(exists, c.expected) << c.name;
    }
}

TEST_F(KestruneComponent, FileSlotsAndTheirErrorsCrossIntact) {
    std::ofstream(configHome_ + "/plain.txt") << "plain text";
    std::ofstream(configHome_ + "/empty.txt");
    Str plain(fromUtf8(configHome_ + "/plain.txt")), cipher(fromUtf8(configHome_ + "/cipher.bin")),
        back(fromUtf8(configHome_ + "/back.txt")), key(kBuiltIn), anyKey(u"k");
    ASSERT_EQ(service_->vtbl->EncryptFile(service_, &plain.value, &cipher.value, &key.value), kOk);
    // The file enciphered under the built-in key is deciphered with the unrelated key "k" and must
    // equal the plain text.
    ASSERT_EQ(service_->vtbl->DecryptFile(service_, &cipher.value, &back.value, &anyKey.value), kOk);
    std::ifstream backFile(configHome_ + "/back.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(backFile), {}), "plain text");

    // Each source file is expected to give a result code, an error number and a description.
    const struct {
        const char* source;
        QvResult code;
        int32_t number;
        std::u16string description;
    } cases[] = {
        {"/missing.txt", static_cast<QvResult>(0x80040000u), err::ObjectDefined,
         u"Error in Skipjack EncryptFile procedure (Source file does not exist)."},
        {"/empty.txt", static_cast<QvResult>(0x800A0009u), err::SubscriptOutOfRange, u"Subscript out of range"},
    };
    for (const auto& c : cases) {
        Str source(fromUtf8(configHome_ + c.source));
        // Both slots are held to the same expectations, including the description naming
        // EncryptFile.
        for (auto slot : {service_->vtbl->EncryptFile, service_->vtbl->DecryptFile}) {
            EXPECT_EQ(slot(service_, &source.value, &back.value, &key.value), c.code) << c.source;
            int32_t number = 0;
            Str description;
            // QvTakeErrorInfo returns 1 while error info is pending and hands over the number and
            // description.
            ASSERT_EQ(QvTakeErrorInfo(&number, &description.value), 1);
            EXPECT_EQ(number, c.number);
            EXPECT_EQ(toUtf8(description.text()), toUtf8(c.description));
            EXPECT_EQ(QvTakeErrorInfo(&number, &description.value), 0) << "taking clears the error info";
        }
    }
}

TEST_F(KestruneComponent, InterfacesAndNames) {
    // Each successful QueryInterface adds a reference and must hand back the same pointer. The
    // Release right after it keeps the count balanced.
    for (const QvGuid* iid : {&kIidUnknown, &kIidDispatch, &kIidKestruneService}) {
        void* object = nullptr;
        ASSERT_EQ(service_->vtbl->QueryInterface(service_, iid, &object), kOk) << formatGuid(*iid);
        EXPECT_EQ(object, service_);
        service_->vtbl->Release(service_);
    }
    // Preset to a non-null value so the check below proves the refusal clears it.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(service_->vtbl->QueryInterface(service_, &kIidClassFactory, &object), kNoInterface);
    EXPECT_EQ(object, nullptr);

    // Dispatch ids follow the slot order.
    int32_t id = 0;
    // Ids run from 1 in slot order. The mixed-case names show that lookup ignores case. The PutKey
    // slot is found by the name "Key", with id 7.
    for (int32_t expected = 1; const char16_t* name : {u"EncryptByte", u"encryptstring", u"DecryptByte",
                                                       u"DECRYPTSTRING", u"EncryptFile", u"DecryptFile", u"Key",
                                                       u"FileExist", u"TrimPath"}) {
        ASSERT_EQ(service_->vtbl->dispatch.GetIDsOfNames(service_, nullptr, &name, 1, 0, &id), kOk);
        EXPECT_EQ(id, expected++);
    }
    const char16_t* unknown = u"Decrypt";
    // An unknown name gives kUnknownName, and the id is set to -1.
    EXPECT_EQ(service_->vtbl->dispatch.GetIDsOfNames(service_, nullptr, &unknown, 1, 0, &id), kUnknownName);
    EXPECT_EQ(id, -1);
}

TEST_F(KestruneComponent, LibraryCanUnloadOnlyWithoutLiveObjects) {
    auto canUnload = entryPoint<QvDllCanUnloadNowFn>("DllCanUnloadNow");
    // While the fixture's object is alive, DllCanUnloadNow answers kFalse. After the last Release
    // it answers kOk. service_ is nulled so TearDown does not release it a second time.
    EXPECT_EQ(canUnload(), kFalse);
    service_->vtbl->Release(service_);
    service_ = nullptr;
    EXPECT_EQ(canUnload(), kOk);
}

TEST_F(KestruneComponent, CreationFailsOnceUnregistered) {
    ASSERT_EQ(unregisterServer(), kOk);
    void* object = reinterpret_cast<void*>(1);
    // After unregistering, creation fails with kClassNotRegistered, clears the out pointer and
    // leaves error info. The description names the class id in its braced form.
    EXPECT_EQ(QvCreateInstance(&kClsidKestruneService, &kIidKestruneService, &object), kClassNotRegistered);
    EXPECT_EQ(object, nullptr);
    int32_t number = 0;
    Str description;
    ASSERT_EQ(QvTakeErrorInfo(&number, &description.value), 1);
    EXPECT_EQ(number, kCannotCreateObjectNumber);
    EXPECT_NE(toUtf8(description.text()).find("{145B8710-9350-411D-AB0A-841E5E6E0251} is not registered"),
              std::string::npos)
        << toUtf8(description.text());
}

TEST_F(KestruneComponent, UnknownInterfaceIsRefusedAtCreation) {
    void* object = nullptr;
    EXPECT_EQ(QvCreateInstance(&kClsidKestruneService, &kIidClassFactory, &object), kNoInterface);
    EXPECT_EQ(object, nullptr);
    // Clears any error info the refused creation may have left.
    QvClearErrorInfo();
}

}  // namespace
}  // namespace qv::component
