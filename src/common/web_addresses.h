// Addresses of Quorvane's web pages, kept in one place. The hosts are under
// the reserved ".example" domain until the project has a site of its own, so
// nothing is ever fetched from a real server.
#pragma once

namespace qv::web {

// Scheme and host of the advertisement server (banner image and link).
inline constexpr char16_t kAdvertisementServer[] = u"http://ads.quorvane.example";
// The page listing glossaries to download.
inline constexpr char16_t kGlossaryDownloadPage[] = u"http://www.quorvane.example/glossaries.html";
// Download of the speech runtime, linked from the speech error page.
inline constexpr char16_t kSpeechRuntimeDownload[] = u"http://www.quorvane.example/download.asp?f=spchapi.exe";

}  // namespace qv::web
