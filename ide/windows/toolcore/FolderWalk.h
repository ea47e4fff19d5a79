#pragma once

#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class SearchControl;

// The files a search over a folder visits. Name filters are wildcard patterns compared with
// letter case; "*.*" stands for every name, dot or not. A folder's files come first, then its
// subfolders, each sorted ignoring case. Only readable regular files are visited; symbolic links
// met on the way are not followed (a linked folder can lead back into the walk), and a folder that
// cannot be listed contributes nothing. Each folder is listed once, and the entry types come with
// the names.
class FolderWalk
{
public:
    FolderWalk(const QStringList &nameFilters, bool recursive);

    // The patterns of a file-types text: separated by blanks, ';' or ','.
    static QStringList nameFilters(const QString &text);

    // Calls file with each file (its status is read when asked); stops when the control says so.
    using FileVisitor = std::function<void(const QFileInfo &)>;
    void walk(const QString &folder, const FileVisitor &file, SearchControl *control = nullptr) const;
    // The same with each file already open for reading (read only, without blocking, a link put in
    // its place not followed): a file that does not open is not visited, and the descriptor is
    // closed once the visitor returns.
    using OpenFileVisitor = std::function<void(const QFileInfo &, int descriptor)>;
    void walkOpenFiles(const QString &folder, const OpenFileVisitor &file, SearchControl *control = nullptr) const;

private:
    struct Visitor;
    bool walkFolder(const QString &folder, const Visitor &visit, std::vector<char> &listing,
                    SearchControl *control) const;

    bool matches(const QString &name) const;

    QList<QRegularExpression> m_filters;
    bool m_matchAll = false;
    bool m_recursive;
};
