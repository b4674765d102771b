#include "main/popup/speech_error_page.h"

#include <gtest/gtest.h>

#include "main/glossary/result_page.h"

namespace qv {
namespace {

TEST(SpeechErrorPage, IsHeadMessageDownloadLinkAndTail) {
    const std::u16string expected =
        page::head() +
        u"Audio driver or Speech API not installed. <Br>"
        u"<a href=\"http://www.quorvane.example/download.asp?f=spchapi.exe\">"
        u"Click here to download Microsoft Speech API</a>"
        u"</BODY></HTML>";
    EXPECT_EQ(speechErrorPage(), expected);
}

}  // namespace
}  // namespace qv
