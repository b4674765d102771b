/*
 * Turns a page's picture address into decoded pixels in two steps. pictureFileInFolder or
 * pictureFromDataAddress turns the Qt address into a byte string and hands the bounds checks to
 * the common plain C++ helpers, then converts their result back to a QByteArray. decodePicture
 * then decodes those bytes under a pixel allocation limit. isWebOrMailLink stands apart and only
 * classifies a link by its scheme.
 */
#include "main/popup/window/page_pictures.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <string>
#include <string_view>

#include "common/files.h"
#include "common/page_picture_source.h"

namespace qv {

namespace {
// QImageReader::setAllocationLimit counts megabytes; a picture whose decoded pixels would exceed
// this reads as a null image.
constexpr int kPixelBudgetMegabytes = 64;

QByteArray toBytes(const std::string& bytes) { return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())); }
}  // namespace

std::optional<QByteArray> pictureFileInFolder(const QUrl& address, const QString& folder) {
    // A file: address gives its local path; any other address, such as a bare relative name, gives
    // its path part.
    const QString path = address.isLocalFile() ? address.toLocalFile() : address.path();
    if (path.isEmpty() || folder.isEmpty()) return std::nullopt;
    const auto bytes = pictureFileBytes(QFile::encodeName(path).toStdString(),
                                        QFile::encodeName(folder).toStdString(), limits::kPageImage);
    if (!bytes) return std::nullopt;
    return toBytes(*bytes);
}

std::optional<QByteArray> pictureFromDataAddress(const QUrl& address, qsizetype maxCharacters) {
    const QByteArray encoded = address.toEncoded();
    const auto bytes = dataAddressBytes(std::string_view(encoded.constData(), static_cast<std::size_t>(encoded.size())),
                                        static_cast<std::size_t>(maxCharacters));
    if (!bytes) return std::nullopt;
    return toBytes(*bytes);
}

QImage decodePicture(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kPixelBudgetMegabytes);
    return reader.read();
}

bool isWebOrMailLink(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}

}  // namespace qv
