// What the result view may show as a picture: files inside one folder and
// data: addresses, both bounded (the decision is common/page_picture_source,
// plain C++ that the fuzz targets drive), decoded with a pixel budget.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>
#include <optional>

namespace qv {

// The bytes of the picture file an address names, when it lies inside
// folder: a relative address resolves against folder; links are followed
// and the real file must still lie inside it. The file is read only when it
// is a regular file of at most limits::kPageImage bytes. nullopt otherwise.
std::optional<QByteArray> pictureFileInFolder(const QUrl& address, const QString& folder);

// The bytes a data: address carries (base64 or percent-encoded), when the
// address has at most maxCharacters characters; nullopt otherwise.
std::optional<QByteArray> pictureFromDataAddress(const QUrl& address, qsizetype maxCharacters);

// The picture in bytes; a null image for anything that is not a picture or
// would need more than 64 MB of pixels (a small file can claim a huge size).
QImage decodePicture(const QByteArray& bytes);

// True for http, https and mailto addresses: the only links a page reports.
bool isWebOrMailLink(const QUrl& url);

}  // namespace qv
