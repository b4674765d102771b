/*
 * Draws the tray icon's open-book picture in code and bundles it in several sizes into one QIcon.
 */
#include "main/forms/tray_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace qv {

namespace {

QPixmap bookPicture(int size, bool enabled) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The drawing is done in a 32×32 space and scaled to the pixmap. At size 16 each unit becomes
    // half a pixel.
    p.scale(size / 32.0, size / 32.0);
    const QColor cover = enabled ? QColor(0x8B, 0x3A, 0x2B) : QColor(0x80, 0x80, 0x80);
    const QColor pages = enabled ? QColor(0xFF, 0xFB, 0xEA) : QColor(0xE0, 0xE0, 0xE0);
    p.setPen(QPen(cover.darker(140), 1.2));
    p.setBrush(cover);
    p.drawRoundedRect(QRectF(2, 6, 28, 21), 2, 2);
    QPainterPath left, right;
    left.moveTo(16, 9);
    left.cubicTo(12, 6, 7, 6, 4, 7);
    left.lineTo(4, 24);
    left.cubicTo(7, 23, 12, 23, 16, 26);
    left.closeSubpath();
    right.moveTo(16, 9);
    right.cubicTo(20, 6, 25, 6, 28, 7);
    right.lineTo(28, 24);
    right.cubicTo(25, 23, 20, 23, 16, 26);
    right.closeSubpath();
    p.setBrush(pages);
    p.setPen(QPen(QColor(0x60, 0x58, 0x40), 0.8));
    p.drawPath(left);
    p.drawPath(right);
    p.setPen(QPen(QColor(0x90, 0x88, 0x70), 0.8));
    // Four text lines on each page, slanting down towards the spine.
    for (int y : {12, 15, 18, 21}) {
        p.drawLine(QPointF(7, y), QPointF(14, y + 1));
        p.drawLine(QPointF(18, y + 1), QPointF(25, y));
    }
    return pixmap;
}

}  // namespace

QIcon trayIcon(bool captureEnabled) {
    QIcon icon;
    // Several sizes let the icon pick a pixmap near the tray's own size instead of scaling one.
    for (int size : {16, 22, 24, 32, 48, 64}) icon.addPixmap(bookPicture(size, captureEnabled));
    return icon;
}

}  // namespace qv
