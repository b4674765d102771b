/*
 * Builds the speech notice as HTML between the result page's head and tail. withSpeechNotice puts
 * the notice directly after an existing page's head and keeps the rest of the page, tail included.
 */
#include "main/popup/speech_error_page.h"

#include "main/glossary/result_page.h"

namespace qv {

namespace {

constexpr char16_t kNoticeStart[] = u"<div class=\"speechnotice\">";
constexpr char16_t kNoticeEnd[] = u"</div><hr>";

std::u16string notice() {
    return std::u16string(kNoticeStart) +
           u"No sound device or speech voice available. <Br>"
           u"Start a sound server (PipeWire or PulseAudio) or connect a sound card; "
           u"the voices come with the package espeak-ng-data." +
           kNoticeEnd;
}

}  // namespace

std::u16string speechErrorPage() { return page::head() + notice() + page::tail(); }

std::u16string withSpeechNotice(const std::u16string& currentPage) {
    const std::u16string head = page::head();
    // A page that does not start with exactly the current head cannot be split, so the notice is
    // shown alone.
    if (currentPage.compare(0, head.size(), head) != 0) return speechErrorPage();
    std::u16string content = currentPage.substr(head.size());
    // Only a notice directly after the head is replaced. If its end marker is missing, the content
    // stays whole and gets a second notice above it.
    if (content.compare(0, std::char_traits<char16_t>::length(kNoticeStart), kNoticeStart) == 0) {
        const std::size_t end = content.find(kNoticeEnd);
        if (end != std::u16string::npos)
            content.erase(0, end + std::char_traits<char16_t>::length(kNoticeEnd));
    }
    return head + notice() + content;
}

}  // namespace qv
