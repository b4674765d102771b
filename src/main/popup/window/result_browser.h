// The pop-up's result view: an HTML view whose whole document is replaced by
// each page. Pages carry text from glossaries that anyone may write, so the
// view loads pictures only from files inside its picture folder (the data
// folder) and from data: addresses of bounded size, never anything remote,
// no device, pipe or file elsewhere. pagePicture() is the one way in: the
// view's document draws its pictures through it (in place of Qt's own
// picture handler, which would load any file a page names by itself), the
// parser's background pictures reach it through loadResource(), and copied
// text and tool tips carry no pictures. It never follows a link by itself, and
// reports only web and mail links and the program's own address that adds
// glossaries (never a file or another program); its context
// menu is a list of entries that the owner sets when the right button asks
// for the menu.
#pragma once

#include <QCache>
#include <QImage>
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
    ~ResultBrowser() override;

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

    // The picture a page names (an <img> source or a background address as
    // written): from the picture folder or a data: address; a null image for
    // anything else (remote, outside the folder, not a regular file, too
    // large, not a picture). Kept for the page until the next one is set.
    QImage pagePicture(const QString& name);

    // For Qt's document: a picture from pagePicture(), and for anything
    // refused one transparent pixel, never an empty answer, because Qt would
    // then try a resource provider or the file itself. Style sheets and every
    // other kind of resource are empty bytes: nothing is loaded.
    QVariant loadResource(int type, const QUrl& name) override;

signals:
    void linkClicked(const QUrl& url);
    // Before the context menu opens, so that its entries can be set.
    void rightButtonPressed();
    void contextMenuChosen(int index);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Text and HTML only: Qt's own copy also writes an office document,
    // which reads every picture the selection names from its file.
    QMimeData* createMimeDataFromSelection() const override;
    // A page's tool tips (title attributes) are shown as plain text: Qt
    // would show markup in one as rich text in a label of its own, whose
    // pictures Qt loads from any file they name.
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void showPlainToolTip(const QPoint& globalPosition);

    QString page_;
    QList<QPair<QString, int>> entries_;
    QString pictureFolder_;
    bool pictureFolderSet_ = false;
    // Layout and every repaint ask for each picture again. Cost in KiB.
    QCache<QString, QImage> pictures_{256 * 1024};
};

}  // namespace qv
