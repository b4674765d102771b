// Lays out and draws the pictures (<img>) of the result view's pages. Qt's
// own handler for pictures asks the document for the picture and, when the
// document gives none, loads the file the page names by itself (a blocking
// open() of a fifo, any file on the disk, Qt's built-in resources), probes
// for "name@2x" files beside it and draws a stand-in icon for a picture it
// cannot load. This handler takes the place of Qt's on the view's document
// layout: every picture comes from the view's loader and from nowhere else,
// and a picture the loader refuses takes only the room the page gives it
// (width and height attributes) and draws nothing.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QTextObjectInterface>
#include <functional>

namespace qv {

class PagePictureHandler : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    // The picture a page names (the src attribute as written); a null image
    // when there is none to draw.
    using Loader = std::function<QImage(const QString& name)>;

    PagePictureHandler(Loader loader, QObject* parent);

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;

private:
    Loader loader_;
};

// Puts a handler with this loader in the place of Qt's picture handler on
// the document's layout. The layout owns the handler. Printing copies the
// layout's handlers to the copy of the document it prints, so the same
// handler draws the printed pictures.
void usePagePictureHandler(QTextDocument* document, PagePictureHandler::Loader loader);

}  // namespace qv
