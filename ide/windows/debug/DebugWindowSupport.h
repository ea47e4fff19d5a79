#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <vector>

class Frame;
class PropertyClass;
class PropertyValueList;
class QToolBar;
class QTreeWidget;
class QWidget;

// Puts the list into the window as its only child, edge to edge, with these column headings; the
// last column takes the width left over.
void placeList(QWidget *window, QTreeWidget *list, const QStringList &headings, bool rootDecorated);

// Shows the text as an error in the status bar of the widget's main window; nothing without one.
void showStatusError(QWidget *widget, const QString &text);

// A text property a window shows of its selected row in the properties window.
struct TextPropertyRow
{
    const char *name;
    const char *group;
    const char *caption;
    const char *description;
};
std::vector<std::unique_ptr<PropertyClass>> makeTextProperties(std::initializer_list<TextPropertyRow> rows);
// Appends a text value of the class to a list that the properties window will own.
void appendTextProperty(PropertyValueList &list, PropertyClass *propertyClass, const QString &text);
// Shows the set in the properties window and gives that window the focus.
void bringPropertySetForward(const QString &key);

// Adds the action table's actions of these names to the tool bar, in order; a name the table lacks
// (no table: the tests) is left out.
void addNamedActions(QToolBar *toolBar, std::initializer_list<const char *> names);
