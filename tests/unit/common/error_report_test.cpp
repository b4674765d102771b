/*
 * Checks the texts users see for errors, the one-line log entry written to stderr, and how asError
 * turns any caught exception into an Error. An Error keeps its own number, a std::exception gives
 * 51 with its what() text, any other thrown value gives 51 with a fixed text, and bad_alloc gives
 * 7 with an out-of-memory sentence.
 */
#include "common/error_report.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace qv {
namespace {

TEST(ErrorReport, MessageTextsAsUsersSeeThem) {
    EXPECT_EQ(errNoText(Error(53)), u"File not found Err No:53");
    EXPECT_EQ(advisoryText(70, u"Permission denied"), u"Error Code: 70\n\nPermission denied");
    EXPECT_EQ(advisoryText(5, u"Bad", u"during Form_Load"), u"Error Code: 5\n\nBad\n\nduring Form_Load");
}

TEST(ErrorReport, LogIsOneLineWithNumberAndText) {
    testing::internal::CaptureStderr();
    // The newline inside the text must come out as a space so the entry stays on one line after
    // the program tag and the context given.
    logError("saving settings", 75, u"Path/File access error\nsecond line");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "quorvane: saving settings: error 75: Path/File access error second line\n");
}

TEST(ErrorReport, AnyExceptionBecomesAnError) {
    struct Case {
        std::exception_ptr thrown;
        std::int32_t number;
        std::u16string description;
    };
    const Case cases[] = {
        {std::make_exception_ptr(Error(6)), 6, u"Overflow"},
        {std::make_exception_ptr(std::runtime_error("disk gone")), 51, u"disk gone"},
        {std::make_exception_ptr(42), 51, u"unknown exception"},
        {std::make_exception_ptr(std::bad_alloc()), 7,
         u"Out of memory: the work needed more memory than the system could give."},
    };
    for (const Case& c : cases) {
        const Error e = asError(c.thrown);
        EXPECT_EQ(e.number(), c.number);
        EXPECT_EQ(e.description(), c.description);
    }
}

}  // namespace
}  // namespace qv
