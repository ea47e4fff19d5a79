#pragma once

#include "ui/controls/VeskListView.h"
#include "ui/options/PropertyListViewItem.h"

#include <QMap>

class PropertyClass;
class PropertyOperations;
class PropertyValueList;
class QTreeWidgetItem;

// The property grid: a one-column list of the values of a PropertyValueList, either grouped under
// bold category rows (the class's group, "(Miscellaneous)" without one) or as one alphabetical
// list. A value whose display name holds a backslash is a sub-property, shown under the row named
// like the part before it. The current row edits its value in place (PropertyListViewItem); every
// change goes into the value at once and is announced by valueChanged.
//
// The grid never owns the list or its values: an owner that frees a list the grid shows clears the
// grid first (clearProperties). Only the current row has editor widgets, made once the grid is shown.
class PropertyListView : public VeskListView
{
    Q_OBJECT

public:
    explicit PropertyListView(QWidget *parent, PropertyValueList *list, const QString &name = QString());
    explicit PropertyListView(QWidget *parent = nullptr, const QString &name = QString());
    ~PropertyListView() override;

    // Rebuilds the rows grouped by category; the alphabetically first property becomes current.
    void setProperties(PropertyValueList *list, PropertyOperations *operations = nullptr);
    // Rebuilds the rows as one flat list; no row becomes current.
    void setPropertiesAlphabetic(PropertyValueList *list, PropertyOperations *operations = nullptr);
    // Shows new value objects for what the grid shows: rows of classes still listed are kept (with
    // the current row and its editor), the others go, new classes get rows. A null list is ignored.
    void setPropertyGroups(PropertyValueList *list, bool closeEditorFirst, PropertyOperations *operations = nullptr);
    // Empties the grid and forgets the list, before the owner frees it.
    void clearProperties();

    PropertyValueList *properties() const { return m_properties; }
    PropertyOperations *operations() const { return m_operations; }
    bool isGrouped() const { return m_grouped; }
    // The row showing a class, or null.
    PropertyListViewItem *rowOf(const PropertyClass *propertyClass) const;
    // The current row when it is a property row.
    PropertyListViewItem *currentPropertyRow() const;

    // Makes the first row whose column-0 text equals text current; nothing when none does.
    virtual void setCurrentProperty(const QString &text);
    // Moves the in-place editor with the current row.
    void setCurrentItem(QTreeWidgetItem *item);

    // Runs a context menu for a row; the default shows it at the position. Tests replace it.
    using MenuRunner = int (*)(PropertyListView *grid, const QStringList &entries, const QPoint &globalPos);
    static void setMenuRunner(MenuRunner runner);

signals:
    void valueChanged(PropertyListViewItem *item);
    // The current row changed, or a row (or no row) was pressed.
    void selectionChanged(QTreeWidgetItem *item);

public slots:
    void updateEditorSize();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private slots:
    void currentChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void itemPressed(QTreeWidgetItem *item, const QPoint &globalPos, int column);
    void contextMenuRequested(QTreeWidgetItem *item, const QPoint &globalPos, int column);

private:
    void construct();
    void rebuild(PropertyValueList *list, PropertyOperations *operations, bool grouped);
    QTreeWidgetItem *categoryRow(const QString &name);
    QTreeWidgetItem *findRowByText(const QString &text) const;
    void closeCurrentEditor();
    void forgetRow(PropertyListViewItem *row);

    QMap<const PropertyClass *, PropertyListViewItem *> m_rowsByClass;
    bool m_grouped = false;
    PropertyValueList *m_properties = nullptr;
    PropertyOperations *m_operations = nullptr;
};
