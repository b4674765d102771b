// The result pages use class names that begin with a digit ("3px"), which
// Qt's style-sheet parser rejects, and then it drops the whole style sheet.
// For display only, such names get a prefix that makes them valid, both in
// the selectors of <style> blocks and in class attributes. Pictures the view
// never loads (remote ones, such as the online banner's) are left out, so
// they take no room in the page. Nothing else in the page changes.
#pragma once

#include <QString>

namespace qv {

// The prefix put before a class name that starts with a digit ("3px" ->
// "qv-3px") or with "-" and a digit.
inline constexpr char kDigitClassPrefix[] = "qv-";

QString displayableHtml(const QString& html);

}  // namespace qv
