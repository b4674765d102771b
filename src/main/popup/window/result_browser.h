// The pop-up's result view: an HTML view whose whole document is replaced by
// each page. Pages carry text from glossaries that anyone may write, so the
// view loads pictures only from files inside its picture folder (the data
// folder) and from data: addresses of bounded size, never anything remote,
// no device, pipe or file elsewhere; it never follows a link by itself, and
// reports only web and mail links and the program's own address that adds
// glossaries (never a file or another program); its context
// menu is a list of entries that the owner sets when the right button asks
// for the menu.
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

    // The folder whose files pages may show as pictures (relative addresses
    // resolve against it). Until set, the data folder of the run.
    void setPictureFolder(const QString& folder);
    QString pictureFolder() const;

    // The largest data: address a page may carry, in characters.
    static constexpr qsizetype kMaxDataAddress = 4 * 1024 * 1024;

    // Pictures from the picture folder or data: addresses; anything else
    // (remote, outside the folder, not a regular file, too large, style
    // sheets) gives nothing.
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
    QString pictureFolder_;
    bool pictureFolderSet_ = false;
};

}  // namespace qv
