// Addresses of Quorvane's web pages, kept in one place. The hosts are under
// the reserved ".example" domain until the project has a site of its own, so
// nothing is ever fetched from a real server.
#pragma once

namespace qv::web {

// Scheme and host of the advertisement server (banner image and link).
inline constexpr char16_t kAdvertisementServer[] = u"http://ads.quorvane.example";
// The page listing glossaries to download.
inline constexpr char16_t kGlossaryDownloadPage[] = u"http://www.quorvane.example/glossaries.html";
// The same page at its list of glossary packs (the glossary manager's "Add Glossary").
inline constexpr char16_t kGlossaryPacksPage[] = u"http://www.quorvane.example/glossaries.html#packs";
// The help page (tray menu).
inline constexpr char16_t kHelpPage[] = u"http://www.quorvane.example/help.html";
// The donation page of the payment service (tray menu), with the project's
// account, button code and logo.
inline constexpr char16_t kDonationPage[] =
    u"https://www.payments.example/cgi-bin/webscr?cmd=_donations&business=donate%40quorvane.example"
    u"&lc=GB&item_name=Quorvane&currency_code=USD&bn=QV-DonateButton"
    u"&image_url=http%3A%2F%2Fwww.quorvane.example%2Fimages%2Flogo.png";
// Download of the speech runtime, linked from the speech error page.
inline constexpr char16_t kSpeechRuntimeDownload[] = u"http://www.quorvane.example/download.asp?f=spchapi.exe";

}  // namespace qv::web
