// Real pages with hostile pictures, set into the real result view and laid
// out and drawn: only pictures inside the picture folder and bounded data:
// addresses may ever be drawn, nothing else may be read, and no picture a
// page names may make the view wait on a file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

#include "main/popup/window/result_browser.h"
#include "hang_watchdog.h"

namespace qv {
namespace {

// The picture inside the folder and the one outside it have colours that
// nothing else on a page has, so their pixels show whether they were drawn.
const QColor kInsideColour(0, 160, 0);
const QColor kOutsideColour(255, 0, 255);

// A picture folder with one picture and, around it, what a hostile glossary
// might point a page at.
class HostilePictures : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        folder = root.filePath("Quorvane");
        ASSERT_TRUE(QDir().mkpath(folder + "/data/folder.png"));
        QImage inside(16, 16, QImage::Format_RGB32);
        inside.fill(kInsideColour);
        ASSERT_TRUE(inside.save(folder + "/data/pic.png"));
        QImage outside(16, 16, QImage::Format_RGB32);
        outside.fill(kOutsideColour);
        ASSERT_TRUE(outside.save(root.filePath("outside.png")));
        ASSERT_TRUE(QFile::link(root.filePath("outside.png"), folder + "/data/link-out.png"));
        // The picture a view of twice the pixel density would look for
        // beside a missing one.
        ASSERT_TRUE(QFile::link(root.filePath("outside.png"), folder + "/data/missing@2x.png"));
        ASSERT_TRUE(QFile::link("/dev/zero", folder + "/data/zero.png"));
        insideFifo = folder + "/data/pipe.png";
        outsideFifo = root.filePath("pipe.png");
        ASSERT_EQ(::mkfifo(insideFifo.toLocal8Bit().constData(), 0600), 0);
        ASSERT_EQ(::mkfifo(outsideFifo.toLocal8Bit().constData(), 0600), 0);
        QFile css(folder + "/data/page.css");
        ASSERT_TRUE(css.open(QIODevice::WriteOnly));
        css.write("p { background-color: #ff00ff; color: #ff00ff }");
        css.close();
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        ASSERT_TRUE(inside.save(&png, "PNG"));
        pngBase64 = QString::fromLatin1(png.data().toBase64());
    }

    QString filled(QString markup) const {
        // Trailing zero bytes after a whole PNG still decode as the picture:
        // only the length makes this address too long.
        const QString padding(ResultBrowser::kMaxDataAddress, QLatin1Char('A'));
        return markup.replace("%F", folder)
            .replace("%R", root.path())
            .replace("%B", pngBase64)
            .replace("%P", padding);
    }

    static QString page(const QString& fragment) {
        return QStringLiteral("<html><body bgcolor=\"#ffffff\"><p>house</p>%1<p>Haus</p></body></html>").arg(fragment);
    }

    // The view laid out and drawn as it shows the page, at a pixel density.
    QImage drawn(const QString& html, qreal density) const {
        ResultBrowser browser;
        browser.setPictureFolder(folder);
        browser.resize(320, 240);
        browser.setHtmlDocument(html);
        browser.document()->documentLayout()->documentSize();
        QImage image(browser.size() * density, QImage::Format_ARGB32);
        image.setDevicePixelRatio(density);
        image.fill(Qt::white);
        browser.render(&image);
        return image;
    }

    std::vector<std::string> fifos() const { return {insideFifo.toStdString(), outsideFifo.toStdString()}; }

    QTemporaryDir root;
    QString folder;
    QString insideFifo;
    QString outsideFifo;
    QString pngBase64;
};

int pixelsOf(const QImage& image, const QColor& colour) {
    int count = 0;
    const QRgb wanted = colour.rgb();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) | 0xFF000000u) == wanted;
    }
    return count;
}

struct HostileCase {
    const char* what;
    // Put into the page between two lines of text. %F the picture folder,
    // %R the folder above it, %B a small PNG in base64, %P padding of the
    // longest data: address.
    const char* markup;
    // The page this one must draw exactly like when nothing may be drawn.
    const char* without;
    bool drawn;
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.what; }

