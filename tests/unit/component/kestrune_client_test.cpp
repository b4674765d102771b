// The main program's side: create by class id, decipher through the slot,
// registration repair, and the errors a user sees.
#include "component/kestrune_client.h"
#include "main/glossary/load_glossaries.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cipher/service.h"
#include "common/codepage.h"
#include "common/error.h"
#include "common/text.h"
#include "component/component_error.h"
#include "component/kestrune_interface.h"
#include "component_fixture.h"

namespace qv {
namespace {

using namespace component;
using KestruneClient = test::ComponentFixture;

// Tries to create the service and returns the UTF-8 description of the Error raised, which must
// carry the cannot-create number; a creation that succeeds is a test failure and gives an empty
// string.
std::string creationError() {
    try {
        createKestruneService();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), kCannotCreateObjectNumber);
        return toUtf8(e.description());
    }
    ADD_FAILURE() << "creation succeeded";
    return {};
}

// The plaintext holds all 256 byte values, so the windows-1252 widen and narrow round trip is
// checked along with deciphering.
TEST_F(KestruneClient, DeciphersGlossaryBytesThroughTheComponent) {
    ASSERT_EQ(registerServer(), kOk);
    std::string plain = "Quorvane sample|ENGLISH\r\n";
    for (int b = 0; b < 256; ++b) plain += static_cast<char>(b);
    const std::u16string cipher = kestrune::Service().EncryptString(CodePage::windows1252().widen(plain),
                                                                    fromAscii(kestrune::kBuiltInKeyText));
    auto decipherer = createKestruneService();
    // Both the glossary password and another one give back the same plaintext.
    EXPECT_EQ(CodePage::windows1252().narrow(decipherer->decryptString(cipher, kGlossaryPassword)), plain);
    EXPECT_EQ(CodePage::windows1252().narrow(decipherer->decryptString(cipher, u"another")), plain);
    // Empty ciphertext gives empty text.
    EXPECT_EQ(decipherer->decryptString(u"", kGlossaryPassword), u"");
}

TEST_F(KestruneClient, DeciphersInPlaceFilledBuffersLikeDecryptString) {
    ASSERT_EQ(registerServer(), kOk);
    // Two leading bytes and 70000 more make a large buffer, with b*7 + b/256 spreading values over
    // the byte range.
    std::string plain = "\xFF\xFE";
    for (int b = 0; b < 70000; ++b) plain += static_cast<char>(b * 7 + b / 256);
    const std::u16string cipher = kestrune::Service().EncryptString(CodePage::windows1252().widen(plain),
                                                                    fromAscii(kestrune::kBuiltInKeyText));
    auto decipherer = createKestruneService();
    // newText hands out a buffer of the component's own kind, sized to the ciphertext, which
    // decipher can then work on in place.
    std::unique_ptr<CipherText> in = decipherer->newText(cipher.size());
    ASSERT_EQ(in->size(), cipher.size());
    std::copy(cipher.begin(), cipher.end(), in->data());
    // The filled buffer is moved in and the result comes back as a new buffer.
    const std::unique_ptr<CipherText> out = decipherer->decipher(std::move(in), kGlossaryPassword);
    EXPECT_EQ(std::u16string(out->view()), decipherer->decryptString(cipher, kGlossaryPassword));
    EXPECT_EQ(CodePage::windows1252().narrow(out->view()), plain);

    // A buffer of another kind goes through decryptString.
    auto foreign = std::make_unique<StringText>(cipher);
    EXPECT_EQ(CodePage::windows1252().narrow(decipherer->decipher(std::move(foreign), u"x")->view()), plain);
}

// Three failing states in turn: never registered, registered then unregistered, and registered to
// a path that does not exist; each message must name what went wrong.
TEST_F(KestruneClient, CreationFailsClearlyWhenNotRegisteredOrLibraryMissing) {
    const std::string notRegistered = creationError();
    for (const char* part : {"clsService", "Kestrune", "{145B8710-9350-411D-AB0A-841E5E6E0251}", "not registered",
                             "Start Quorvane again"})
        EXPECT_NE(notRegistered.find(part), std::string::npos) << part << " missing in: " << notRegistered;

    ASSERT_EQ(registerServer(), kOk);
    ASSERT_NE(createKestruneService(), nullptr);
    ASSERT_EQ(unregisterServer(), kOk);
    EXPECT_NE(creationError().find("not registered"), std::string::npos);

    // Registering a path that does not exist succeeds, so the missing file only shows at creation.
    ASSERT_EQ(QvRegisterClass(&kClsidKestruneService, "/nonexistent/libkestrune.so"), kOk);
    const std::string missing = creationError();
    EXPECT_NE(missing.find("/nonexistent/libkestrune.so"), std::string::npos) << missing;
    EXPECT_NE(missing.find("does not exist"), std::string::npos) << missing;
}

TEST_F(KestruneClient, EnsureRegisteredRepairsAMissingOrStaleRegistration) {
    // The test program lives beside libkestrune.so in the build tree.
    EXPECT_TRUE(ensureKestruneRegistered());
    // The returned string is heap memory that the caller releases with free.
    char* registered = QvRegisteredLibrary(&kClsidKestruneService);
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(std::string(registered), libraryPath());
    std::free(registered);

    // A stale entry pointing nowhere is replaced by the next call, after which creation works.
    ASSERT_EQ(QvRegisterClass(&kClsidKestruneService, "/nonexistent/libkestrune.so"), kOk);
    EXPECT_TRUE(ensureKestruneRegistered());
    EXPECT_NE(createKestruneService(), nullptr);
}

