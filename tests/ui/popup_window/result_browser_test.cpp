/*
 * Tests the result view and the rewrite that makes result pages displayable. A table of markup
 * pairs pins what displayableHtml changes. Class names that begin with a digit, or with a hyphen
 * and a digit, get a qv- prefix in style sheets and class attributes, and remote pictures are
 * dropped; text, comments and other attributes stay. The view tests set a page and then check
 * drawn pixels, link and context-menu signals, and the pictures the view hands Qt's document
 * through pagePicture and loadResource. The picture tests build a folder of real files, links, a
 * fifo and data addresses, and time each lookup so that a read that blocks fails.
 */
#include "main/popup/window/result_browser.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QTimer>

#include "main/popup/window/displayable_html.h"

namespace qv {
namespace {

// The style part of a result page's head and a block of its body.
const QString kPage = QStringLiteral(
    "<HTML><HEAD>\r\n"
    "<style type=\"text/css\">\r\n"
    "<!--body {  scrollbar-3d-light-color: #EFEC5A;\r\n"
    "scrollbar-track-color: #FFFFF4}--></style> \r\n"
    "<style type=\"text/css\">\r\n"
    "body {font: 12px \"Tahoma\", \"Trebuchet MS\", Verdana, Helvetica, sans-serif;}\r\n"
    "div.1px{padding: 0px 0px 1px 0px;}\r\n"
    "div.3px{padding: 7px 0px 3px 0px;}\r\n"
    "div.10px{padding: 0px 0px 10px 0px;}\r\n"
    "table.Header {border-width: 1px; border-spacing: ;\r\n"
    "border-style: solid; border-color: #c3bda7;\r\n"
    "border-collapse: collapse; background-color: #f5f3e7;}\r\n"
    "</style>\r\n"
    "<META http-equiv=\" content-type\" content=\"text/html; charset=UTF-8\"></HEAD>\r\n"
    "<BODY bgcolor=\"#ece9d8\" topmargin=\"8\" leftmargin=\"8\">\r\n"
    "<table class=\"Header\" width=\"100%\"><tr><th>English - German</th></tr></table>\r\n"
    "<div class=\"3px\"><b>house</b></div>\r\n"
    "<hr size=\"1\" class=\"Header\"><div class=\"1px\">Haus; div.3px is 1.5 wide</div>\r\n"
    "<div class=\"10px\"></div>\r\n"
    "</BODY></HTML>");

// One input and the exact output expected from displayableHtml.
struct RewriteCase {
    const char* what;
    const char* in;
    const char* out;
};

class DisplayableHtmlTable : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(DisplayableHtmlTable, RewritesOnlyDigitFirstClassNames) {
    const RewriteCase& c = GetParam();
    EXPECT_EQ(displayableHtml(QString::fromUtf8(c.in)).toStdString(), c.out) << c.what;
}

// The remote case removes whole img elements, even when the address is unquoted, upper-case or
// follows a space, while the link around them stays. An img that has an address only in alt is
// kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayableHtmlTable,
    ::testing::Values(
        RewriteCase{"selector", "<style>div.3px{padding: 7px 0px 3px 0px;}</style>",
                    "<style>div.qv-3px{padding: 7px 0px 3px 0px;}</style>"},
        RewriteCase{"selector list and bare class", "<STYLE type=x>.1px, p.15px b {margin: .5em}</STYLE>",
                    "<STYLE type=x>.qv-1px, p.qv-15px b {margin: .5em}</STYLE>"},
        RewriteCase{"valid names stay", "<style>table.Header th {font: 12px Tahoma;} .a1 {}</style>",
                    "<style>table.Header th {font: 12px Tahoma;} .a1 {}</style>"},
        RewriteCase{"comments stay", "<style>/* div.3px */ div.7px{}</style>",
                    "<style>/* div.3px */ div.qv-7px{}</style>"},
        RewriteCase{"attribute selector stays", "<style>div[title=\"a.3px\"]{}</style>",
                    "<style>div[title=\"a.3px\"]{}</style>"},
        RewriteCase{"double-quoted attribute", "<div class=\"3px\">x</div>", "<div class=\"qv-3px\">x</div>"},
        RewriteCase{"single-quoted and unquoted", "<div CLASS='5px'><p class=7px>y</p></div>",
                    "<div CLASS='qv-5px'><p class=qv-7px>y</p></div>"},
        RewriteCase{"class list", "<td class=\"Header 10px -2x\">z</td>", "<td class=\"Header qv-10px qv--2x\">z</td>"},
        RewriteCase{"text is never touched", "class=\"3px\" and div.3px{} in text",
                    "class=\"3px\" and div.3px{} in text"},
        RewriteCase{"other attributes stay", "<img alt=\"3px\" src=\"x.3px\" data-class=\"3px\">",
                    "<img alt=\"3px\" src=\"x.3px\" data-class=\"3px\">"},
        RewriteCase{"remote pictures left out", "<a href=\"http://a.example/r\"><img border=\"0\" src=\"http://a.example/1.jpg\" /></a>"
                    "<IMG SRC='HTTPS://a.example/2.png'><img class=3px src= ftp://a.example/3.png>",
                    "<a href=\"http://a.example/r\"></a>"},
        RewriteCase{"local and data pictures stay", "<img src=\"data/pic.png\"><img src=\"file:///tmp/p.png\">"
                    "<img src=\"data:image/png;base64,AAAA\"><img alt=\"http://a.example/x.png\">",
                    "<img src=\"data/pic.png\"><img src=\"file:///tmp/p.png\">"
                    "<img src=\"data:image/png;base64,AAAA\"><img alt=\"http://a.example/x.png\">"}));

// Only the root frame's direct child frames are searched. The first table found is returned, or
// null when there is none.
QTextTable* firstTable(QTextDocument* document) {
    for (QTextFrame* frame : document->rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(frame)) return table;
    }
    return nullptr;
}

