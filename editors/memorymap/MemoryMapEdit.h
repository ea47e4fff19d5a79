#pragma once

#include "editors/codeedit/Edit.h"
#include "editors/memorymap/MemoryMapEditModel.h"
#include "ui/controls/VeskListView.h"

#include <QHash>
#include <QPointer>

#include <functional>

class QAction;
#include <QMenu>

// The editor document of memory-map and section-placement files: the rows of its model as a tree,
// with name, "Address" and "Size" columns in memory-map mode and the name alone in section-placement
// mode. The model does the work; this widget shows it and forwards the user's commands.
class MemoryMapEdit : public VeskListView, public Edit
{
    Q_OBJECT

public:
    MemoryMapEdit(QWidget *parent, const char *name, Qt::WindowFlags flags, bool showAddresses);
    ~MemoryMapEdit() override;

    MemoryMapEditModel &model() { return m_model; }
    MemoryMapRow *rowOf(const QTreeWidgetItem *item) const { return m_rowOf.value(item); }
    QTreeWidgetItem *itemOf(const MemoryMapRow *row) const { return m_itemOf.value(row); }
    MemoryMapRow *currentRow() const { return rowOf(currentItem()); }
    void setCurrentRow(MemoryMapRow *row);
    // The menu the last context-menu request built (null before the first one).
    QMenu *lastMenu() const { return m_lastMenu; }
    QAction *ownAction(const QString &name) const;
    QString statusText() const { return m_model.statusText(); }
    // A property row's new value for the row (which may have left the tree since).
    void propertyChanged(MemoryMapRow *row, const QString &label, const QString &text);
    // Runs a built context menu; tests install one that does not block.
    using MenuRunner = std::function<void(QMenu *, const QPoint &)>;
    static void setMenuRunner(MenuRunner runner);

    // Edit
    Path path() const override { return Path(m_model.path()); }
    void setReadOnly(ModState, bool) override {}
    bool load(const Path &path) override;
    bool isModified() const override { return m_model.isModified(); }
    bool isReadOnly() const override { return m_model.isReadOnly(); }
    QString positionText() const override { return statusText(); }
    using VeskListView::close;
    void setCaption(const QString &caption) override { setWindowTitle(caption); }
    bool isActionEnabled(int number) override { return m_model.isActionEnabled(number, currentRow()); }

public slots:
    bool save() override;
    bool close(bool alsoDelete) override;
    void saveAndClose();
    void undo();
    void redo();
    void load();
    bool saveAs();
    void changed();
    void selectionChanged();
    void cut();
    void copy();
    void paste();
    void del();
    void moveup();
    void movedown();
    void newProcessor();
    void newSegment();
    void newSection();
    void newRegister();
    void newRegisterGroup();
    void newBitField();
    void setAllOpen();
    void setAllClosed();
    void properties();
    void addToWatch();
    void locateMemory();
    // Opens the context menu of the row at the point (viewport coordinates); nothing on empty space.
    void contextMenuRequested(const QPoint &point);

signals:
    void finished();
    void saved(Edit *edit);
    void renamed(Edit *edit);
    void editorFocused();

protected:
    void focusInEvent(QFocusEvent *event) override;

private slots:
    void itemRenamed(QTreeWidgetItem *item, int column);

private:
    // Shows the model's rows again, keeping open rows and the current row.
    void refresh(MemoryMapRow *select = nullptr);
    void fill(QTreeWidgetItem *parentItem, MemoryMapRow *row);
    void newElement(int kind);
    void done(MemoryMapRow *select);
    bool saveTo(const QString &path);
    void setOpen(MemoryMapRow *row, bool open);
    static MenuRunner &menuRunner();

    MemoryMapEditModel m_model;
    QHash<const QTreeWidgetItem *, MemoryMapRow *> m_rowOf;
    QHash<const MemoryMapRow *, QTreeWidgetItem *> m_itemOf;
    QList<QAction *> m_actions;
    QPointer<QMenu> m_lastMenu;
    int m_focusDepth = 0;
    bool m_filling = false;
};
