// The pop-up's result view: an HTML view whose whole document is replaced by
// each page. It never fetches remote resources and never follows a link by
// itself (links are reported); its context menu is a list of entries that
// the owner sets when the right button asks for the menu.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QTextBrowser>
#include <QUrl>

class QMenu;

namespace qv {

class ResultBrowser : public QTextBrowser {
    Q_OBJECT

public:
    // Context-menu entry state that stands for a separator line.
    static constexpr int kSeparatorState = 6;

    explicit ResultBrowser(QWidget* parent = nullptr);

    // Replaces the whole document. The page is kept as given; what is shown
    // has its digit-first class names made valid for Qt's parser.
    void setHtmlDocument(const QString& html);
    const QString& htmlDocument() const { return page_; }

    // The entries of the next context menu: text and state (6 = separator,
    // any other state an ordinary entry).
    void setContextMenuEntries(QList<QPair<QString, int>> entries);
    const QList<QPair<QString, int>>& contextMenuEntries() const { return entries_; }

    // A menu of the current entries; choosing entry i emits
    // contextMenuChosen(i). The caller owns the menu.
    QMenu* createEntriesMenu(QWidget* parent);

    // Remote addresses (anything but local files, Qt resources and data
    // addresses) give nothing.
    QVariant loadResource(int type, const QUrl& name) override;

signals:
    void linkClicked(const QUrl& url);
    // Before the context menu opens, so that its entries can be set.
    void rightButtonPressed();
    void contextMenuChosen(int index);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QString page_;
    QList<QPair<QString, int>> entries_;
};

}  // namespace qv
