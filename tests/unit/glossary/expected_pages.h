// Result pages written out by hand, line by line, independently of the code
// that builds them, for whole-page comparisons.
#pragma once

#include <string>

namespace qv::test {

// Every expected page starts with this fixed head, with CRLF line ends. Pages are compared whole,
// so any change in the builder's head must be copied here byte for byte.
inline const std::string kHead =
    "<HTML><HEAD>\r\n"
    "<style type=\"text/css\">\r\n"
    "<!--body {  scrollbar-3d-light-color: #EFEC5A;\r\n"
    "scrollbar-arrow-color: #000000; scrollbar-base-color: #d8d3c0;\r\n"
    "scrollbar-dark-shadow-color: #d8d3c0; scrollbar-face-color: #d8d3c0;\r\n"
    "scrollbar-highlight-color: #ffffff; scrollbar-shadow-color: #d8d3c0;\r\n"
    "scrollbar-track-color: #FFFFF4}--></style> \r\n"
    "<style type=\"text/css\">\r\n"
    "body {font: 12px \"Tahoma\", \"Trebuchet MS\", Verdana, Helvetica, sans-serif;}\r\n"
    "div.1px{padding: 0px 0px 1px 0px;}\r\n"
    "div.3px{padding: 7px 0px 3px 0px;}\r\n"
    "div.5px{padding: 0px 0px 5px 0px;}\r\n"
    "div.7px{padding: 0px 0px 7px 0px;}\r\n"
    "div.10px{padding: 0px 0px 10px 0px;}\r\n"
    "div.15px{padding: 0px 0px 15px 0px;}\r\n"
    "table.Header {border-width: 1px; border-spacing: ;\r\n"
    "border-style: solid; border-color: #c3bda7;\r\n"
    "border-collapse: collapse; background-color: #f5f3e7;}\r\n"
    "table.Header th {font: 12px \"Tahoma\", \"Trebuchet MS\", Verdana, Helvetica, sans-serif; border-width: 1px;\r\n"
    "padding: 0px; border-style: inset;\r\n"
    "border-color: #c6ced3; background-color: #f5f3e7;\r\n"
    "-moz-border-radius:;}</style>\r\n"
    "<META http-equiv=\" content-type\" content=\"text/html; charset=UTF-8\"></HEAD>\r\n"
    "<BODY bgcolor=\"#ece9d8\" topmargin=\"8\" leftmargin=\"8\">\r\n";

// The tail ends the page with no line break after it.
inline const std::string kTail = "</BODY></HTML>";

// One result block: a header table holding the title, the shown word in bold, then the first
// field. The second and third fields each follow under a rule line only when non-empty. For
// example, block("T", "w", "a") has no rule line at all.
inline std::string block(const std::string& title, const std::string& shown, const std::string& f1,
                         const std::string& f2 = "", const std::string& f3 = "") {
    std::string b = "<table class=\"Header\" width=\"100%\">\r\n"
                    "  <tr>\r\n"
                    "    <th height=\"20\"><div align=\"center\"><b>" + title + "\r\n"
                    "       </b></div></th>\r\n"
                    "  </tr>\r\n"
                    "</table>\r\n"
                    "<div class=\"3px\"><b>" + shown + "</b></div>\r\n" +
                    f1 + "\r\n";
    if (!f2.empty()) b += "<hr size=\"1\" class=\"Header\"><div class=\"1px\">" + f2 + "</div>\r\n";
    // f3 does not depend on f2, so an empty f2 with a non-empty f3 still gives f3 its own rule
    // line.
    if (!f3.empty()) b += "<hr size=\"1\" class=\"Header\"><div class=\"1px\">" + f3 + "</div>\r\n";
    // Each block closes with a spacer div, so blocks can be concatenated directly between kHead
    // and kTail.
    return b + "<div class=\"10px\"></div>\r\n";
}

// A linked image in which both the link and the image source carry the given language code.
inline std::string banner(const std::string& code) {
    return "<a href=\"http://ads.quorvane.example/ad/redirect.asp?lang=" + code +
           "\"><img border=\"0\" src=\"http://ads.quorvane.example/ad/" + code + ".jpg\" /></a>";
}

// The page shown when no glossary files are found: the head, one message line with an add-glossary
// link, then the tail.
inline const std::string kNoGlossaryPage =
    kHead +
    "Laguage files not found.<Br>Please <a href=\"quorvane:add-glossary\">download</a> a "
    "glossary." +
    kTail;

}  // namespace qv::test
