#include "main/popup/window/result_browser.h"

#include <gtest/gtest.h>

#include <QApplication>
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
                    "<img alt=\"3px\" src=\"x.3px\" data-class=\"3px\">"}));

QTextTable* firstTable(QTextDocument* document) {
    for (QTextFrame* frame : document->rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(frame)) return table;
    }
    return nullptr;
}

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

TEST(ResultBrowser, RemoteImagesAreNeverFetched) {
    QTcpServer server;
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
    browser.resize(300, 200);
    browser.show();
    browser.setHtmlDocument(QStringLiteral("<a href=\"%1\"><img border=\"0\" src=\"%1\" /></a><img src=\"%2\">")
                                .arg(remote, local.toString()));
    QTest::qWait(200);
    EXPECT_FALSE(server.hasPendingConnections());
    EXPECT_FALSE(server.waitForNewConnection(100));
    EXPECT_FALSE(browser.loadResource(QTextDocument::ImageResource, QUrl(remote)).isValid());
    EXPECT_FALSE(browser.loadResource(QTextDocument::ImageResource, QUrl("https://example.com/a.png")).isValid());
    // Local pictures still load.
    EXPECT_TRUE(browser.loadResource(QTextDocument::ImageResource, local).isValid());
}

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

    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 6);
    EXPECT_EQ(actions[0]->text(), "Print...");
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[3]->text(), "Glossaries...");
    EXPECT_TRUE(actions[4]->isSeparator());
    EXPECT_EQ(actions[5]->text(), "Disable");
    actions[5]->trigger();
    menu->close();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 5);
}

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

}  // namespace
}  // namespace qv
