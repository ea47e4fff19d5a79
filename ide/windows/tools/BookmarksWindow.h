#pragma once

#include "ide/app/SessionFile.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

// One bookmark: a named place in a file (line and column counted from 0).
class BookmarkItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString path MEMBER path)
    Q_PROPERTY(int line MEMBER line)
    Q_PROPERTY(int column MEMBER column)
    Q_PROPERTY(int number MEMBER number)

public:
    QString name;
    QString path;
    int line = 0;
    int column = 0;
    int number = 0;
};

// The bookmarks of the solution's files, in the order they were set. The session keeps one element
// per bookmark.
class BookmarksWindow : public QWidget, public SessionObject
{
    Q_OBJECT

public:
    explicit BookmarksWindow(QWidget *parent = nullptr);
    ~BookmarksWindow() override;

    // Drops a bookmark at that line, then appends a new one: a negative number n is "Bookmark -n",
    // any other takes the next running count as "Unnamed %1".
    BookmarkItem *toggleBookmark(const QString &path, int line, int column, int number);
    void removeBookmark(const QString &path, int line);
    QList<int> bookmarkedLines(const QString &path) const;
    QList<BookmarkItem *> bookmarks() const;

    void save(QDomDocument &document, QDomElement &element) override;
    void load(QDomDocument &document, QDomElement &element) override;

private:
    std::vector<std::unique_ptr<BookmarkItem>> m_items;
    int m_count = 0;
};

extern BookmarksWindow *bookmarksWindow;
