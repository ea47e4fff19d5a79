#pragma once

#include "debuginfo/MemoryMap.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// One row of the memory-map tree: the element it shows and its place among its siblings. Rows never
// own their element; the document's pool does.
struct MemoryMapRow
{
    MemoryMapElement *element = nullptr;
    MemoryMapRow *parent = nullptr;
    QList<MemoryMapRow *> children;  // in the order they were added; childRows() gives the display order
    int sequence = 0;                // position among its siblings; 0 = none
    quint64 order = 0;               // ties among equal keys: later rows are shown above earlier ones
    bool inTree = false;             // false while in the removed rows
    // A preprocessor element (switch, case, include, ...): shown as it stands in the file so that
    // the elements below it are seen and saved back in their place; it is never edited here.
    bool preprocessor = false;

    int kind() const { return element ? element->kind() : MemoryMapElement::Unsupported; }
    bool isReadOnly() const { return preprocessor || MemoryMapElement::isReadOnly(element); }
};

// A done command of the memory-map editor, undone and redone on rows.
struct MemoryMapUndoRecord
{
    enum Action { Swap = 0, Remove = 1, Insert = 2 };
    MemoryMapRow *first = nullptr;
    MemoryMapRow *second = nullptr;
    int action = Swap;
};

// One row of the properties window for the current tree row.
struct MemoryMapProperty
{
    QString label;  // "Name", "Start Address", ...
    QString value;
    bool readOnly = false;
};

// The memory-map editor without its display: the document, the tree of rows built by the placement
// rules, the commands that change it, the undo and redo history and the relinking of the document
// from the tree before it is written. The widget shows the rows and forwards the user's commands.
class MemoryMapEditModel
{
public:
    explicit MemoryMapEditModel(bool showAddresses);
    ~MemoryMapEditModel();
    MemoryMapEditModel(const MemoryMapEditModel &) = delete;
    MemoryMapEditModel &operator=(const MemoryMapEditModel &) = delete;

    bool showAddresses() const { return m_showAddresses; }
    MemoryMap &document() { return *m_document; }

    // Reads the file; on failure the rows stay as they were and false comes back.
    bool open(const QString &path);
    // Writes to path; true only when the whole file was written. A failed write keeps the modified
    // state, the history and the old file.
    bool saveTo(const QString &path);
    const QString &path() const { return m_path; }
    QString errorText() const { return m_errorText; }

    bool isModified() const { return m_modified; }
    void setModified() { m_modified = true; }
    bool isReadOnly() const { return m_document->isReadOnly(); }
    QString statusText() const;
    bool isActionEnabled(int number, MemoryMapRow *current) const;

    // Rows
    const QList<MemoryMapRow *> &topRows() const { return m_top; }
    // Children in the shown order: from the highest key down.
    QList<MemoryMapRow *> childRows(const MemoryMapRow *row) const;
    // True while row is in the tree (not removed, not freed).
    bool isLive(const MemoryMapRow *row) const;
    // Texts of the three columns: name, "start" and "size" as written (the last two only when
    // addresses are shown).
    QString columnText(const MemoryMapRow *row, int column) const;
    // The icon's name by the element's kind (empty for none).
    static QString iconName(const MemoryMapRow *row);
    static bool mayStandUnder(int kind, int parentKind);
    // Elements the file's preprocessor acts on (include, switch, case, if, ...).
    static bool isPreprocessorElement(const MemoryMapElement *element);

    // The row the context menu was opened on; cleared when that row leaves the tree.
    MemoryMapRow *contextRow() const { return isLive(m_contextRow) ? m_contextRow : nullptr; }
    void setContextRow(MemoryMapRow *row) { m_contextRow = row; }
    // The context menu's entries for row: action names, "separator", and the editor's own
    // "E&xpand all", "Co&llapse all", "Add To &Watch Window" and "Pr&operties".
    QStringList contextMenu(MemoryMapRow *row) const;

    // Commands. Each answers whether it changed anything; the new row (or the row to select) is
    // given through selected when asked.
    MemoryMapRow *newElement(MemoryMapRow *under, int kind);
    bool del(MemoryMapRow *row, MemoryMapRow **selected = nullptr);
    bool cut(MemoryMapRow *row, MemoryMapRow **selected = nullptr);
    bool copy(MemoryMapRow *row);
    // Pastes a fresh copy of the clipboard under row; null when nothing could be added.
    MemoryMapRow *paste(MemoryMapRow *row);
    bool move(MemoryMapRow *row, bool up);
    bool canMove(const MemoryMapRow *row, bool up) const;
    // In-place edit of column 0 (name), 1 ("start") or 2 ("size").
    bool rename(MemoryMapRow *row, int column, const QString &text);
    bool undo(MemoryMapRow **selected = nullptr);
    bool redo(MemoryMapRow **selected = nullptr);
    bool canUndo() const { return !m_undo.isEmpty(); }
    bool canRedo() const { return !m_redo.isEmpty(); }

    // The property rows of row and a change of one of them (by label). A change the element cannot
    // take (a read-only row, an alignment that is not a number) answers false and changes nothing.
    QList<MemoryMapProperty> properties(const MemoryMapRow *row) const;
    bool setProperty(MemoryMapRow *row, const QString &label, const QString &text);

    // Puts the document's links in the tree's order; children without a row keep their place.
    void rebuildDocument();

    // The process-wide clipboard element (null when empty); it lives in a pool of its own.
    static const MemoryMapElement *clipboard();
    static void clearClipboard();

private:
    MemoryMapRow *makeRow(MemoryMapElement *element, MemoryMapRow *parent);
    void addItems(MemoryMapElement *first, MemoryMapRow *parent);
    MemoryMapRow *addRowFor(MemoryMapElement *element, MemoryMapRow *parent);
    void insertRow(MemoryMapRow *parent, MemoryMapRow *row);
    void takeRow(MemoryMapRow *row);
    void relink(MemoryMapRow *row);
    void record(MemoryMapRow *first, MemoryMapRow *second, int action);
    void clearUndoHistory();
    void clearRows();
    void recomputeAddresses(MemoryMapRow *row);
    // What a row's children stand under for the placement rules and their addresses: preprocessor
    // rows are passed through to the nearest row above them that is not one.
    static const MemoryMapRow *placementParent(const MemoryMapRow *parent);
    bool isRowElement(const MemoryMapElement *element) const;
    static bool lessShown(const MemoryMapRow *a, const MemoryMapRow *b);

    bool m_showAddresses;
    std::unique_ptr<MemoryMap> m_document;
    bool m_modified = false;
    QString m_path;
    QString m_errorText;
    QList<MemoryMapUndoRecord> m_undo;
    QList<MemoryMapUndoRecord> m_redo;
    QList<MemoryMapRow *> m_top;
    std::vector<std::unique_ptr<MemoryMapRow>> m_rows;  // every row alive, in the tree or removed
    QHash<const MemoryMapElement *, MemoryMapRow *> m_rowOf;
    QSet<const MemoryMapRow *> m_alive;
    MemoryMapRow *m_contextRow = nullptr;
    int m_nextSequence = 1;
    quint64 m_nextOrder = 1;
};
