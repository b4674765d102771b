/*
 * Looks for the help page in two places relative to the program folder, in a fixed order, and
 * turns the first one found into a file: address, optionally with a section fragment.
 */
#include "main/forms/help_page.h"

#include <QDir>
#include <QFileInfo>

namespace qv {

QString helpPageFile(const QString& programFolder) {
    for (const char* relative : {"help/index.html", "../share/quorvane/help/index.html"}) {
        const QFileInfo file(QDir(programFolder).filePath(QString::fromLatin1(relative)));
        // Only a regular file counts, so a directory with that name is skipped.
        if (file.isFile()) return file.absoluteFilePath();
    }
    return {};
}

QUrl helpPageAddress(const QString& programFolder, const QString& section) {
    const QString file = helpPageFile(programFolder);
    // A default QUrl is invalid, which is what the tray's Help checks for; with section "about"
    // the address ends in index.html#about.
    if (file.isEmpty()) return {};
    QUrl address = QUrl::fromLocalFile(QDir::cleanPath(file));
    if (!section.isEmpty()) address.setFragment(section);
    return address;
}

}  // namespace qv
