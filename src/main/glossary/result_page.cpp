/*
 * Builds the pieces of the result page as UTF-16 HTML; a caller joins head(), a body made of
 * blocks or messages, and tail(). The fixed pieces are built once into function-local statics and
 * returned by reference, so a caller may hold them for the program's life. Text from the looked-up
 * word goes through escapeHtml, while glossary titles and fields go in as they are.
 */
#include "main/glossary/result_page.h"

#include "common/error_report.h"

#include "common/web_addresses.h"

namespace qv::page {

namespace {
constexpr std::u16string_view kCrLf = u"\r\n";
}

const std::u16string& head() {
    // Built on the first call only. Every line, the last included, ends in CRLF, so whatever body
    // follows starts on a line of its own.
    static const std::u16string text = [] {
        const char16_t* lines[] = {
            u"<HTML><HEAD>",
            u"<style type=\"text/css\">",
            u"<!--body {  scrollbar-3d-light-color: #EFEC5A;",
            u"scrollbar-arrow-color: #000000; scrollbar-base-color: #d8d3c0;",
            u"scrollbar-dark-shadow-color: #d8d3c0; scrollbar-face-color: #d8d3c0;",
            u"scrollbar-highlight-color: #ffffff; scrollbar-shadow-color: #d8d3c0;",
            u"scrollbar-track-color: #FFFFF4}--></style> ",
            u"<style type=\"text/css\">",
            u"body {font: 12px \"Tahoma\", \"Trebuchet MS\", Verdana, Helvetica, sans-serif;}",
            u"div.1px{padding: 0px 0px 1px 0px;}",
            u"div.3px{padding: 7px 0px 3px 0px;}",
            u"div.5px{padding: 0px 0px 5px 0px;}",
            u"div.7px{padding: 0px 0px 7px 0px;}",
            u"div.10px{padding: 0px 0px 10px 0px;}",
            u"div.15px{padding: 0px 0px 15px 0px;}",
            u"table.Header {border-width: 1px; border-spacing: ;",
            u"border-style: solid; border-color: #c3bda7;",
            u"border-collapse: collapse; background-color: #f5f3e7;}",
            u"table.Header th {font: 12px \"Tahoma\", \"Trebuchet MS\", Verdana, Helvetica, sans-serif; border-width: 1px;",
            u"padding: 0px; border-style: inset;",
            u"border-color: #c6ced3; background-color: #f5f3e7;",
            u"-moz-border-radius:;}</style>",
            u"<META http-equiv=\" content-type\" content=\"text/html; charset=UTF-8\"></HEAD>",
            u"<BODY bgcolor=\"#ece9d8\" topmargin=\"8\" leftmargin=\"8\">",
        };
        std::u16string s;
        for (const char16_t* line : lines) {
            s += line;
            s += kCrLf;
        }
        return s;
    }();
    return text;
}

const std::u16string& tail() {
    static const std::u16string text = u"</BODY></HTML>";
    return text;
}

const std::u16string& emptyPage() {
    static const std::u16string text = u"<body bgcolor=\"#ece9d8\">";
    return text;
}

// One pass, one character at a time; the reserve is only a lower bound, since each reference is
// longer than its character. For example, "a<b" becomes "a&lt;b". Characters other than these
// four, the single quote included, are copied unchanged.
std::u16string escapeHtml(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        switch (c) {
            case u'&': out += u"&amp;"; break;
            case u'<': out += u"&lt;"; break;
            case u'>': out += u"&gt;"; break;
            case u'"': out += u"&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// The title and fields are not escaped. Field 1 always follows the word on its own line, even when
// it is empty.
std::u16string glossaryBlock(std::u16string_view title, std::u16string_view shownWord, const Hit& hit) {
    const std::u16string& f1 = hit.field(1);
    const std::u16string& f2 = hit.field(2);
    const std::u16string& f3 = hit.field(3);
    std::u16string b;
    b += u"<table class=\"Header\" width=\"100%\">\r\n";
    b += u"  <tr>\r\n";
    b += u"    <th height=\"20\"><div align=\"center\"><b>";
    b += title;
    b += u"\r\n       </b></div></th>\r\n";
    b += u"  </tr>\r\n";
    b += u"</table>\r\n";
    b += u"<div class=\"3px\"><b>";
    b += escapeHtml(shownWord);
    b += u"</b></div>\r\n";
    b += f1;
    b += kCrLf;
    // Fields 2 and 3 each get a rule and their own div, but only when they are not empty.
    for (const std::u16string* more : {&f2, &f3}) {
        if (more->empty()) continue;
        b += u"<hr size=\"1\" class=\"Header\"><div class=\"1px\">";
        b += *more;
        b += u"</div>\r\n";
    }
    b += u"<div class=\"10px\"></div>\r\n";
    return b;
}

std::u16string noResultBody(std::u16string_view lowerCasedWord, std::u16string_view noResultCaption) {
    // Only the word is escaped; the caption comes from the view and is inserted as is.
    return u"<b>" + escapeHtml(lowerCasedWord) + u"<br></b>\r\n" + std::u16string(noResultCaption) + u"<br><br>\r\n";
}

std::u16string noGlossaryMessage() {
    return std::u16string(u"Laguage files not found.<Br>Please <a href=\"") + web::kAddGlossaryAddress +
           u"\">download</a> a glossary.";
}

std::u16string errorLine(std::int32_t number, std::u16string_view description) {
    // The description and number are joined by errNoText first, so the whole line is escaped at
    // once.
    return u"<div class=\"10px\"><font color=\"#a00000\">" + escapeHtml(errNoText(number, description)) +
           u"</font></div>\r\n";
}

// The code is inserted unescaped into both the link's query and the image path: "de" gives
// "/ad/redirect.asp?lang=de" and "/ad/de.jpg" after the server.
std::u16string banner(std::u16string_view languageCode) {
    const std::u16string server = web::kAdvertisementServer;
    const std::u16string code(languageCode);
    return u"<a href=\"" + server + u"/ad/redirect.asp?lang=" + code + u"\"><img border=\"0\" src=\"" + server +
           u"/ad/" + code + u".jpg\" /></a>";
}

}  // namespace qv::page
