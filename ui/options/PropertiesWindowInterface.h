#pragma once

#include <QPixmap>
#include <QString>

class PropertyOperations;
class PropertyValueList;
class QObject;
class QWidget;

// The IDE's one properties window as the windows that lend it their property lists see it. A
// window registers a named set (title, icon, list, owner) and shows it; while a set is shown its
// owner's valueChanged(PropertyListViewItem*) slot hears every edit. A list made with its
// auto-delete flag belongs to the properties window once registered and is deleted when the set's
// list is replaced or the set removed; any other list stays with its owner, who must replace or
// remove the set before freeing it. The operations object is the grid's context-menu provider.
class PropertiesWindowInterface
{
public:
    // Registers the set, or gives a registered key its new title, owner, list and operations
    // (keeping its place in the chooser); a key registered with the same list is only shown.
    virtual void setPropertySet(const QPixmap &icon, const QString &key, QObject *owner, const QString &title,
                                PropertyValueList *list, bool show, PropertyOperations *operations = nullptr) = 0;
    virtual void removePropertySet(const QString &key) = 0;
    // A new list for a registered set; a set on show keeps its rows and the row being edited.
    virtual void updatePropertySet(const QString &key, PropertyValueList *list,
                                   PropertyOperations *operations = nullptr) = 0;
    // Nothing for a key that is not registered.
    virtual void showPropertySet(const QString &key) = 0;
    // Repaints the rows, for values changed behind the grid's back.
    virtual void redrawProperties() = 0;
    // Repaints when the list is the one shown.
    virtual void redrawPropertyListProperties(PropertyValueList *list) = 0;
    // The window itself: what the main window focuses, and the sender of valueChanged.
    virtual QWidget *propertiesWidget() = 0;

protected:
    ~PropertiesWindowInterface() = default;
};

// The program's properties window; null while there is none. The window sets and clears it.
extern PropertiesWindowInterface *propertiesWindow;