// The view returns the page text exactly as it was set, while its document shows the style sheet's
// table background. Its plain text must match Qt's own parse of the unchanged page, so the rewrite
// alters no visible text.
TEST(ResultBrowser, StyleSheetSurvivesAndTheTextStaysTheSame) {
    ResultBrowser browser;
    browser.setHtmlDocument(kPage);
    EXPECT_EQ(browser.htmlDocument(), kPage);
    QTextTable* table = firstTable(browser.document());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->format().background().color(), QColor("#f5f3e7"));

    QTextDocument unchanged;
    unchanged.setHtml(kPage);
    EXPECT_EQ(browser.toPlainText(), unchanged.toPlainText());
    EXPECT_TRUE(browser.toPlainText().contains("div.3px is 1.5 wide"));
    // Qt drops the whole style sheet of the page as written; that is what
    // the rewrite is for.
    QTextTable* plainTable = firstTable(&unchanged);
    ASSERT_NE(plainTable, nullptr);
    EXPECT_NE(plainTable->format().background().color(), QColor("#f5f3e7"));
}

// What the view draws for a page, as pixels.
QImage drawn(const QString& page) {
    // 265 by 192 pixels is the pop-up's starting size at 96 DPI. Only the viewport is grabbed, so
    // scroll bars and the frame stay out of the comparison.
    ResultBrowser browser;
    browser.resize(265, 192);
    browser.setHtmlDocument(page);
    return browser.viewport()->grab().toImage();
}

TEST(ResultBrowser, TheOnlineBannerDrawsNothingAndThePageKeepsIt) {
    const QString banner = QStringLiteral(
        "<a href=\"http://ads.quorvane.example/ad/redirect.asp?lang=de\"><img border=\"0\" "
        "src=\"http://ads.quorvane.example/ad/de.jpg\" /></a>");
    QString withBanner = kPage;
    // The banner is inserted just before the body's end, so the rest of the page is unchanged.
    withBanner.insert(withBanner.indexOf(QLatin1String("</BODY>")), banner);
    ResultBrowser browser;
    browser.setHtmlDocument(withBanner);
    EXPECT_EQ(browser.htmlDocument(), withBanner);  // the page text keeps the banner's bytes
    EXPECT_EQ(drawn(withBanner), drawn(kPage));
    // A picture that cannot load draws nothing either: no stand-in icon.
    QString withLocalMiss = kPage;
    withLocalMiss.insert(withLocalMiss.indexOf(QLatin1String("</BODY>")), QStringLiteral("<img src=\"missing.png\">"));
    EXPECT_EQ(drawn(withLocalMiss), drawn(kPage));
    // The comparison can fail: a picture that loads is drawn.
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    ASSERT_TRUE(red.save(&png, "PNG"));
    QString withPicture = kPage;
    // The 4-by-4 red PNG is encoded in memory and set as a base64 data address.
    const QString dataAddress = "data:image/png;base64," + QString::fromLatin1(png.data().toBase64());
    withPicture.insert(withPicture.indexOf(QLatin1String("</BODY>")), QStringLiteral("<img src=\"%1\">").arg(dataAddress));
    EXPECT_NE(drawn(withPicture), drawn(kPage));
}

