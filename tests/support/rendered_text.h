// A line of text drawn as a screen would show it (dark, anti-aliased glyphs
// on white), as the gray picture the capture engine reads with OCR. Needs a
// QGuiApplication (the offscreen platform is enough).
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>

#include "main/platform/x11/capture/screen_image.h"

namespace qv::test {

inline capture::GrayImage renderedText(const QString& text, int pixelSize = 15,
                                       const QString& family = QStringLiteral("DejaVu Sans")) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    const QFontMetrics metrics(font);
    const int padding = 4;
    QImage image(metrics.horizontalAdvance(text) + 2 * padding, metrics.height() + 2 * padding,
                 QImage::Format_Grayscale8);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(padding, padding + metrics.ascent(), text);
    }
    capture::GrayImage gray{{0, 0}, image.width(), image.height(), {}};
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        gray.pixels.insert(gray.pixels.end(), row, row + image.width());
    }
    return gray;
}

}  // namespace qv::test
