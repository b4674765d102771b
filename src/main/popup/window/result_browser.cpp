/*
 * Wires the result view so that every resource a page asks for goes through pagePicture. The
 * view's own document subclass forwards loadResource to the view, and the picture handler
 * installed in the constructor calls pagePicture for each <img>. pagePicture accepts data:
 * addresses and file or scheme-less addresses inside the picture folder. It decodes them and
 * caches each result by name, refused ones included, until the page or the folder changes. Tool
 * tips become plain text, copies carry only text and HTML, and the context menu is the owner's
 * list of entries.
 */
#include "main/popup/window/result_browser.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <algorithm>

#include "common/web_addresses.h"
#include "main/popup/window/displayable_html.h"
#include "main/popup/window/page_picture_handler.h"
#include "main/popup/window/page_pictures.h"
#include "main/settings/data_folder.h"

namespace qv {

namespace {

// The view's document: Qt's own document reads any file a page names while
// it parses the page (CSS background pictures, style sheets), so every
// resource goes through the view's rules instead.
class PageDocument : public QTextDocument {
public:
    // Parented to the view, so the view deletes it along with its other children.
    explicit PageDocument(ResultBrowser* view) : QTextDocument(view), view_(view) {}

protected:
    QVariant loadResource(int type, const QUrl& name) override { return view_->loadResource(type, name); }

private:
    ResultBrowser* view_;
};

}  // namespace

ResultBrowser::ResultBrowser(QWidget* parent) : QTextBrowser(parent) {
    setDocument(new PageDocument(this));
    // The lambda captures this; the destructor unregisters the handler so the document stops
    // calling it.
    usePagePictureHandler(document(), [this](const QString& name) { return pagePicture(name); });
    // The window draws the sunken frame around the view with its border lines.
    setFrameShape(QFrame::NoFrame);
    // With both off, anchorClicked is only a signal: nothing loads the link's target into the view
    // or opens it elsewhere.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        // Other links, such as file: addresses or relative ones, are dropped without a signal.
        if (isWebOrMailLink(url) || url == QUrl(QString::fromUtf16(web::kAddGlossaryAddress))) emit linkClicked(url);
    });
}

ResultBrowser::~ResultBrowser() {
    // The document outlives the pictures kept here: its layout must no
    // longer ask for them.
    document()->documentLayout()->unregisterHandler(QTextFormat::ImageObject);
}

void ResultBrowser::setHtmlDocument(const QString& html) {
    // The raw page is kept for htmlDocument(); the cache is cleared before setHtml, so the new
    // page reads its pictures afresh.
    page_ = html;
    pictures_.clear();
    setHtml(displayableHtml(html));
}

void ResultBrowser::setContextMenuEntries(QList<QPair<QString, int>> entries) { entries_ = std::move(entries); }

QMenu* ResultBrowser::createEntriesMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    for (int i = 0; i < entries_.size(); ++i) {
        // A separator still takes its index, so the emitted index is the position in entries_:
        // with text, separator, text, the last entry emits 2.
        if (entries_[i].second == kSeparatorState) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(entries_[i].first);
        // i is captured by value, so each action keeps emitting its index even if the entries
        // change before it is chosen.
        connect(action, &QAction::triggered, this, [this, i] { emit contextMenuChosen(i); });
    }
    return menu;
}

void ResultBrowser::setPictureFolder(const QString& folder) {
    pictureFolder_ = folder;
    // The flag makes an explicitly set empty folder stand instead of falling back to the data
    // folder; pictureFileInFolder then refuses every file.
    pictureFolderSet_ = true;
    pictures_.clear();
}

QString ResultBrowser::pictureFolder() const {
    return pictureFolderSet_ ? pictureFolder_ : QString::fromStdString(DataFolder());
}

QImage ResultBrowser::pagePicture(const QString& name) {
    // A hit returns the cached copy, null images included, so a refused name is not tried again
    // while the page stays.
    if (const QImage* known = pictures_.object(name)) return *known;
    const QUrl address(name);
    std::optional<QByteArray> bytes;
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("data")) {
        bytes = pictureFromDataAddress(address, kMaxDataAddress);
    } else if (scheme.isEmpty() || scheme == QLatin1String("file")) {
        bytes = pictureFileInFolder(address, pictureFolder());
    }
    QImage picture = bytes ? decodePicture(*bytes) : QImage();
    // The cost is the size in KiB, at least 1 so that a null image still counts: a 100 by 100
    // ARGB32 picture takes 40000 bytes and costs 39 against the cache's 256 * 1024.
    pictures_.insert(name, new QImage(picture), std::max<qsizetype>(1, picture.sizeInBytes() / 1024));
    return picture;
}

QVariant ResultBrowser::loadResource(int type, const QUrl& name) {
    if (type != QTextDocument::ImageResource) return QByteArray();
    QImage picture = pagePicture(name.toString());
    // Only this answer turns a refusal into a pixel; the cache keeps the null image.
    if (picture.isNull()) {
        picture = QImage(1, 1, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
    }
    return picture;
}

QMimeData* ResultBrowser::createMimeDataFromSelection() const {
    const QTextDocumentFragment selection = textCursor().selection();
    auto* data = new QMimeData;
    data->setHtml(selection.toHtml());
    data->setText(selection.toPlainText());
    return data;
}

bool ResultBrowser::event(QEvent* event) {
    // The widget and its viewport both receive tool-tip events, so both are routed to the
    // plain-text tip.
    if (event->type() != QEvent::ToolTip) return QTextBrowser::event(event);
    showPlainToolTip(static_cast<QHelpEvent*>(event)->globalPos());
    return true;
}

bool ResultBrowser::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QTextBrowser::viewportEvent(event);
    showPlainToolTip(static_cast<QHelpEvent*>(event)->globalPos());
    return true;
}

void ResultBrowser::showPlainToolTip(const QPoint& globalPosition) {
    // The tip is the tool tip of the character format under the pointer, found through the text
    // cursor at that viewport position.
    const QString tip = cursorForPosition(viewport()->mapFromGlobal(globalPosition)).charFormat().toolTip();
    if (tip.isEmpty()) {
        QToolTip::hideText();
    } else {
        QToolTip::showText(globalPosition, Qt::convertFromPlainText(tip), viewport());
    }
}

void ResultBrowser::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    // The owner may delete this view while handling rightButtonPressed; the QPointer check stops
    // the menu from being built after that.
    QPointer<ResultBrowser> alive(this);
    emit rightButtonPressed();
    if (!alive || entries_.isEmpty()) return;
    QMenu* menu = createEntriesMenu(this);
    // popup() returns at once; the menu deletes itself when it closes, so nothing else has to keep
    // it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

}  // namespace qv
