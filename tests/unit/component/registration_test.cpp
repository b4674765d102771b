// Class ids, the registration file and the exports of libkestrune.so.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>

#include "component/guid.h"
#include "component/kestrune_interface.h"
#include "component_fixture.h"

namespace qv::component {
namespace {

// The search resumes one character after each match, so overlapping matches count: "aa" occurs
// twice in "aaa".
std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(Guid, FormatsAndParsesTheBracedForm) {
    // The formatted id is upper case and braced, while parsing also accepts lower case.
    EXPECT_EQ(formatGuid(kClsidKestruneService), "{145B8710-9350-411D-AB0A-841E5E6E0251}");
    EXPECT_EQ(formatGuid(kIidKestruneService), "{AD7B923C-3289-45A4-A8B8-E97870B0573B}");
    auto parsed = parseGuid("{ad7b923c-3289-45a4-a8b8-e97870b0573b}");
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(*parsed == kIidKestruneService);
    // Refused inputs: empty, a short last group, no braces, a hyphen out of place, and a non-hex
    // digit.
    for (const char* bad : {"", "{AD7B923C-3289-45A4-A8B8-E97870B0573}", "AD7B923C-3289-45A4-A8B8-E97870B0573B",
                            "{AD7B923C-3289-45A4-A8B8E-97870B0573B}", "{AD7B923G-3289-45A4-A8B8-E97870B0573B}"})
        EXPECT_FALSE(parseGuid(bad)) << bad;
}

TEST(KestruneExports, ExactlyTheFourEntryPoints) {
    // nm lists only the dynamic symbols the library defines. The name is the last space-separated
    // field of each line.
    FILE* pipe = ::popen(("nm -D --defined-only " + std::string(KESTRUNE_LIBRARY)).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> names;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        // When a line has no space, rfind returns npos, npos + 1 wraps to 0, and the whole line is
        // taken.
        names.insert(text.substr(text.rfind(' ') + 1));
    }
    // A zero status means nm itself succeeded, so an empty set is not mistaken for a result.
    EXPECT_EQ(::pclose(pipe), 0);
    EXPECT_EQ(names, (std::set<std::string>{"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer",
                                            "DllUnregisterServer"}));
}

using Registration = test::ComponentFixture;

TEST_F(Registration, RegisterRecordsTheLibrarysOwnPathAndUnregisterRemovesIt) {
    const std::string line = "{145B8710-9350-411D-AB0A-841E5E6E0251} = " + libraryPath();
    ASSERT_EQ(registerServer(), kOk);
    // Registering writes one "{class id} = path" line. Registering again keeps a single line.
    EXPECT_EQ(count(registrationText(), line), 1u);
    ASSERT_EQ(registerServer(), kOk);
    EXPECT_EQ(count(registrationText(), "{145B8710"), 1u) << "registering again replaces the line";
    // The registered path is returned in a malloc'd string, which the caller frees with std::free.
    char* registered = QvRegisteredLibrary(&kClsidKestruneService);
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(std::string(registered), libraryPath());
    std::free(registered);

    ASSERT_EQ(unregisterServer(), kOk);
    EXPECT_EQ(count(registrationText(), "{145B8710"), 0u);
    EXPECT_EQ(QvRegisteredLibrary(&kClsidKestruneService), nullptr);
    // Unregistering removes the line, the lookup then gives null, and a second unregister still
    // succeeds.
    EXPECT_EQ(unregisterServer(), kOk) << "unregistering an unregistered class succeeds";
}

TEST_F(Registration, OtherLinesOfTheFileSurvive) {
    std::filesystem::create_directories(configHome_ + "/quorvane");
    const std::string others =
        "# my components\n{00000000-1111-2222-3333-444444444444} = /opt/other/libother.so\nnot a line\n";
    std::ofstream(registrationFile()) << others;
    ASSERT_EQ(registerServer(), kOk);
    // Comments, other classes and malformed lines are kept verbatim, and the other class still
    // resolves.
    EXPECT_EQ(count(registrationText(), others), 1u);
    const QvGuid otherClass = *parseGuid("{00000000-1111-2222-3333-444444444444}");
    char* other = QvRegisteredLibrary(&otherClass);
    ASSERT_NE(other, nullptr);
    EXPECT_STREQ(other, "/opt/other/libother.so");
    std::free(other);
    ASSERT_EQ(unregisterServer(), kOk);
    // After unregistering, the file equals the original text exactly.
    EXPECT_EQ(registrationText(), others);
}

TEST_F(Registration, RelativeLibraryPathsAreRefused) {
    // A relative path is refused before anything is written, so the file is never created.
    EXPECT_EQ(QvRegisterClass(&kClsidKestruneService, "libkestrune.so"), kInvalidArgument);
    EXPECT_FALSE(std::filesystem::exists(registrationFile()));
}

}  // namespace
}  // namespace qv::component