class HostilePictureTable : public HostilePictures, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostilePictureTable, OnlyPicturesInsideTheFolderAreDrawnAndNothingWaits) {
    const HostileCase& c = GetParam();
    const QString withPicture = page(filled(QString::fromUtf8(c.markup)));
    const QString withoutPicture = page(filled(QString::fromUtf8(c.without)));
    for (const qreal density : {1.0, 2.0}) {
        QImage image;
        {
            test::HangWatchdog watchdog(std::string(c.what) + " drawn", fifos());
            image = drawn(withPicture, density);
            ASSERT_FALSE(watchdog.fired()) << c.what << ": the view waited on a file";
        }
        EXPECT_EQ(pixelsOf(image, kOutsideColour), 0) << c.what << " at density " << density;
        if (c.drawn) {
            EXPECT_GT(pixelsOf(image, kInsideColour), 0) << c.what << " at density " << density;
        } else {
            EXPECT_EQ(pixelsOf(image, kInsideColour), 0) << c.what << " at density " << density;
            // No stand-in icon either: the page draws as if the picture
            // were not there.
            EXPECT_TRUE(image == drawn(withoutPicture, density)) << c.what << " at density " << density;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostilePictureTable,
    ::testing::Values(
        HostileCase{"fifo outside the folder", R"~(<img src="%R/pipe.png">)~", "", false},
        HostileCase{"fifo inside the folder", R"~(<img src="data/pipe.png">)~", "", false},
        HostileCase{"fifo as a file address", R"~(<img src="file://%F/data/pipe.png">)~", "", false},
        HostileCase{"/dev/zero", R"~(<img src="/dev/zero">)~", "", false},
        HostileCase{"file:///dev/zero", R"~(<img src="file:///dev/zero">)~", "", false},
        HostileCase{"/dev/urandom", R"~(<img src="/dev/urandom">)~", "", false},
        HostileCase{"link inside the folder to /dev/zero", R"~(<img src="data/zero.png">)~", "", false},
        HostileCase{"picture outside, absolute path", R"~(<img src="%R/outside.png">)~", "", false},
        HostileCase{"picture outside, file address", R"~(<img src="file://%R/outside.png">)~", "", false},
        HostileCase{"picture outside, dot-dot", R"~(<img src="../outside.png">)~", "", false},
        HostileCase{"link inside the folder leading out", R"~(<img src="data/link-out.png">)~", "", false},
        HostileCase{"missing picture beside a denser one leading out", R"~(<img src="%F/data/missing.png">)~", "",
                    false},
        HostileCase{"a folder", R"~(<img src="data/folder.png">)~", "", false},
        HostileCase{"the picture folder itself", R"~(<img src="%F">)~", "", false},
        HostileCase{"remote address", R"~(<img src="http://127.0.0.1:9/a.png">)~", "", false},
        HostileCase{"Qt's own resource", R"~(<img src=":/qt-project.org/styles/commonstyle/images/file-16.png">)~", "",
                    false},
        HostileCase{"Qt's own resource as qrc address",
                    R"~(<img src="qrc:/qt-project.org/styles/commonstyle/images/file-16.png">)~", "", false},
        HostileCase{"data address beyond the limit", R"~(<img src="data:image/png;base64,%B%P">)~", "", false},
        HostileCase{"data address that is no picture", R"~(<img src="data:text/plain,hello">)~", "", false},
        HostileCase{"CSS background from a fifo", R"~(<p style="background-image: url(%R/pipe.png)">x</p>)~",
                    "<p>x</p>", false},
        HostileCase{"CSS background from outside", R"~(<p style="background-image: url(%R/outside.png)">x</p>)~",
                    "<p>x</p>", false},
        HostileCase{"table background from outside",
                    R"~(<table background="%R/outside.png"><tr><td>x</td></tr></table>)~",
                    "<table><tr><td>x</td></tr></table>", false},
        HostileCase{"style sheet from a fifo", R"~(<link rel="stylesheet" type="text/css" href="%R/pipe.png">)~",
                    R"~(<link rel="stylesheet" type="text/css">)~",
                    false},
        HostileCase{"style sheet inside the folder",
                    R"~(<link rel="stylesheet" type="text/css" href="data/page.css">)~",
                    R"~(<link rel="stylesheet" type="text/css">)~", false},
        HostileCase{"style sheet imported from a fifo", R"~(<style>@import url(%R/pipe.png);</style>)~",
                    "<style></style>", false},
        HostileCase{"picture inside, relative", R"~(<img src="data/pic.png">)~", "", true},
        HostileCase{"picture inside, file address", R"~(<img src="file://%F/data/pic.png">)~", "", true},
        HostileCase{"picture inside, dot-dot that stays", R"~(<img src="data/../data/pic.png">)~", "", true},
        HostileCase{"data address within the limit", R"~(<img src="data:image/png;base64,%B">)~", "", true},
        HostileCase{"CSS background inside", R"~(<p style="background-image: url(data/pic.png)">x</p>)~", "", true}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Every hostile picture of the table in one page.
const char kHostilePage[] =
    R"~(<p>house<img src="%R/pipe.png"><img src="data/pipe.png"><img src="/dev/zero"><img src="/dev/urandom">)~"
    R"~(<img src="%R/outside.png"><img src="data/link-out.png"><img src="%F/data/missing.png">)~"
    R"~(<img src=":/qt-project.org/styles/commonstyle/images/file-16.png">Haus</p>)~";

bool hasPicture(const QByteArray& pdf) { return pdf.contains("/Subtype /Image"); }

TEST_F(HostilePictures, PrintingDrawsOnlyThePicturesTheViewShows) {
    for (const bool withInside : {false, true}) {
        ResultBrowser browser;
        browser.setPictureFolder(folder);
        const QString pdfPath = root.filePath("page.pdf");
        {
            test::HangWatchdog watchdog("printing", fifos());
            browser.setHtmlDocument(filled(QString::fromLatin1(kHostilePage)) +
                                    (withInside ? QStringLiteral("<img src=\"data/pic.png\">") : QString()));
            QPdfWriter writer(pdfPath);
            browser.print(&writer);
            ASSERT_FALSE(watchdog.fired()) << "printing waited on a file";
        }
        QFile pdf(pdfPath);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        ASSERT_TRUE(bytes.startsWith("%PDF"));
        // The comparison can fail: the picture inside the folder is printed.
        EXPECT_EQ(hasPicture(bytes), withInside);
    }
}

TEST_F(HostilePictures, CopiedTextNeverReadsThePicturesItNames) {
    ResultBrowser browser;
    browser.setPictureFolder(folder);
    QByteArray office;
    QString text;
    {
        test::HangWatchdog watchdog("copying", fifos());
        browser.setHtmlDocument(filled(QString::fromLatin1(kHostilePage)));
        browser.selectAll();
        browser.copy();
        const QMimeData* copied = QApplication::clipboard()->mimeData();
        ASSERT_NE(copied, nullptr);
        // Asking for every format makes Qt write each of them.
        for (const QString& format : copied->formats()) copied->data(format);
        office = copied->data("application/vnd.oasis.opendocument.text");
        text = copied->text();
        ASSERT_FALSE(watchdog.fired()) << "copying waited on a file";
    }
    EXPECT_TRUE(text.contains("house")) << text.toStdString();
    // Qt's office document format embeds the pictures it names, read from
    // the files themselves: the view offers text and HTML only.
    EXPECT_TRUE(office.isEmpty());
}

TEST_F(HostilePictures, ToolTipsShowTheirTextAndNoPicture) {
    ResultBrowser browser;
    browser.setPictureFolder(folder);
    browser.resize(320, 240);
    browser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
    // A title attribute whose text is markup naming a fifo and an outside picture.
    const QString title = QStringLiteral("<img src=\"%1\"><img src=\"%2\">house")
                              .arg(outsideFifo, root.filePath("outside.png"));
    {
        test::HangWatchdog watchdog("tool tip", fifos());
        browser.setHtmlDocument(QStringLiteral("<p><span title=\"%1\">house</span></p>").arg(title.toHtmlEscaped()));
        QTextCursor cursor(browser.document());
        cursor.setPosition(2);
        const QPoint onWord = browser.cursorRect(cursor).center();
        QHelpEvent event(QEvent::ToolTip, onWord, browser.viewport()->mapToGlobal(onWord));
        QApplication::sendEvent(browser.viewport(), &event);
        ASSERT_FALSE(watchdog.fired()) << "the tool tip waited on a file";
    }
    // Shown as the text it is, tags and all, so that it names no picture.
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().contains("&lt;img")) << QToolTip::text().toStdString();
    EXPECT_FALSE(QToolTip::text().contains("<img")) << QToolTip::text().toStdString();
    QToolTip::hideText();
}

}  // namespace
}  // namespace qv
