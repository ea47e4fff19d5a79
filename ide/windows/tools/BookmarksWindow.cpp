#include "ide/windows/tools/BookmarksWindow.h"

#include "foundation/ObjectSerializer.h"

#include <algorithm>

BookmarksWindow *bookmarksWindow = nullptr;

BookmarksWindow::BookmarksWindow(QWidget *parent) : QWidget(parent)
{
}

BookmarksWindow::~BookmarksWindow()
{
    if (bookmarksWindow == this)
        bookmarksWindow = nullptr;
}

BookmarkItem *BookmarksWindow::toggleBookmark(const QString &path, int line, int column, int number)
{
    removeBookmark(path, line);
    auto item = std::make_unique<BookmarkItem>();
    item->path = path;
    item->line = line;
    item->column = column;
    if (number < 0) {
        item->number = number;
        item->name = QStringLiteral("Bookmark %1").arg(-number);
    } else {
        item->number = ++m_count;
        item->name = QStringLiteral("Unnamed %1").arg(item->number);
    }
    m_items.push_back(std::move(item));
    return m_items.back().get();
}

void BookmarksWindow::removeBookmark(const QString &path, int line)
{
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(),
                                 [&](const auto &item) { return item->path == path && item->line == line; }),
                  m_items.end());
}

QList<int> BookmarksWindow::bookmarkedLines(const QString &path) const
{
    QList<int> lines;
    for (const auto &item : m_items) {
        if (item->path == path)
            lines.append(item->line);
    }
    return lines;
}

QList<BookmarkItem *> BookmarksWindow::bookmarks() const
{
    QList<BookmarkItem *> result;
    for (const auto &item : m_items)
        result.append(item.get());
    return result;
}

void BookmarksWindow::save(QDomDocument &document, QDomElement &element)
{
    for (const auto &item : m_items) {
        QDomElement child;
        saveObject(document, element, item.get(), child, "BookmarkItem");
    }
}

void BookmarksWindow::load(QDomDocument &, QDomElement &element)
{
    if (element.isNull())
        return;
    m_items.clear();
    for (QDomElement e = element.firstChildElement(QStringLiteral("BookmarkItem")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("BookmarkItem"))) {
        auto item = std::make_unique<BookmarkItem>();
        restoreObject(e, item.get());
        m_count = std::max(m_count, item->number);
        m_items.push_back(std::move(item));
    }
}
