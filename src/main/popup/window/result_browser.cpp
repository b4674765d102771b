#include "main/popup/window/result_browser.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>

#include "main/popup/window/displayable_html.h"

namespace qv {

ResultBrowser::ResultBrowser(QWidget* parent) : QTextBrowser(parent) {
    // The window draws the sunken frame around the view with its border lines.
    setFrameShape(QFrame::NoFrame);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    connect(this, &QTextBrowser::anchorClicked, this, &ResultBrowser::linkClicked);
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

QVariant ResultBrowser::loadResource(int type, const QUrl& name) {
    const QString scheme = name.scheme().toLower();
    const bool local = scheme.isEmpty() || scheme == QLatin1String("file") || scheme == QLatin1String("qrc") ||
                       scheme == QLatin1String("data");
    if (!local) return {};
    return QTextBrowser::loadResource(type, name);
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