// A copy of the real library, made untrustworthy in one way each.
struct TrustCase {
    const char* what;
    // Permission bits given to the copy with chmod.
    mode_t mode;
    uid_t owner;  // 0 keeps the owner (root or the user running the tests)
    bool asLink;  // registered through a symbolic link to the copy
    const char* reason;
};

// Combines the fixture with a parameter, so each case gets a fresh configuration folder and the
// loaded library.
class LibraryTrust : public test::ComponentFixture, public ::testing::WithParamInterface<TrustCase> {};

TEST_P(LibraryTrust, CreationRefusesAndTheNextStartRegistersTheRealLibrary) {
    const TrustCase& c = GetParam();
    // The copy lives in the private configuration folder, so changing its mode or owner leaves the
    // built library alone.
    const std::string copy = configHome_ + "/libkestrune-copy.so";
    std::filesystem::copy_file(libraryPath(), copy);
    ASSERT_EQ(::chmod(copy.c_str(), c.mode), 0);
    // Giving the file to another user needs privileges; without them the case is skipped rather
    // than failed.
    if (c.owner != 0 && ::chown(copy.c_str(), c.owner, c.owner) != 0) GTEST_SKIP() << "changing the owner needs root";
    std::string registered = copy;
    // With asLink the registered path is a link, and the check applies to the file it points to,
    // 0666 in that case.
    if (c.asLink) {
        registered = configHome_ + "/link.so";
        std::filesystem::create_symlink(copy, registered);
    }
    ASSERT_EQ(QvRegisterClass(&kClsidKestruneService, registered.c_str()), kOk);
    // The message must name the registered path as given, the reason it was refused and how to
    // recover.
    const std::string error = creationError();
    EXPECT_NE(error.find(registered + " registered for the class"), std::string::npos) << error;
    EXPECT_NE(error.find(std::string("is not trusted: ") + c.reason), std::string::npos) << error;
    EXPECT_NE(error.find("Start Quorvane again"), std::string::npos) << error;

    // Replaces the refused registration with the canonical path of the real library, so creation
    // then succeeds.
    EXPECT_TRUE(ensureKestruneRegistered());
    char* now = QvRegisteredLibrary(&kClsidKestruneService);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(std::string(now), libraryPath()) << c.what;
    std::free(now);
    EXPECT_NE(createKestruneService(), nullptr);
}

// 0757 and 0666 both let others write; 4321 only has to be a user other than the one running the
// tests.
INSTANTIATE_TEST_SUITE_P(Cases, LibraryTrust,
                         ::testing::Values(TrustCase{"writable by all", 0757, 0, false, "it is writable by every user"},
                                           TrustCase{"link to a file writable by all", 0666, 0, true,
                                                     "it is writable by every user"},
                                           TrustCase{"owned by another user", 0755, 4321, false,
                                                     "it is owned by another user"}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(KestruneClient, ARelativePathInTheFileIsNeverLoaded) {
    std::filesystem::create_directories(configHome_ + "/quorvane");
    // The entry is written straight into the registration file in its key = path form, without
    // going through registerServer.
    std::ofstream(registrationFile()) << "{145B8710-9350-411D-AB0A-841E5E6E0251} = libkestrune.so\n";
    // Even from the library's own folder, where the relative path would resolve.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(libraryPath()).parent_path());
    const std::string error = creationError();
    // Restored right after the creation attempt, so later tests run in the usual working folder.
    std::filesystem::current_path(previous);
    EXPECT_NE(error.find("not trusted: its path is not absolute"), std::string::npos) << error;
}

// QvSetErrorInfo stores a number and description that raiseFailure then raises as an Error in
// place of the bare result code; the length is passed explicitly so a description with an embedded
// NUL keeps it.
TEST(ComponentErrors, ErrorInfoBecomesTheErrorRaised) {
    const struct {
        int32_t number;
        std::u16string description;
        QvResult code;
    } cases[] = {
        {err::ObjectDefined,
         u"Error during CryptAcquireContext for a new key container.\r\n"
         u"A container with this name probably already exists.",
         static_cast<QvResult>(0x80040000u)},
        {53, std::u16string(u"with\0zero", 9), static_cast<QvResult>(0x800A0035u)},
    };
    for (const auto& c : cases) {
        QvSetErrorInfo(c.number, c.description.data(), static_cast<uint32_t>(c.description.size()));
        try {
            raiseFailure(c.code);
            ADD_FAILURE() << "nothing raised";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_EQ(e.description(), c.description);
        }
    }
    // Without error info, the code alone says what happened.
    EXPECT_EQ(takeError(static_cast<QvResult>(0x800A0035u)), std::make_pair(int32_t{53}, std::u16string(u"File not found")));
    // The generic failure code comes back as its own number.
    EXPECT_EQ(takeError(kFail).first, kFail);
}

}  // namespace
}  // namespace qv
