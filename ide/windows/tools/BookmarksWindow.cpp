/*
 * Keeps bookmarks as rows of a list view and matches them with the marks in open editors. The rows
 * are the store itself: lookups, stepping and saving go through bookmarks(), which follows the
 * order of the view. m_current is where stepping goes on from, and deleteBookmark moves it off a
 * row that goes away. Jumps leave as locateResult signals with lines counted from 1, while the
 * rows and the editor's caret count from 0.
 */
#include "ide/windows/tools/BookmarksWindow.h"

#include "editors/codeedit/CodeEdit.h"
#include "foundation/ObjectSerializer.h"
#include "ide/mainwindow/VeskWindowActions.h"
#include "ide/windows/base/EditorsInterface.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/controls/VeskListView.h"
#include "ui/widgets/VeskToolBar.h"

#include <QHeaderView>
#include <QLayout>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

BookmarksWindow *bookmarksWindow = nullptr;

namespace {

QString afterLastSeparator(const QString &text)
{
    // A separator that is absent gives -1, so the later of the two wins, and a text with neither
    // is returned whole from position 0.
    const int slash = int(std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\'))));
    return text.mid(slash + 1);
}

QPixmap bookmarkIcon(int number)
{
    QPixmap *(*const numbered[])() = {iconBookmark1, iconBookmark2, iconBookmark3, iconBookmark4, iconBookmark5,
                                      iconBookmark6, iconBookmark7, iconBookmark8, iconBookmark9};
    // Numbers -1 to -9 pick entries 0 to 8 of the table; any other number, 0 and positive ones
    // included, gets the general icon.
    return number <= -1 && number >= -9 ? *numbered[-number - 1]() : *iconToggleBookmark();
}

} // namespace

// ---- BookmarkItem

BookmarkItem::BookmarkItem(QTreeWidget *view, QTreeWidgetItem *after) : VeskListViewItem(view, after)
{
    setIcon(0, QIcon(bookmarkIcon(0)));
}

BookmarkItem::BookmarkItem(QTreeWidget *view, QTreeWidgetItem *after, const Path &path, int line, int column)
    : BookmarkItem(view, after)
{
    setPath(path.path());
    setLine(line);
    setColumn(column);
}

void BookmarkItem::setName(const QString &name)
{
    // The full name is kept and the column shows its last part, so read the name from the item and
    // not from its text.
    m_name = name;
    setText(0, afterLastSeparator(name));
}

void BookmarkItem::setPath(const QString &path)
{
    m_path = path;
    setText(1, afterLastSeparator(path));
}

void BookmarkItem::setLine(int line)
{
    m_line = line;
    // The column shows the line counted from 1; m_line counts from 0.
    setText(2, QString::number(line + 1));
}

void BookmarkItem::setNumber(int number)
{
    m_number = number;
    setIcon(0, QIcon(bookmarkIcon(number)));
    // The order comes from operator<, so the rows are sorted again once the number and icon are
    // set. An item outside a view has nothing to sort.
    if (QTreeWidget *view = treeWidget())
        view->sortItems(0, Qt::AscendingOrder);
}

bool BookmarkItem::operator<(const QTreeWidgetItem &other) const
{
    // A bookmark sorts before an item of any other kind.
    const auto *bookmark = dynamic_cast<const BookmarkItem *>(&other);
    return !bookmark || sortKey() < bookmark->sortKey();
}

// ---- BookmarksWindow

BookmarksWindow::BookmarksWindow(QWidget *parent)
    : QWidget(parent), m_toolBar(new QToolBar(QStringLiteral("Bookmarks Toolbar"), this)), m_list(new VeskListView(this))
{
    setObjectName(QStringLiteral("$ide_bookmarks_window"));
    setWindowTitle(QStringLiteral("Bookmarks"));
    // The first window becomes the shared one and the bookmark store; a further one leaves both as
    // they are.
    if (!bookmarksWindow) {
        bookmarksWindow = this;
        setBookmarkStore(this);
    }
    auto *layout = newPaneLayout(this, 2);
    setUpWindowToolBar(m_toolBar, QStringLiteral("bookmark-toolbar"));
    auto add = [this](const char *name) {
        // A name without an action is passed over, so the tool bar does without that button.
        if (QAction *action = actionNamed(name))
            m_toolBar->addAction(action);
    };
    add("BookmarkToggle");
    m_toolBar->addSeparator();
    add("BookmarkPrev");
    add("BookmarkNext");
    m_toolBar->addSeparator();
    add("BookmarkClearAll");
    layout->addWidget(m_toolBar, 0);

    m_list->setColumnCount(3);
    m_list->setHeaderLabels({QStringLiteral("Bookmark"), QStringLiteral("File Location"), QStringLiteral("Line")});
    m_list->setSortingEnabled(true);
    m_list->sortItems(0, Qt::AscendingOrder);
    // (after sorting is on, which makes the sections clickable and shows the indicator)
    m_list->header()->setSectionsClickable(false);
    m_list->header()->setSortIndicatorShown(false);
    m_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_list->header()->setStretchLastSection(true);
    m_list->setRootIsDecorated(true);
    addPaneView(layout, this, m_toolBar, m_list);
    // The signal also carries a column; the overload taking just the item lets the connection drop
    // it.
    connect(m_list, &QTreeWidget::itemActivated, this,
            qOverload<QTreeWidgetItem *>(&BookmarksWindow::goToBookmark));
}

BookmarksWindow::~BookmarksWindow()
{
    // Both are compared first, so that closing a further window does not unregister the one in
    // use.
    if (bookmarksWindow == this)
        bookmarksWindow = nullptr;
    if (bookmarkStore() == this)
        setBookmarkStore(nullptr);
}

void BookmarksWindow::bookmarkAdded(const Path &path, int line, int column)
{
    // Number 0 asks for an unnamed bookmark.
    toggleBookmark(path, line, column, 0);
}

void BookmarksWindow::bookmarkRemoved(const Path &path, int line)
{
    removeBookmark(path, line);
}

BookmarkItem *BookmarksWindow::item(int index) const
{
    // An index out of range gives null, which callers use to notice an empty list.
    return dynamic_cast<BookmarkItem *>(m_list->topLevelItem(index));
}

QList<BookmarkItem *> BookmarksWindow::bookmarks() const
{
    // The list is a snapshot, so callers may delete rows while they go through it.
    QList<BookmarkItem *> list;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (BookmarkItem *bookmark = item(i))
            list.append(bookmark);
    return list;
}

CodeEdit *BookmarksWindow::openCodeEdit(const QString &path) const
{
    EditorsInterface *editors = editorsInterface();
    // Null when there is no editors interface, the file has no open editor, or its editor is not a
    // CodeEdit.
    return editors ? dynamic_cast<CodeEdit *>(editors->findEditor(Path(path))) : nullptr;
}

CodeEdit *BookmarksWindow::currentEditor() const
{
    EditorsInterface *editors = editorsInterface();
    return editors ? editors->currentEdit(1) : nullptr;
}

// Adds a bookmark in every case and returns it: one already on that line is replaced, not just
// removed. A negative number makes a numbered bookmark, anything else an unnamed one.
BookmarkItem *BookmarksWindow::toggleBookmark(const Path &path, int line, int column, int number)
{
    const QString text = path.path();
    for (BookmarkItem *bookmark : bookmarks()) {
        if (bookmark->path() == text && bookmark->line() == line) {
            deleteBookmark(bookmark);
            break;
        }
    }
    // Goes after the last row; in an empty list the index is -1 and the item to follow is null.
    auto *bookmark = new BookmarkItem(m_list, m_list->topLevelItem(m_list->topLevelItemCount() - 1), path, line, column);
    if (number < 0) {
        // Number -3 is named "Bookmark 3".
        bookmark->setName(QStringLiteral("Bookmark %1").arg(-number));
        bookmark->setNumber(number);
    } else {
        // The counter serves as both name and number and is not lowered when a bookmark is
        // deleted, so the next unnamed one does not reuse it.
        ++m_unnamedCount;
        bookmark->setName(QStringLiteral("Unnamed %1").arg(m_unnamedCount));
        bookmark->setNumber(m_unnamedCount);
    }
    m_list->clearSelection();
    bookmark->setSelected(true);
    m_list->scrollToItem(bookmark);
    // This has to follow the deletion above, which clears the editor's mark on the same line.
    if (CodeEdit *edit = openCodeEdit(text))
        edit->setBookmark(line);
    return bookmark;
}

void BookmarksWindow::deleteBookmark(BookmarkItem *bookmark)
{
    if (!bookmark)
        return;
    // The editor's mark goes first, while the item can still tell its path and line.
    if (m_updateEditorMarks)
        if (CodeEdit *edit = openCodeEdit(bookmark->path()))
            edit->clearBookmark(bookmark->line());
    // Compared before the deletion, as the pointer means nothing afterwards. The first remaining
    // row takes over, or null when the list is empty.
    const bool wasCurrent = bookmark == m_current;
    delete bookmark;
    if (wasCurrent)
        m_current = item(0);
}

void BookmarksWindow::removeBookmark(const Path &path, int line)
{
    const QString text = path.path();
    for (BookmarkItem *bookmark : bookmarks()) {
        if (bookmark->path() == text && bookmark->line() == line) {
            deleteBookmark(bookmark);
            // Selecting the first row is display only; m_current is left to deleteBookmark.
            if (BookmarkItem *first = item(0)) {
                m_list->scrollToItem(first);
                m_list->clearSelection();
                first->setSelected(true);
            }
            return;
        }
    }
}

QList<int> BookmarksWindow::bookmarkLines(const Path &path) const
{
    // Lines come in the order of the rows, which need not be rising.
    QList<int> lines;
    for (BookmarkItem *bookmark : bookmarks())
        if (bookmark->path() == path.path())
            lines.append(bookmark->line());
    return lines;
}

BookmarkItem *BookmarksWindow::findBookmark(int number) const
{
    for (BookmarkItem *bookmark : bookmarks())
        if (bookmark->number() == number)
            return bookmark;
    return nullptr;
}

void BookmarksWindow::dropBookmark(int number)
{
    CodeEdit *edit = currentEditor();
    if (!edit)
        return;
    // A number marks one place, so its earlier bookmark goes before the new one is made. When
    // there is none, deleteBookmark takes the null and does nothing.
    deleteBookmark(findBookmark(number));
    edit->setBookmark(edit->caret().line);
    toggleBookmark(edit->path(), edit->caret().line, edit->caret().column, number);
}

void BookmarksWindow::goToBookmark(QTreeWidgetItem *treeItem)
{
    goToBookmark(treeItem, QString());
}

void BookmarksWindow::goToBookmark(QTreeWidgetItem *treeItem, const QString &text)
{
    auto *bookmark = dynamic_cast<BookmarkItem *>(treeItem);
    if (!bookmark)
        return;
    m_list->clearSelection();
    bookmark->setSelected(true);
    m_list->setCurrentItem(bookmark);
    m_list->scrollToItem(bookmark);
    m_current = bookmark;
    // A given text, such as the notice of a wrapped search, is sent as a note; otherwise the
    // bookmark's name makes a plain message. The column is passed as -1 either way.
    if (!text.isEmpty())
        emit locateResult(DiagnosticData(Path(bookmark->path()), bookmark->line() + 1, -1, text, DiagnosticData::Note));
    else
        emit locateResult(DiagnosticData(Path(bookmark->path()), bookmark->line() + 1, -1,
                                         QStringLiteral("At '%1'").arg(bookmark->name()), DiagnosticData::Plain));
}

void BookmarksWindow::nextBookmark()
{
    const QList<BookmarkItem *> list = bookmarks();
    if (list.isEmpty()) {
        emit message(QStringLiteral("No bookmarks"));
        return;
    }
    // With no current bookmark, stepping starts at the first one without speaking of a wrap.
    if (!m_current) {
        goToBookmark(list.first(), QString());
        return;
    }
    const int at = int(list.indexOf(m_current));
    // Being on the last row and not being found both lead to the first row. With three rows and
    // the current at 2, the test 3 < 3 fails and the search wraps.
    if (at >= 0 && at + 1 < list.size())
        goToBookmark(list.at(at + 1), QString());
    else
        goToBookmark(list.first(), QStringLiteral("Search wrapped, at '%1'").arg(list.first()->name()));
}

void BookmarksWindow::prevBookmark()
{
    const QList<BookmarkItem *> list = bookmarks();
    if (list.isEmpty()) {
        emit message(QStringLiteral("No bookmarks"));
        return;
    }
    // No current bookmark counts as -1 and is treated like the first row: the step goes to the
    // last one with the wrap notice.
    const int at = m_current ? int(list.indexOf(m_current)) : -1;
    if (at > 0)
        goToBookmark(list.at(at - 1), QString());
    else
        goToBookmark(list.last(), QStringLiteral("Search wrapped, at '%1'").arg(list.last()->name()));
}

void BookmarksWindow::firstBookmark()
{
    goToEnd(false);
}

void BookmarksWindow::lastBookmark()
{
    goToEnd(true);
}

void BookmarksWindow::goToEnd(bool last)
{
    const QList<BookmarkItem *> list = bookmarks();
    if (list.isEmpty())
        emit message(QStringLiteral("No bookmarks"));
    else
        goToBookmark(last ? list.last() : list.first(), QString());
}

void BookmarksWindow::clearAllBookmarks()
{
    // Takes row 0 each time because a deletion moves the others up. When the loop ends m_current
    // is null as well.
    while (BookmarkItem *first = item(0))
        deleteBookmark(first);
}

QList<BookmarkItem *> BookmarksWindow::bookmarksInDocument(const QString &path) const
{
    QList<BookmarkItem *> list;
    for (BookmarkItem *bookmark : bookmarks())
        if (bookmark->path() == path)
            list.append(bookmark);
    // The rows are not ordered by line, which stepping through a document needs. Bookmarks on the
    // same line keep their order in the view.
    std::stable_sort(list.begin(), list.end(),
                     [](const BookmarkItem *a, const BookmarkItem *b) { return a->line() < b->line(); });
    return list;
}

// Steps by the caret's line, not by m_current, so moving the caret changes what comes next.
// Without fromCaret it goes straight to the first or last bookmark of the document.
void BookmarksWindow::stepInDocument(bool forward, bool fromCaret)
{
    CodeEdit *edit = currentEditor();
    if (!edit)
        return;
    const QList<BookmarkItem *> list = bookmarksInDocument(edit->path().path());
    if (list.isEmpty()) {
        emit message(QStringLiteral("No bookmarks in document"));
        return;
    }
    if (!fromCaret) {
        goToBookmark(forward ? list.first() : list.last(), QString());
        return;
    }
    const int caret = edit->caret().line;
    if (forward) {
        for (BookmarkItem *bookmark : list)
            if (bookmark->line() > caret)
                return goToBookmark(bookmark, QString());
        goToBookmark(list.first(), QStringLiteral("Search wrapped, at '%1'").arg(list.first()->name()));
    } else {
        // The same list read backwards gives the nearest bookmark above the caret.
        for (auto it = list.crbegin(); it != list.crend(); ++it)
            if ((*it)->line() < caret)
                return goToBookmark(*it, QString());
        goToBookmark(list.last(), QStringLiteral("Search wrapped, at '%1'").arg(list.last()->name()));
    }
}

void BookmarksWindow::nextBookmarkInDocument()
{
    stepInDocument(true, true);
}

void BookmarksWindow::prevBookmarkInDocument()
{
    stepInDocument(false, true);
}

void BookmarksWindow::firstBookmarkInDocument()
{
    stepInDocument(true, false);
}

void BookmarksWindow::lastBookmarkInDocument()
{
    stepInDocument(false, false);
}

void BookmarksWindow::clearBookmark()
{
    if (CodeEdit *edit = currentEditor())
        removeBookmark(edit->path(), edit->caret().line);
}

void BookmarksWindow::clearAllBookmarksInDocument()
{
    CodeEdit *edit = currentEditor();
    if (!edit)
        return;
    // The list is a separate copy, so deleting its items during the loop does not disturb it.
    for (BookmarkItem *bookmark : bookmarksInDocument(edit->path().path()))
        deleteBookmark(bookmark);
}

void BookmarksWindow::editorLinesChanged(const Path &path, int line, int delta)
{
    // The editors report the first changed line counted from 1. Inserted lines come after that
    // line; removed lines start at it, so the bookmark on the first removed line goes too.
    if (delta > 0)
        linesInserted(path, line - 1, delta);
    else if (delta < 0)
        linesDeleted(path, line - 2, -delta);
}

void BookmarksWindow::linesInserted(const Path &path, int after, int count)
{
    for (BookmarkItem *bookmark : bookmarks())
        if (bookmark->path() == path.path() && bookmark->line() > after)
            bookmark->setLine(bookmark->line() + count);
}

void BookmarksWindow::linesDeleted(const Path &path, int after, int count)
{
    for (BookmarkItem *bookmark : bookmarks()) {
        if (bookmark->path() != path.path() || bookmark->line() <= after)
            continue;
        // The removed range is after + 1 to after + count; bookmarks below it move up by count.
        if (bookmark->line() <= after + count) {
            // The editor has already removed those lines and their marks.
            m_updateEditorMarks = false;
            deleteBookmark(bookmark);
            // Switched back on at once, since other deletions rely on deleteBookmark to clear the
            // mark.
            m_updateEditorMarks = true;
        } else {
            bookmark->setLine(bookmark->line() - count);
        }
    }
}

void BookmarksWindow::save(QDomDocument &document, QDomElement &element)
{
    for (BookmarkItem *bookmark : bookmarks()) {
        QDomElement child;
        saveObject(document, element, bookmark, child, "BookmarkItem");
    }
}

void BookmarksWindow::load(QDomDocument &, QDomElement &element)
{
    // A null element keeps the present bookmarks, whereas one without children empties the list.
    if (element.isNull())
        return;
    clearAllBookmarks();
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        auto *bookmark = new BookmarkItem(m_list, m_list->topLevelItem(m_list->topLevelItemCount() - 1));
        // An item that cannot be restored is deleted directly: m_current was cleared above and has
        // not been set to it.
        if (!restoreObject(e, bookmark))
            delete bookmark;
    }
}
