#include "ide/windows/debug/DebugWindowSupport.h"

#include "foundation/PropertyClass.h"
#include "foundation/PropertyValueList.h"
#include "foundation/SimplePropertyValue.h"
#include "ide/windows/base/DebugSessionInterface.h"
#include "ide/windows/base/EditorsInterface.h"
#include "ui/options/PropertiesWindowInterface.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskStatusBar.h"

#include <QHeaderView>
#include <QMainWindow>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

void placeList(QWidget *window, QTreeWidget *list, const QStringList &headings, bool rootDecorated)
{
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    list->setHeaderLabels(headings);
    list->setRootIsDecorated(rootDecorated);
    list->header()->setStretchLastSection(true);
    layout->addWidget(list);
}

void showStatusError(QWidget *widget, const QString &text)
{
    auto *main = widget ? qobject_cast<QMainWindow *>(widget->window()) : nullptr;
    if (!main)
        return;
    if (auto *bar = qobject_cast<VeskStatusBar *>(main->statusBar()))
        bar->error(text);
    else
        main->statusBar()->showMessage(text);
}

std::vector<std::unique_ptr<PropertyClass>> makeTextProperties(std::initializer_list<TextPropertyRow> rows)
{
    std::vector<std::unique_ptr<PropertyClass>> made;
    for (const TextPropertyRow &row : rows)
        made.push_back(std::make_unique<PropertyClass>(QString::fromLatin1(row.name), PropertyClass::String,
                                                       QString::fromLatin1(row.group), QString::fromLatin1(row.caption),
                                                       QString::fromLatin1(row.description)));
    return made;
}

void appendTextProperty(PropertyValueList &list, PropertyClass *propertyClass, const QString &text)
{
    list.append(new SimplePropertyValue(propertyClass, text));
}

void bringPropertySetForward(const QString &key)
{
    if (!propertiesWindow)
        return;
    propertiesWindow->showPropertySet(key);
    if (EditorsInterface *editors = editorsInterface())
        editors->focusWindow(propertiesWindow->propertiesWidget());
}

void addNamedActions(QToolBar *toolBar, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        if (QAction *action = namedAction(QString::fromLatin1(name)))
            toolBar->addAction(action);
}
