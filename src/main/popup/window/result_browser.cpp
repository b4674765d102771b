#include "main/popup/window/result_browser.h"

#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QPointer>

#include "common/web_addresses.h"
#include "main/popup/window/displayable_html.h"
#include "main/popup/window/page_pictures.h"
#include "main/settings/data_folder.h"

namespace qv {

namespace {

// The view's document: Qt's own document reads any file a page names while
// it parses the page (CSS background pictures included), so every resource
// goes through the view's rules instead.
class PageDocument : public QTextDocument {
public:
    explicit PageDocument(ResultBrowser* view) : QTextDocument(view), view_(view) {}

protected:
    QVariant loadResource(int type, const QUrl& name) override { return view_->loadResource(type, name); }

private:
    ResultBrowser* view_;
};

}  // namespace

ResultBrowser::ResultBrowser(QWidget* parent) : QTextBrowser(parent) {
    setDocument(new PageDocument(this));
    // The window draws the sunken frame around the view with its border lines.
    setFrameShape(QFrame::NoFrame);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (isWebOrMailLink(url) || url == QUrl(QString::fromUtf16(web::kAddGlossaryAddress))) emit linkClicked(url);
    });
}

void ResultBrowser::setHtmlDocument(const QString& html) {
    page_ = html;
    setHtml(displayableHtml(html));
}

void ResultBrowser::setContextMenuEntries(QList<QPair<QString, int>> entries) { entries_ = std::move(entries); }

QMenu* ResultBrowser::createEntriesMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    for (int i = 0; i < entries_.size(); ++i) {
        if (entries_[i].second == kSeparatorState) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(entries_[i].first);
        connect(action, &QAction::triggered, this, [this, i] { emit contextMenuChosen(i); });
    }
    return menu;
}

void ResultBrowser::setPictureFolder(const QString& folder) {
    pictureFolder_ = folder;
    pictureFolderSet_ = true;
}

QString ResultBrowser::pictureFolder() const {
    return pictureFolderSet_ ? pictureFolder_ : QString::fromStdString(DataFolder());
}

QVariant ResultBrowser::loadResource(int type, const QUrl& name) {
    if (type != QTextDocument::ImageResource) return {};
    std::optional<QByteArray> bytes;
    const QString scheme = name.scheme().toLower();
    if (scheme == QLatin1String("data")) {
        bytes = pictureFromDataAddress(name, kMaxDataAddress);
    } else if (scheme.isEmpty() || scheme == QLatin1String("file")) {
        bytes = pictureFileInFolder(name, pictureFolder());
    }
    if (!bytes) return {};
    QImage image = decodePicture(*bytes);
    if (image.isNull()) return {};
    return image;
}

void ResultBrowser::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    QPointer<ResultBrowser> alive(this);
    emit rightButtonPressed();
    if (!alive || entries_.isEmpty()) return;
    QMenu* menu = createEntriesMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

}  // namespace qv
