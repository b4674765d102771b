/*
 * Checks that speechErrorPage builds a complete result page, opening with page::head and closing
 * with page::tail, that names the cause and espeak-ng-data. It also checks that withSpeechNotice
 * puts the notice above an existing translation only once, and replaces text that is no result
 * page with the whole error page.
 */
#include "main/popup/speech_error_page.h"

#include <gtest/gtest.h>

#include "main/glossary/result_page.h"

namespace qv {
namespace {

TEST(SpeechErrorPage, NamesTheCauseAndWhatToInstall) {
    const std::u16string page = speechErrorPage();
    EXPECT_EQ(page.rfind(page::head(), 0), 0u);
    EXPECT_NE(page.find(u"No sound device or speech voice available. <Br>"), std::u16string::npos);
    EXPECT_NE(page.find(u"espeak-ng-data"), std::u16string::npos);
    EXPECT_EQ(page.find(u"Microsoft"), std::u16string::npos);
    EXPECT_EQ(page.substr(page.size() - page::tail().size()), page::tail());
}

TEST(SpeechErrorPage, NoticeGoesAboveTheTranslationOnce) {
    const std::u16string result = page::head() + u"<b>house</b> Haus" + page::tail();
    const std::u16string once = withSpeechNotice(result);
    EXPECT_NE(once.find(u"<b>house</b> Haus"), std::u16string::npos);
    EXPECT_LT(once.find(u"No sound device"), once.find(u"<b>house</b>"));
    EXPECT_EQ(withSpeechNotice(once), once) << "a second failure stacks a second notice";
    EXPECT_EQ(withSpeechNotice(u"not a result page"), speechErrorPage());
}

}  // namespace
}  // namespace qv
