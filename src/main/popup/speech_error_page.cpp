#include "main/popup/speech_error_page.h"

#include "common/web_addresses.h"
#include "main/glossary/result_page.h"

namespace qv {

std::u16string speechErrorPage() {
    return page::head() + u"Audio driver or Speech API not installed. <Br>" + u"<a href=\"" +
           web::kSpeechRuntimeDownload + u"\">Click here to download Microsoft Speech API</a>" + page::tail();
}

}  // namespace qv
