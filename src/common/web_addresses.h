// Addresses the program's pages link to, kept in one place. The web hosts are
// under the reserved ".example" domain, so nothing is ever fetched from a
// real server; links that must work lead to the program itself.
#pragma once

namespace qv::web {

// Scheme and host of the advertisement server (banner image and link).
inline constexpr char16_t kAdvertisementServer[] = u"http://ads.quorvane.example";
// The no-glossary page's "download" link. No web site lists glossaries: the
// pop-up answers this address by opening the window that adds the
// dictionaries found on the machine. Help and Donate open the installed help
// page (main/forms/help_page.h).
inline constexpr char16_t kAddGlossaryAddress[] = u"quorvane:add-glossary";
// Download of the speech runtime, linked from the speech error page.
inline constexpr char16_t kSpeechRuntimeDownload[] = u"http://www.quorvane.example/download.asp?f=spchapi.exe";

}  // namespace qv::web