TEST(ResultBrowser, RemoteImagesAreNeverFetched) {
    QTcpServer server;
    // A local server listens on the port that the remote address names. After the view is shown
    // and 200 ms of events have run, it must have no connection, nor one within 100 ms more.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QString remote = QStringLiteral("http://127.0.0.1:%1/ad/1033.jpg").arg(server.serverPort());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString localPath = dir.filePath("local.png");
    ASSERT_TRUE(red.save(localPath));
    const QUrl local = QUrl::fromLocalFile(localPath);

    ResultBrowser browser;
    browser.setPictureFolder(dir.path());
    browser.resize(300, 200);
    browser.show();
    browser.setHtmlDocument(QStringLiteral("<a href=\"%1\"><img border=\"0\" src=\"%1\" /></a><img src=\"%2\">")
                                .arg(remote, local.toString()));
    QTest::qWait(200);
    EXPECT_FALSE(server.hasPendingConnections());
    EXPECT_FALSE(server.waitForNewConnection(100));
    // pagePicture refuses remote addresses of either scheme, while a file in the picture folder,
    // given as a file address, still loads.
    EXPECT_TRUE(browser.pagePicture(remote).isNull());
    EXPECT_TRUE(browser.pagePicture("https://example.com/a.png").isNull());
    // Pictures in the picture folder still load.
    EXPECT_FALSE(browser.pagePicture(local.toString()).isNull());
}

// The click lands inside the link's text. The view emits linkClicked with the address but does not
// navigate, so source stays empty and the page stays shown.
TEST(ResultBrowser, ClickedLinksAreReportedNotFollowed) {
    ResultBrowser browser;
    browser.resize(300, 200);
    browser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
    browser.setHtmlDocument(QStringLiteral("<p><a href=\"https://glossaries.example/glossaries.html\">download</a></p>"));
    QSignalSpy links(&browser, &ResultBrowser::linkClicked);

    QTextCursor cursor(browser.document());
    cursor.setPosition(2);
    const QPoint onLink = browser.cursorRect(cursor).center();
    QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, onLink);

    ASSERT_EQ(links.count(), 1);
    EXPECT_EQ(links.at(0).at(0).toUrl(), QUrl("https://glossaries.example/glossaries.html"));
    EXPECT_TRUE(browser.source().isEmpty());
    EXPECT_TRUE(browser.toPlainText().contains("download"));
}

TEST(ResultBrowser, ContextMenuShowsTheEntriesTheOwnerSetsOnRightPress) {
    ResultBrowser browser;
    browser.resize(300, 200);
    browser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
    // The owner fills the menu from the rightButtonPressed handler. Separators are entries with
    // empty text and kSeparatorState.
    QObject::connect(&browser, &ResultBrowser::rightButtonPressed, &browser, [&browser] {
        browser.setContextMenuEntries({{"Print...", 0},
                                       {"", ResultBrowser::kSeparatorState},
                                       {"Options...", 0},
                                       {"Glossaries...", 0},
                                       {"", ResultBrowser::kSeparatorState},
                                       {"Disable", 0}});
    });
    QSignalSpy chosen(&browser, &ResultBrowser::contextMenuChosen);

    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), browser.viewport()->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(browser.viewport(), &event);

    // The menu is the active pop-up when sendEvent returns, with one action per entry, separators
    // included.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 6);
    EXPECT_EQ(actions[0]->text(), "Print...");
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[3]->text(), "Glossaries...");
    EXPECT_TRUE(actions[4]->isSeparator());
    EXPECT_EQ(actions[5]->text(), "Disable");
    // Triggering the last action reports 5, its index in the entry list counting the separators.
    actions[5]->trigger();
    menu->close();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 5);
}

// With no entries set, the request is still emitted once, but no menu opens.
TEST(ResultBrowser, NoEntriesNoMenu) {
    ResultBrowser browser;
    browser.resize(300, 200);
    browser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
    QSignalSpy asked(&browser, &ResultBrowser::rightButtonPressed);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), browser.viewport()->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(browser.viewport(), &event);
    EXPECT_EQ(asked.count(), 1);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// A picture folder with one picture, and things around it that a hostile
