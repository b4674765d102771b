// The line cut and Tesseract on strips of real application windows (the
// strip the engine grabs around a trigger point, cropped to the window).
// Each of these misled the earlier banding, which took every row with any
// ink across the strip as text: the text view's frame in mousepad and the
// scrollbar in rxvt-unicode ink every row, so the band covered the whole
// strip (three or four lines) and single-line OCR returned fragments
// ("market" read as "nor", "lantern" as "trcinandny", "tunnel" as
// "orchia'etanet").
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "common/text.h"
#include "main/platform/x11/capture/capture_chain.h"
#include "main/platform/x11/capture/line_cut.h"
#include "main/platform/x11/capture/ocr_words.h"
#include "main/platform/x11/capture/tessdata_languages.h"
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
        Fixture{"gnome-text-editor-lantern-left.png", {111, 32}, u"lantern", 20},
        // xterm in its core bitmap font "fixed" (6x13): 9 px glyphs at a 13 px
        // line pitch, so the rows above a line hold the descenders of the one
        // before ("market" under "shopping" read as "narket").
        Fixture{"xterm-fixed-bitmap.png", {32, 36}, u"market", 13},
        Fixture{"xterm-fixed-bitmap.png", {83, 36}, u"day", 13},
        Fixture{"xterm-fixed-bitmap.png", {128, 36}, u"engine", 13},
        Fixture{"xterm-fixed-bitmap.png", {32, 62}, u"garden", 13},
        Fixture{"xterm-fixed-bitmap.png", {88, 62}, u"river", 13},
        Fixture{"xterm-fixed-bitmap.png", {131, 62}, u"lantern", 13},
        Fixture{"xterm-fixed-bitmap.png", {32, 88}, u"market", 13},
        Fixture{"xterm-fixed-bitmap.png", {92, 88}, u"engine", 13},
        Fixture{"xterm-fixed-bitmap.png", {143, 88}, u"lantern", 13}));

// Screens drawn with Qt's offscreen platform, each the kind of screen that
// misled the line cut or the recognizer in a real application, read through
// the same path.
struct Drawing {
    QImage image;
    Point point;  // where the trigger lands
};

void ensureGuiApplication() {
    static int argc = 1;
    static char name[] = "capture_ocr_tests";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication app(argc, argv);
    }
}

QFont pixelFont(int pixelSize, const char* family = "DejaVu Sans") {
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixelSize);
    return font;
}

GrayImage grayOf(const QImage& image) {
    QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    GrayImage out{{0, 0}, gray.width(), gray.height(), {}};
    for (int y = 0; y < gray.height(); ++y) {
        const uchar* row = gray.constScanLine(y);
        out.pixels.insert(out.pixels.end(), row, row + gray.width());
    }
    return out;
}

// The rows of image from `from` down to `to` (inclusive) where any pixel is darker than 160.
std::vector<int> inkedRows(const QImage& image, int from, int to) {
    std::vector<int> rows;
    for (int y = from; y <= to; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160) {
                rows.push_back(y);
                break;
            }
    return rows;
}

// Two lines of labels set close, as on a form, with a grid dot every 10
// pixels on the one blank row between them, as a form editor draws its grid
// (read as "Parke" while only dotted columns counted as furniture: the dots
// joined the two lines into one band).
Drawing gridDotsBetweenLines() {
    QImage image(400, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QFont font = pixelFont(12);
    const QFontMetrics metrics(font);
    const int firstBaseline = 24, secondBaseline = firstBaseline + metrics.height();
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(QColor(30, 30, 30));
        painter.drawText(20, firstBaseline, QStringLiteral("pencil castle harbor"));
        painter.drawText(20, secondBaseline, QStringLiteral("market ledger window"));
    }
    std::vector<int> inked = inkedRows(image, firstBaseline, secondBaseline);
    int gap = firstBaseline;
    for (int y = firstBaseline; y <= secondBaseline; ++y)
        if (std::find(inked.begin(), inked.end(), y) == inked.end()) {
            gap = y;
            break;
        }
    for (int x = 3; x < image.width(); x += 10) image.setPixel(x, gap, qRgb(60, 60, 60));
    return {image, Point{38, firstBaseline - 4}};
}

// A text cursor against the "g" of "garden": as tall as the line, its last
// row the last row of the "g"'s descender, as an office document draws it
// (read as "arden" or "lyarden" while only cursors reaching below every
// glyph were painted out).
Drawing caretBeforeADescender() {
    QImage image(400, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QFont font = pixelFont(14);
    const QFontMetrics metrics(font);
    const int baseline = 36, left = 60;
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(20, baseline, QStringLiteral("a"));
        painter.drawText(left, baseline, QStringLiteral("garden path"));
    }
    const int lowest = inkedRows(image, baseline, 63).back();
    for (int y = lowest - metrics.height() + 1; y <= lowest; ++y) image.setPixel(left, y, qRgb(0, 0, 0));
    return {image, Point{left + metrics.horizontalAdvance(QStringLiteral("gar")), baseline - 4}};
}

