#pragma once

#include "foundation/Path.h"

#include <QList>

// Where the source editors' bookmarks are kept beside their line marks. The IDE's bookmarks window
// installs itself; without a store an editor's bookmarks are its line marks alone.
class BookmarkStore
{
public:
    virtual ~BookmarkStore();
    // A bookmark set on the line (column -1 when there is none to keep).
    virtual void bookmarkAdded(const Path &path, int line, int column) = 0;
    virtual void bookmarkRemoved(const Path &path, int line) = 0;
    // The lines of the file that carry bookmarks, which an editor marks after loading it.
    virtual QList<int> bookmarkedLines(const Path &path) const = 0;
};

BookmarkStore *bookmarkStore();
// Installs the store (not owned); null removes it.
void setBookmarkStore(BookmarkStore *store);
