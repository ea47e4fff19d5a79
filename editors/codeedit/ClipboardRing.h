#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The texts of the clipboard ring, oldest first, and the one selected. An entry whose item was
// deleted keeps its text in the stored contents, referring to no item, until it leaves the ring as
// the oldest or the ring is cleared. Entries have identifiers that stay while they live, so a view
// can keep one widget per entry.
class ClipboardRing
{
public:
    struct Entry
    {
        int id = 0;
        QString text;
        bool deleted = false;
    };

    // Whether the text would go onto the ring: not empty, not the selected item's text, not a lone
    // line break.
    bool accepts(const QString &text) const;
    // Adds the text as the newest entry and selects it; first drops the oldest entries while the
    // ring holds maxEntries or more. Returns the identifiers dropped.
    QList<int> add(const QString &text, int maxEntries);
    // The item of the entry is gone; the entry stays.
    void remove(int id);
    void clear();
    void select(int id);

    const QList<Entry> &entries() const { return m_entries; }
    int selectedId() const { return m_selected; }
    int lastId() const { return m_nextId - 1; }
    // The stored contents: every entry's text, oldest first.
    QStringList contents() const;
    // The texts of the items, oldest first, joined with nothing between them.
    QString allItemsText() const;
    // The selected item's text; empty when none is selected.
    QString currentItemText() const;
    // Selects the next older item, the newest after the oldest (the oldest first when none is
    // selected counts as position 0).
    void selectPreviousItem();

private:
    QList<int> itemIds() const;

    QList<Entry> m_entries;
    int m_selected = -1;
    int m_nextId = 1;
};