// A font viewer's sample: "The quick" at 80 px, the strip cutting through it
// (read as "Ihe" while every horizontal run of 48 pixels was a rule).
Drawing displaySizeText() {
    QImage image(600, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QFont font = pixelFont(80);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(QColor(40, 40, 40));
        painter.drawText(30, 90, QStringLiteral("The quick"));
    }
    return {image, Point{30 + QFontMetrics(font).horizontalAdvance(QStringLiteral("Th")), 62}};
}

// A font viewer's largest sample, letters taller than the 64-row strip, the
// trigger in the hollow of the "o" of "fox" (read as "nr" from that strip).
Drawing textTallerThanTheStrip() {
    QImage image(1000, 160, QImage::Format_RGB32);
    image.fill(QColor(250, 250, 250));
    const QFont font = pixelFont(93);
    const QFontMetrics metrics(font);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(QColor(46, 52, 54));
        painter.drawText(5, 120, QStringLiteral("The quick brown fox"));
    }
    const int o = 5 + metrics.horizontalAdvance(QStringLiteral("The quick brown f"));
    return {image, Point{o + metrics.horizontalAdvance(QStringLiteral("o")) / 2, 120 - metrics.xHeight() / 2}};
}

// Lines of a sample set close, the trigger on a word without ascenders whose
// neighbours have them ("jumps" read as "JUMPS" from its own rows alone).
Drawing aWordWithoutAscenders() {
    QImage image(700, 100, QImage::Format_RGB32);
    image.fill(QColor(250, 250, 250));
    const QFont font = pixelFont(34);
    const QFontMetrics metrics(font);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(QColor(46, 52, 54));
        painter.drawText(5, 30, QStringLiteral("The quick brown fox jumps over the lazy"));
        painter.drawText(5, 30 + metrics.height(), QStringLiteral("The quick brown fox jumps over the lazy"));
    }
    const int jumps = 5 + metrics.horizontalAdvance(QStringLiteral("The quick brown fox "));
    return {image, Point{jumps + metrics.horizontalAdvance(QStringLiteral("ju")), 30 + metrics.height() - 6}};
}

// A 110 x 28 blue button with white text in a grey dialog, which fills most of the strip.
Drawing whiteTextOnABlueButton() {
    QImage image(400, 64, QImage::Format_RGB32);
    image.fill(QColor(214, 214, 214));
    {
        QPainter painter(&image);
        const QRect button(150, 18, 110, 28);
        painter.fillRect(button, QColor(53, 132, 228));
        painter.setFont(pixelFont(13));
        painter.setPen(Qt::white);
        painter.drawText(button, Qt::AlignCenter, QStringLiteral("Install"));
    }
    return {image, Point{205, 32}};
}

// German words on a line of a text editor.
Drawing germanWords() {
    QImage image(400, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QFont font = pixelFont(15);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(20, 36, QString::fromUtf8("alte Häuser am Fluss"));
    }
    return {image, Point{20 + QFontMetrics(font).horizontalAdvance(QString::fromUtf8("alte Hä")), 31}};
}

struct DrawnScreen {
    const char* name;
    Drawing (*draw)();
    const char* word;
    bool german = false;
};

std::ostream& operator<<(std::ostream& out, const DrawnScreen& s) { return out << s.name; }

class OcrDrawnScreenTest : public ::testing::TestWithParam<DrawnScreen> {};

TEST_P(OcrDrawnScreenTest, TheWordUnderThePointReadsRight) {
    const DrawnScreen& screen = GetParam();
    ensureGuiApplication();
    TextRecognizer* reader = &recognizer();
    std::optional<TesseractRecognizer> german;
    if (screen.german) {
        TessdataLanguages found = installedLanguages({"eng", "deu"}, tessdataFolders(std::getenv("TESSDATA_PREFIX")));
        if (found.languages != "deu+eng") GTEST_SKIP() << "no deu.traineddata installed";
        reader = &german.emplace(found.languages, found.folder);
    }
    Drawing drawing = screen.draw();
    StripScreen strip(grayOf(drawing.image));
    CaptureBudget generous;
    generous.total = std::chrono::seconds(5);
    CaptureChain chain(strip, nullptr, reader, nullptr, generous);
    CaptureRequest request;
    request.Window = 1;
    request.X1 = request.X2 = drawing.point.x;
    request.Y1 = request.Y2 = drawing.point.y;
    EXPECT_EQ(toUtf8(chain.capture(request).Word), screen.word);
    EXPECT_EQ(chain.lastSource(), CaptureSource::Ocr);
}

INSTANTIATE_TEST_SUITE_P(Drawn, OcrDrawnScreenTest,
                         ::testing::Values(DrawnScreen{"grid-dots", gridDotsBetweenLines, "pencil"},
                                           DrawnScreen{"caret-before-descender", caretBeforeADescender, "garden"},
                                           DrawnScreen{"display-size", displaySizeText, "The"},
                                           DrawnScreen{"taller-than-the-strip", textTallerThanTheStrip, "fox"},
                                           DrawnScreen{"no-ascenders", aWordWithoutAscenders, "jumps"},
                                           DrawnScreen{"button", whiteTextOnABlueButton, "Install"},
                                           DrawnScreen{"german", germanWords, "Häuser", true}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
}  // namespace qv::capture
