#pragma once

#include "foundation/ObjectSerializer.h"
#include "target/ObjectTreeObject.h"

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QTreeWidget>

class QMenu;
class QMimeData;

// The one container of the object tree; its children are the objects it holds.
class ObjectTreeFolder : public ObjectTreeObject
{
    Q_OBJECT

public:
    // An empty name becomes "Folder".
    Q_INVOKABLE explicit ObjectTreeFolder(QObject *parent = nullptr, const QString &name = QString());

    QString pixmap() const override;
};

// A forest of objects shown as a tree that mirrors their parent/child relation: rows for the
// objects inheriting the class filter, folders holding their children. The tree can own its
// objects (it deletes them on clear()), edits them (cut, copy, paste, rename, delete) and stores
// them as an objects document.
class ObjectTree : public QTreeWidget
{
    Q_OBJECT
    Q_PROPERTY(bool canCut READ canCut)
    Q_PROPERTY(bool canCopy READ canCopy)
    Q_PROPERTY(bool canPaste READ canPaste)
    Q_PROPERTY(bool canRename READ canRename)
    Q_PROPERTY(bool canDelete READ canDelete)

public:
    ObjectTree(ObjectFactory factory, const char *classFilter, QWidget *parent, const QString &name);
    ~ObjectTree() override;

    QObject *currentObject() const;
    QObject *objectOf(const QTreeWidgetItem *item) const;
    // The row of the object, searched in the whole tree; null when it has none.
    QTreeWidgetItem *itemOf(const QObject *object) const;
    QList<QObject *> topLevelObjects() const;
    ObjectFactory factory() const { return m_factory; }

    bool isModified() const { return m_modified; }
    bool isReadOnly() const { return m_readOnly; }
    bool ownsObjects() const { return m_ownObjects; }

    // Gives the object to the nearest row at or above at (default: the current row) that can
    // contain it, else makes it a top-level row; false when neither can take it.
    bool insertObject(QObject *object, QTreeWidgetItem *at = nullptr);
    bool insertObjectAtCurrent(QObject *object) { return insertObject(object, currentItem()); }
    // "/" + name for the object and each ancestor, outermost first.
    QString objectPath(const QObject *object) const;
    // The object a path of objectPath names; null when the path does not begin with "/" or a part
    // is missing.
    QObject *findObject(const QString &path) const;

    // Deletes the object and sets modified; a subclass may refuse by throwing HException.
    virtual bool deleteObject(QObject *object);
    // Folders and the top level (null parent) hold objects.
    virtual bool canContain(QObject *child, QObject *parent) const;

    bool canCut() const;
    bool canCopy() const;
    bool canPaste() const;
    bool canRename() const { return true; }
    bool canDelete() const;

    // The objects document of one object and its descendants as the clipboard carries it.
    static QString dragText(QObject *object, const char *classFilter);
    static const char *dragFormat() { return "tellwyn.object.xml"; }
    // The picture of an icon name of ObjectTreeObject::pixmap; null for an unknown name.
    static QPixmap namedPixmap(const QString &name);

public slots:
    virtual void refresh();
    // Adds the objects of a document; throws HException when it cannot be read.
    void load(const QString &fileName, const QString &docType);
    // Writes the top-level objects; throws HException when the file cannot be written.
    void save(const QString &fileName, const QString &docType);
    // Marking the tree modified is announced (modified()), so its owner can store it at once.
    void setModified(bool on)
    {
        m_modified = on;
        if (on)
            emit modified();
    }
    void setReadOnly(bool on) { m_readOnly = on; }
    void setOwnObjects(bool on) { m_ownObjects = on; }
    // Deletes the top-level objects when the tree owns them, then removes all rows.
    virtual void clear();
    void ensureObjectVisible(QObject *object);
    void cut();
    void copy();
    void paste();
    void rename();
    void del();
    // Inserts the objects of drag text at the row; false when the text holds the row's own object.
    bool dropText(QTreeWidgetItem *item, const QString &text);

signals:
    void modified();
    void selected(QObject *object);
    void contextMenuRequested(QObject *object, const QPoint &point);
    void propertyValueChanged(QObject *object, const QString &property);

protected:
    // Rows drag as the objects document of their object; only folder rows take drops, which insert
    // copies of the dropped objects.
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
    bool dropMimeData(QTreeWidgetItem *parent, int index, const QMimeData *data, Qt::DropAction action) override;
    Qt::DropActions supportedDropActions() const override;
    virtual void addContextMenuItems(QMenu *menu, QObject *object);
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Shows a refusal or failure of an edit command.
    void reportFailure(const QString &text);

private:
    void addRoot(QObject *object);
    void rebuild();
    void scheduleRebuild();
    void addRows(QTreeWidgetItem *parentRow, QObject *object);
    void refreshItem(QTreeWidgetItem *item, bool recursive);
    void watch(QObject *object);

    ObjectFactory m_factory;
    QByteArray m_classFilter;
    QList<QPointer<QObject>> m_roots;
    QHash<const QTreeWidgetItem *, QPointer<QObject>> m_rowObjects;
    bool m_modified = false;
    bool m_readOnly = false;
    bool m_ownObjects = true;
    bool m_rebuildPending = false;
    bool m_rebuilding = false;
};