// glossary might point a page at.
class PagePictures : public ::testing::Test {
protected:
    // The browser member exists before SetUp runs, so it is given the folder last. A fifo, a link
    // to /dev/zero and a link leading out sit inside the folder, with one picture outside it. The
    // same PNG is base64-encoded for data addresses.
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        folder = root.filePath("Quorvane");
        QDir().mkpath(folder + "/data");
        QImage red(4, 4, QImage::Format_RGB32);
        red.fill(Qt::red);
        ASSERT_TRUE(red.save(folder + "/data/pic.png"));
        ASSERT_TRUE(red.save(root.filePath("outside.png")));
        QFile::link(root.filePath("outside.png"), folder + "/data/link-out.png");
        QFile::link("/dev/zero", folder + "/data/zero.png");
        ASSERT_EQ(::mkfifo((folder + "/data/pipe.png").toLocal8Bit().constData(), 0600), 0);
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        red.save(&png, "PNG");
        pngBase64 = png.data().toBase64();
        browser.setPictureFolder(folder);
    }

    QTemporaryDir root;
    QString folder;
    QByteArray pngBase64;
    ResultBrowser browser;
};

struct PictureCase {
    const char* what;
    const char* address;  // %F the picture folder, %R the folder above it, %B a small PNG in base64
    bool drawn;
};

class PagePictureTable : public PagePictures, public ::testing::WithParamInterface<PictureCase> {};

// Each address is filled in and looked up through pagePicture, which must answer within 2 seconds,
// so a fifo or device that blocks fails the case. A drawn picture must be the 4-by-4 red one.
TEST_P(PagePictureTable, OnlyPicturesInsideTheFolderOrInDataAddressesAreDrawn) {
    const PictureCase& c = GetParam();
    QString address = QString::fromUtf8(c.address);
    address.replace("%F", folder).replace("%R", root.path()).replace("%B", QString::fromLatin1(pngBase64));
    QElapsedTimer timer;
    timer.start();
    const QImage picture = browser.pagePicture(address);
    EXPECT_LT(timer.elapsed(), 2000) << c.what;
    EXPECT_EQ(!picture.isNull(), c.drawn) << c.what;
    if (c.drawn) {
        EXPECT_EQ(picture.size(), QSize(4, 4)) << c.what;
    }
    // What Qt's document gets is always a picture, so that Qt never looks
    // for the file by itself; a refused one is a transparent pixel.
    const QVariant resource = browser.loadResource(QTextDocument::ImageResource, QUrl(address));
    ASSERT_EQ(resource.userType(), QMetaType::QImage) << c.what;
    const QImage given = resource.value<QImage>();
    if (c.drawn) {
        EXPECT_EQ(given, picture) << c.what;
    } else {
        // A refused address yields a 1-by-1 fully transparent image, so nothing visible takes its
        // place.
        EXPECT_EQ(given.size(), QSize(1, 1)) << c.what;
        EXPECT_EQ(qAlpha(given.pixel(0, 0)), 0) << c.what;
    }
}

