// The help page installed with the program, opened by the tray's Help (and at
// its "About" section by Donate): the program has no web site to send anyone to.
#pragma once

#include <QString>
#include <QUrl>

namespace qv {

// programFolder/help/index.html when it exists (a build tree), else
// programFolder/../share/quorvane/help/index.html when that exists (an
// installed program), else "".
QString helpPageFile(const QString& programFolder);

// The file: address of the page, at section (an element id) when not empty.
// Invalid when the page is not there.
QUrl helpPageAddress(const QString& programFolder, const QString& section = QString());

// The id of the page's "About" section, which Donate opens.
inline constexpr char kHelpAboutSection[] = "about";

}  // namespace qv
