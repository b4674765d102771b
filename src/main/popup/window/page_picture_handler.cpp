/*
 * Sizes and draws the pictures in a text document through a caller-supplied loader. The size comes
 * from the width and height in the picture's format. A missing dimension is filled from the loaded
 * image's aspect ratio. The result is scaled when the document lays out for a device finer than
 * the screen. Both sizing and drawing call the loader each time.
 */
#include "main/popup/window/page_picture_handler.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QScreen>
#include <QTextDocument>
#include <QTextFormat>

namespace qv {

namespace {

// Pictures are sized for the screen; a printer's finer dots scale them as
// Qt's own handler does.
qreal deviceScale(QTextDocument* document) {
    const QPaintDevice* device = document->documentLayout()->paintDevice();
    // Without a separate paint device the document lays out for the screen, and no scaling
    // applies.
    if (!device) return 1.0;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, 96 dpi is assumed.
    const int screenDpi = screen ? qRound(screen->logicalDotsPerInchY()) : 96;
    // A 600-dpi printer against a 96-dpi screen gives a scale of 6.25.
    return screenDpi > 0 ? qreal(device->logicalDpiY()) / qreal(screenDpi) : 1.0;
}

}  // namespace

PagePictureHandler::PagePictureHandler(Loader loader, QObject* parent) : QObject(parent), loader_(std::move(loader)) {}

QSizeF PagePictureHandler::intrinsicSize(QTextDocument* document, int, const QTextFormat& format) {
    const QTextImageFormat picture = format.toImageFormat();
    const bool hasWidth = picture.hasProperty(QTextFormat::ImageWidth);
    const bool hasHeight = picture.hasProperty(QTextFormat::ImageHeight);
    QSizeF size(hasWidth ? picture.width() : 0, hasHeight ? picture.height() : 0);
    // Both dimensions are given, so the picture is not loaded at all.
    if (hasWidth && hasHeight) return size * deviceScale(document);

    const QImage image = loader_(picture.name());
    // A missing dimension stays 0 here.
    if (image.isNull()) return size;  // a refused picture takes only the room the page gives it
    const QSizeF natural = image.deviceIndependentSize();
    if (!hasWidth && !hasHeight) {
        size = natural;
    } else if (hasWidth) {
        // A width of 200 with a natural size of 100 x 50 gives a height of 100.
        size.setHeight(natural.width() > 0 ? size.width() * natural.height() / natural.width() : 0);
    } else {
        size.setWidth(natural.height() > 0 ? size.height() * natural.width() / natural.height() : 0);
    }
    return size * deviceScale(document);
}

void PagePictureHandler::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                                    const QTextFormat& format) {
    const QImage image = loader_(format.toImageFormat().name());
    if (image.isNull()) return;
    // The whole image is stretched into the rectangle that the layout gave it.
    painter->drawImage(rect, image, image.rect());
}

void usePagePictureHandler(QTextDocument* document, PagePictureHandler::Loader loader) {
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    // The layout becomes the handler's parent, so the handler lives as long as the layout does.
    layout->registerHandler(QTextFormat::ImageObject, new PagePictureHandler(std::move(loader), layout));
}

}  // namespace qv