// Allowed: a picture inside the folder however it is addressed, including a dot-dot that stays
// inside, and a PNG data address. Refused: anything that leaves the folder by path or link, fifos,
// devices, the folder itself, a missing file, remote and Qt resource addresses, and data that is
// no picture.
INSTANTIATE_TEST_SUITE_P(
    Cases, PagePictureTable,
    ::testing::Values(PictureCase{"relative, inside", "data/pic.png", true},
                      PictureCase{"absolute file address, inside", "file://%F/data/pic.png", true},
                      PictureCase{"absolute path, inside", "%F/data/pic.png", true},
                      PictureCase{"dot-dot that stays inside", "data/../data/pic.png", true},
                      PictureCase{"data address", "data:image/png;base64,%B", true},
                      PictureCase{"dot-dot out of the folder", "../outside.png", false},
                      PictureCase{"absolute path outside", "%R/outside.png", false},
                      PictureCase{"link inside to a file outside", "data/link-out.png", false},
                      PictureCase{"fifo inside", "data/pipe.png", false},
                      PictureCase{"link inside to /dev/zero", "data/zero.png", false},
                      PictureCase{"/dev/urandom", "/dev/urandom", false},
                      PictureCase{"file:///dev/zero", "file:///dev/zero", false},
                      PictureCase{"the folder itself", "%F", false},
                      PictureCase{"missing file", "data/none.png", false},
                      PictureCase{"remote", "http://127.0.0.1:9/a.png", false},
                      PictureCase{"Qt resource", "qrc:/icons/a.png", false},
                      PictureCase{"data address that is no picture", "data:text/plain,hello", false}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(PagePictures, OversizedDataAddressesAndPixelBombsDrawNothing) {
    // The data part alone is kMaxDataAddress long, so the whole address, with its prefix, exceeds
    // the limit.
    const QString huge = "data:image/png;base64," +
                         QString(ResultBrowser::kMaxDataAddress, QLatin1Char('A'));
    EXPECT_TRUE(browser.pagePicture(huge).isNull());
    // A few bytes that claim 30000 x 30000 pixels.
    const QByteArray bomb = QByteArray("P6\n30000 30000\n255\n") + QByteArray(64, '\xFF');
    const QString address = "data:image/x-portable-pixmap;base64," + QString::fromLatin1(bomb.toBase64());
    EXPECT_TRUE(browser.pagePicture(address).isNull());
}

// Even a real style sheet inside the folder comes back empty.
TEST_F(PagePictures, StyleSheetsAreNeverLoaded) {
    QFile css(folder + "/data/page.css");
    ASSERT_TRUE(css.open(QIODevice::WriteOnly));
    css.write("body { color: red }");
    css.close();
    // Empty, but an answer: Qt asks no resource provider after it.
    const QVariant sheet = browser.loadResource(QTextDocument::StyleSheetResource, QUrl("data/page.css"));
    EXPECT_EQ(sheet.userType(), QMetaType::QByteArray);
    EXPECT_TRUE(sheet.toByteArray().isEmpty());
}

// The page mixes device, fifo and link pictures, a CSS background from /dev/zero and one good
// picture. Setting it and running 50 ms of events must take under 3 seconds, and the text after
// those pictures must still be there.
TEST_F(PagePictures, APageFullOfHostilePicturesShowsAtOnce) {
    browser.resize(300, 200);
    browser.show();
    QElapsedTimer timer;
    timer.start();
    browser.setHtmlDocument(QStringLiteral("<p>house<img src=\"/dev/urandom\"><img src=\"file:///dev/zero\">"
                                           "<img src=\"data/pipe.png\"><img src=\"data/zero.png\">"
                                           "<div style=\"background-image: url(/dev/zero)\">Haus</div>"
                                           "<img src=\"data/pic.png\"></p>"));
    QTest::qWait(50);
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_TRUE(browser.toPlainText().contains("Haus"));
}

TEST(ResultBrowserLinks, OnlyWebMailAndAddGlossaryLinksAreReported) {
    struct Case {
        const char* href;
        bool reported;
    };
    // Reported: web and mail addresses and the program's own add-glossary address. Dropped: file
    // addresses, absolute and relative paths, scripts, other schemes and other addresses of the
    // program's scheme. In no case does the view navigate.
    for (const Case& c : {Case{"https://glossaries.example/", true}, Case{"http://a.example/x", true},
                          Case{"mailto:someone@example.com", true}, Case{"file:///usr/bin/xterm", false},
                          Case{"/usr/bin/xterm", false}, Case{"data/evil.sh", false},
                          Case{"javascript:alert(1)", false}, Case{"x-scheme-handler:run", false},
                          Case{"quorvane:add-glossary", true}, Case{"quorvane:run", false}}) {
        // Each case uses a new browser, so no signal or page state carries over between cases.
        ResultBrowser browser;
        browser.resize(300, 200);
        browser.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
        browser.setHtmlDocument(QStringLiteral("<p><a href=\"%1\">click here</a></p>").arg(c.href));
        QSignalSpy links(&browser, &ResultBrowser::linkClicked);
        QTextCursor cursor(browser.document());
        cursor.setPosition(2);
        // Position 2 lies inside the link text, so the click falls on the link.
        QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, browser.cursorRect(cursor).center());
        EXPECT_EQ(links.count(), c.reported ? 1 : 0) << c.href;
        EXPECT_TRUE(browser.source().isEmpty()) << c.href;
    }
}

}  // namespace
}  // namespace qv
