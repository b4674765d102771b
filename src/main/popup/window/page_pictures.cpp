#include "main/popup/window/page_pictures.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include "common/files.h"

namespace qv {

namespace {
constexpr int kPixelBudgetMegabytes = 64;
}

std::optional<QByteArray> pictureFileInFolder(const QUrl& address, const QString& folder) {
    if (folder.isEmpty()) return std::nullopt;
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty()) return std::nullopt;
    QString path = address.isLocalFile() ? address.toLocalFile() : address.path();
    if (path.isEmpty() || path.contains(QChar(0))) return std::nullopt;
    if (QDir::isRelativePath(path)) path = QDir(root).filePath(path);
    // canonicalFilePath follows links and drops "..": the real file decides.
    const QString real = QFileInfo(path).canonicalFilePath();
    if (real.isEmpty() || !real.startsWith(root + QLatin1Char('/'))) return std::nullopt;
    try {
        const std::string bytes = readAllBytes(real.toStdString(), limits::kPageImage);
        return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    } catch (const std::exception&) {
        return std::nullopt;  // a fifo, device, socket or oversized file draws nothing
    }
}

std::optional<QByteArray> pictureFromDataAddress(const QUrl& address, qsizetype maxCharacters) {
    const QByteArray encoded = address.toEncoded();
    if (encoded.size() > maxCharacters) return std::nullopt;
    const qsizetype comma = encoded.indexOf(',');
    if (!encoded.startsWith("data:") || comma < 0) return std::nullopt;
    const QByteArray header = encoded.mid(5, comma - 5);
    const QByteArray body = QByteArray::fromPercentEncoding(encoded.mid(comma + 1));
    if (header.endsWith(";base64")) {
        auto decoded = QByteArray::fromBase64Encoding(body);
        if (!decoded) return std::nullopt;
        return *decoded;
    }
    return body;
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
