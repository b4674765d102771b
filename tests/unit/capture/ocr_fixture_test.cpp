// The line cut and Tesseract on strips of real application windows (the
// strip the engine grabs around a trigger point, cropped to the window).
// Each of these misled the earlier banding, which took every row with any
// ink across the strip as text: the text view's frame in mousepad and the
// scrollbar in rxvt-unicode ink every row, so the band covered the whole
// strip (three or four lines) and single-line OCR returned fragments
// ("market" read as "nor", "lantern" as "trcinandny", "tunnel" as
// "orchia'etanet").
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "common/text.h"
#include "main/platform/x11/capture/capture_chain.h"
#include "main/platform/x11/capture/line_cut.h"
#include "main/platform/x11/capture/ocr_words.h"
#include "main/platform/x11/capture/tesseract_recognizer.h"

namespace qv::capture {
namespace {

struct Fixture {
    const char* file;
    Point point;  // the trigger point in the strip
    std::u16string word;
    int linePitch;  // rows from one text line to the next in that window
};

std::ostream& operator<<(std::ostream& out, const Fixture& f) { return out << f.file; }

GrayImage load(const char* file) {
    QImage image(QStringLiteral(QV_CAPTURE_FIXTURES "/") + QString::fromUtf8(file));
    image = image.convertToFormat(QImage::Format_Grayscale8);
    GrayImage gray{{0, 0}, image.width(), image.height(), {}};
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        gray.pixels.insert(gray.pixels.end(), row, row + image.width());
    }
    return gray;
}

TesseractRecognizer& recognizer() {
    static TesseractRecognizer shared;
    return shared;
}

// The screen is the strip: the capture chain grabs from it as from X.
class StripScreen : public ScreenReader {
public:
    explicit StripScreen(GrayImage strip) : strip_(std::move(strip)) {}
    Rect screenRect() override { return strip_.screenRect(); }
    std::optional<Rect> windowRect(WindowId) override { return strip_.screenRect(); }
    WindowId topLevelAt(Point) override { return 1; }
    int processOf(WindowId) override { return 0; }
    GrayImage grab(const Rect& area) override { return cropImage(strip_, area); }

private:
    GrayImage strip_;
};

class OcrFixtureTest : public ::testing::TestWithParam<Fixture> {};

TEST_P(OcrFixtureTest, OneLineCutOutAndTheWordReadRight) {
    const Fixture& f = GetParam();
    GrayImage strip = load(f.file);
    ASSERT_FALSE(strip.empty());
    auto line = textLineAt(strip, f.point);
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->band.contains(f.point));
    // One line and its padding, never a neighbour's ink.
    EXPECT_LE(line->textHeight, f.linePitch);
    EXPECT_LE(line->band.height, f.linePitch + 6);
    ASSERT_TRUE(recognizer().ready());
    // The whole OCR path of a capture: strip, line cut, Tesseract, word choice.
    StripScreen screen(strip);
    CaptureBudget generous;
    generous.total = std::chrono::seconds(5);
    CaptureChain chain(screen, nullptr, &recognizer(), nullptr, generous);
    CaptureRequest request;
    request.Window = 1;
    request.X1 = request.X2 = f.point.x;
    request.Y1 = request.Y2 = f.point.y;
    EXPECT_EQ(toUtf8(chain.capture(request).Word), toUtf8(f.word));
    EXPECT_EQ(chain.lastSource(), CaptureSource::Ocr);
}

INSTANTIATE_TEST_SUITE_P(
    RealWindows, OcrFixtureTest,
    ::testing::Values(
        // mousepad, DejaVu Sans Mono 10: the text view's frame two pixels left of the text.
        Fixture{"mousepad-market.png", {29, 32}, u"market", 18},
        Fixture{"mousepad-lantern.png", {96, 32}, u"lantern", 18},
        Fixture{"mousepad-garden.png", {128, 32}, u"garden", 18},
        Fixture{"mousepad-tunnel.png", {155, 32}, u"tunnel", 18},
        // rxvt-unicode with its scrollbar, DejaVu Sans Mono 15 px.
        Fixture{"urxvt-river.png", {129, 10}, u"river", 18},
        Fixture{"urxvt-well-known.png", {83, 28}, u"well-known", 18},
        Fixture{"urxvt-tunnel.png", {200, 32}, u"tunnel", 18},
        Fixture{"urxvt-harbor.png", {63, 32}, u"harbor", 18},
        // featherpad (Qt 5), DejaVu Sans Mono 12 px: read at its own size the "l" became "L".
        Fixture{"featherpad-lantern.png", {78, 32}, u"lantern", 17},
        // gnome-text-editor (GTK 4), grey text, the caret against the first letter.
        Fixture{"gnome-text-editor-market.png", {39, 32}, u"market", 20},
        Fixture{"gnome-text-editor-lantern.png", {110, 32}, u"lantern", 20},
        Fixture{"gnome-text-editor-lantern-left.png", {111, 32}, u"lantern", 20}));

// Text drawn with Qt's offscreen platform in DejaVu Sans: the same path on
// pictures made at test time.
GrayImage rendered(const QString& text, int pixelSize, QColor fill, QColor ink, QRect fillArea, QSize size) {
    static int argc = 1;
    static char name[] = "capture_ocr_tests";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication app(argc, argv);
    }
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(214, 214, 214));
    QPainter painter(&image);
    painter.fillRect(fillArea, fill);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(fillArea, Qt::AlignCenter, text);
    painter.end();
    QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    GrayImage out{{0, 0}, gray.width(), gray.height(), {}};
    for (int y = 0; y < gray.height(); ++y) out.pixels.insert(out.pixels.end(), gray.constScanLine(y), gray.constScanLine(y) + gray.width());
    return out;
}

std::u16string ocrWordAt(const GrayImage& strip, Point point) {
    StripScreen screen(strip);
    CaptureBudget generous;
    generous.total = std::chrono::seconds(5);
    CaptureChain chain(screen, nullptr, &recognizer(), nullptr, generous);
    CaptureRequest request;
    request.Window = 1;
    request.X1 = request.X2 = point.x;
    request.Y1 = request.Y2 = point.y;
    return chain.capture(request).Word;
}

TEST(OcrRenderedTest, WhiteTextOnABlueButtonInAGreyDialog) {
    // A 110 x 28 button in a 400 x 64 strip; the dialog's grey fills most of it.
    GrayImage strip = rendered(QStringLiteral("Install"), 13, QColor(53, 132, 228), Qt::white, QRect(150, 18, 110, 28),
                               QSize(400, 64));
    ASSERT_TRUE(recognizer().ready());
    EXPECT_EQ(toUtf8(ocrWordAt(strip, Point{205, 32})), "Install");
}

}  // namespace
}  // namespace qv::capture
