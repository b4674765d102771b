/*
 * Paints the button pictures into transparent pixmaps with QPainter. Most start from the bevelled
 * face and then draw a glyph with a second painter. A pressed picture swaps the bevel's light and
 * shadow colours and shifts its glyph one pixel right and down, which makes it look sunken.
 * gearPicture has no bevel and no pressed form.
 */
#include "main/popup/window/button_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace qv {

namespace {

// The shared palette. kLight and kShadow trade places between the raised and the sunken bevel.
const QColor kFace(0xE9, 0xE5, 0xD6);
const QColor kFacePressed(0xC9, 0xC3, 0xAC);
const QColor kLight(0xFD, 0xFC, 0xFB);
const QColor kShadow(0x84, 0x7E, 0x66);
const QColor kGlyph(0x40, 0x40, 0x40);

// A transparent picture with a one-pixel bevel: raised when released,
// sunken when pressed.
QPixmap beveled(int width, int height, bool pressed) {
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.fillRect(0, 0, width, height, pressed ? kFacePressed : kFace);
    const QColor topLeft = pressed ? kShadow : kLight;
    const QColor bottomRight = pressed ? kLight : kShadow;
    p.setPen(topLeft);
    // Pixel coordinates are inclusive, so a 16-pixel edge runs from 0 to 15.
    p.drawLine(0, 0, width - 1, 0);
    p.drawLine(0, 0, 0, height - 1);
    p.setPen(bottomRight);
    p.drawLine(0, height - 1, width - 1, height - 1);
    p.drawLine(width - 1, 0, width - 1, height - 1);
    return pixmap;
}

}  // namespace

QPixmap exitPicture(bool pressed) {
    // beveled's painter has ended by the time it returns, so a new painter can draw on the same
    // pixmap.
    QPixmap pixmap = beveled(16, 16, pressed);
    QPainter p(&pixmap);
    const int d = pressed ? 1 : 0;
    p.setPen(QPen(kGlyph, 2, Qt::SolidLine, Qt::SquareCap));
    // These are two-pixel, square-capped diagonals from (4,4) to (11,11), centred in the 16 x 16
    // face.
    p.drawLine(4 + d, 4 + d, 11 + d, 11 + d);
    p.drawLine(11 + d, 4 + d, 4 + d, 11 + d);
    return pixmap;
}

QPixmap minimizePicture(bool pressed) {
    QPixmap pixmap = beveled(16, 16, pressed);
    QPainter p(&pixmap);
    const int d = pressed ? 1 : 0;
    p.fillRect(4 + d, 10 + d, 8, 2, kGlyph);
    return pixmap;
}

QPixmap voicePicture(bool pressed) {
    QPixmap pixmap = beveled(23, 19, pressed);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // This one translation shifts both the speaker and the waves when the button is pressed.
    p.translate(pressed ? 1 : 0, pressed ? 1 : 0);
    // Speaker body and cone.
    QPainterPath speaker;
    // Half-pixel points put the one-pixel antialiased outline on pixel centres, which keeps it
    // sharp.
    speaker.moveTo(3.5, 7.5);
    speaker.lineTo(6.5, 7.5);
    speaker.lineTo(10.5, 3.5);
    speaker.lineTo(10.5, 15.5);
    speaker.lineTo(6.5, 11.5);
    speaker.lineTo(3.5, 11.5);
    speaker.closeSubpath();
    p.setPen(QPen(kGlyph, 1));
    p.setBrush(kGlyph);
    p.drawPath(speaker);
    // Two sound waves.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kGlyph, 1.3));
    // Qt angles are in sixteenths of a degree. This arc runs from -50° to +50°, so it opens to the
    // right of the cone.
    p.drawArc(QRectF(9.5, 6.0, 6.0, 7.0), -50 * 16, 100 * 16);
    p.drawArc(QRectF(9.0, 3.0, 10.0, 13.0), -55 * 16, 110 * 16);
    return pixmap;
}

QPixmap gearPicture() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The origin moves to the centre. Each tooth is drawn at the top and the painter then turns
    // 45°; eight turns make a full circle.
    p.translate(8, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(kGlyph);
    for (int tooth = 0; tooth < 8; ++tooth) {
        p.drawRect(QRectF(-1.5, -7.5, 3, 4));
        p.rotate(45);
    }
    p.drawEllipse(QPointF(0, 0), 5, 5);
    p.setBrush(kFace);
    // The hub is filled with the face colour, not left transparent.
    p.drawEllipse(QPointF(0, 0), 2, 2);
    return pixmap;
}

QPixmap menuPicture() {
    QPixmap pixmap = beveled(16, 16, false);
    QPainter p(&pixmap);
    // The three bars lie at y = 4, 7 and 10, each two pixels high.
    for (int row = 0; row < 3; ++row) p.fillRect(4, 4 + 3 * row, 8, 2, kGlyph);
    return pixmap;
}

}  // namespace qv
