#include "editors/codeedit/BookmarkStore.h"

namespace {

BookmarkStore *installedStore = nullptr;

} // namespace

BookmarkStore::~BookmarkStore() = default;

BookmarkStore *bookmarkStore()
{
    return installedStore;
}

void setBookmarkStore(BookmarkStore *store)
{
    installedStore = store;
}
