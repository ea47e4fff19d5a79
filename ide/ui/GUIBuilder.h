#pragma once

#include "foundation/XmlPP.h"

#include <QDomDocument>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class QPoint;
class QWidget;
class VeskPopupMenu;

// The user-interface configuration: loads vesk.xml once through the preprocessor and fills menus,
// menu bars and tool bars from its definitions by name. Beside it stands the registry of named
// user-interface objects that the file's entries refer to.
class GUIBuilder : public QObject
{
    Q_OBJECT

public:
    GUIBuilder();
    ~GUIBuilder() override;

    // Processes the file into the document and builds the window-layouts menu; false when the file
    // is missing, unreadable or not well-formed.
    bool load(const QString &path);
    QDomDocument document() const { return m_pp.document(); }

    // The registry: entries are guarded, never owned; a lookup finds the live object entered last
    // (a dock window not built yet is built for it).
    static void registerObject(QObject *object);
    static void registerObject(QObject *object, const QString &name);
    static QObject *namedObject(const QString &name);
    // The live object entered last as it is, a stand-in for a window not built yet included.
    static QObject *registeredObject(const QString &name);
    // At exit (and between tests): forgets every entry, deletes nothing.
    static void clearRegistry();

    // Depth-first in document order from the start node; a null element when none has the name.
    QDomElement findDefinition(const QDomNode &start, const QString &name) const;
    // The "name" of every element with exactly this tag, in document order, empty names left out.
    QStringList elementNames(const QString &tagName) const;
    // The tool bars' names as loaded, in document order.
    QStringList toolBarNames() const;

    void populate(QWidget *widget, const QString &definitionName);
    void iterateAndPopulate(QWidget *widget, const QDomNode &first);

    // A context menu made anew for one showing: a new popup menu filled from the definition.
    std::unique_ptr<VeskPopupMenu> makeMenu(const QString &definitionName, QWidget *parent = nullptr);
    // Makes, fills and runs it at the global position; deleted when it closes.
    void execContextMenu(const QString &definitionName, const QPoint &globalPos, QWidget *parent = nullptr);

    virtual void buildLayoutsMenu();
    VeskPopupMenu *layoutsMenu() const { return m_layoutsMenu.get(); }

    // Nested menus deeper than this are left out with a warning.
    static constexpr int MaxMenuDepth = 32;
    // A file whose elements nest deeper than this is not loaded.
    static constexpr int MaxDocumentDepth = 256;

public slots:
    void layoutWindows(const QString &layout);
    void layoutWindows(const QString &layout, bool useShow);
    void layoutWindows(int i);

private:
    void addMenu(QWidget *widget, const QDomElement &e);
    void addAction(QWidget *widget, const QDomElement &e);
    void addDropdown(QWidget *widget, const QDomElement &e);
    void addWidget(QWidget *widget, const QDomElement &e);
    void addItem(QWidget *widget, const QDomElement &e);
    void applyLayout(QDomNode node, bool useShow);
    void indexDocument();
    void setDefinitionAside(const QString &name, QDomElement definition);
    // A definition set aside, read again from its text (outside the document's tree).
    QDomElement keptDefinition(const QString &name) const;

    XmlPP m_pp;
    // The first definition of each name in document order.
    QHash<QString, QDomElement> m_definitions;
    QList<QDomElement> m_layouts;
    // Definitions leave the document once built (the menu bar and tool bars are built once for
    // each main window, and are most of it), kept as text and read again when built again.
    QHash<QString, QString> m_builtDefinitions;
    QList<QDomElement> m_setAside;   // the empty elements standing in their places
    QStringList m_toolBarNames;
    std::unique_ptr<VeskPopupMenu> m_layoutsMenu;
    QStringList m_filling;   // definitions being filled, innermost last
    QList<QWidget *> m_fillingWidgets;   // widgets being filled, innermost last
    int m_menuDepth = 0;

    static QHash<QString, QList<QPointer<QObject>>> s_namedObjects;
};

// A registered object as an interface it implements; null when no object has the name or it does
// not implement the interface.
template <typename Interface>
Interface *namedInterface(const char *name)
{
    return dynamic_cast<Interface *>(GUIBuilder::namedObject(QString::fromLatin1(name)));
}

// The program-wide configuration; start-up makes it before the main window.
GUIBuilder *guiBuilder();
void setGUIBuilder(GUIBuilder *builder);

// Start-up's message when the configuration cannot be loaded.
extern const char *const cantFindConfigurationMessage;
