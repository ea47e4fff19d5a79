#include "ui/widgets/VeskToolBar.h"

#include "foundation/PropertyClass.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/widgets/VeskStyle.h"
#include "ui/widgets/WindowHost.h"

#include <QLayout>
#include <QMainWindow>
#include <QToolButton>
#include <QVBoxLayout>

VeskToolBar::VeskToolBar(QMainWindow *mainWindow, const char *name)
    : QToolBar(mainWindow)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    connect(this, &QToolBar::visibilityChanged, this, &VeskToolBar::toolbarVisibilityChanged);
    if (layout()) {
        layout()->setContentsMargins(1, 1, 1, 1);
        layout()->setSpacing(0);
    }
    setCursor(Qt::ArrowCursor);
}

void VeskToolBar::setWorkspaceVisibility(const QString &workspaces)
{
    setWindowIconText(windowTitle());
    bool editing = false, debug = false, fullScreen = false;
    const QStringList parts = workspaces.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == QLatin1String("edit"))
            editing = true;
        else if (part == QLatin1String("debug"))
            debug = true;
        else if (part == QLatin1String("fullscreen"))
            fullScreen = true;
        else
            qWarning("VeskToolBar::setWorkspaceVisibility: bad workspace name %s", qPrintable(part));
    }
    defineWorkspaceVisibility(QStringLiteral("Editing"), 1, editing);
    defineWorkspaceVisibility(QStringLiteral("Debug"), 2, debug);
    defineWorkspaceVisibility(QStringLiteral("Full Screen"), 4, fullScreen);
}

void VeskToolBar::defineWorkspaceVisibility(const QString &workspace, int workspaceCode, bool show)
{
    if (!environmentSettings)
        return;
    const QString caption = windowTitle();
    auto *propertyClass = new PropertyClass(
        QStringLiteral("Environment/Workspace/") + workspace + QStringLiteral("/Toolbars/") + caption,
        QStringLiteral("Edit Workspace Settings"), caption + QStringLiteral(" Toolbar"),
        QStringLiteral("Show or hide the ") + caption + QStringLiteral(" toolbar when the ") + workspace
            + QStringLiteral(" workspace is active."),
        show ? 1 : 0, {QStringLiteral("Hide"), QStringLiteral("Show")});
    environmentSettings->dockVisibilities(workspaceCode)
        .insert(this, environmentSettings->defineSetting(propertyClass));
}

void VeskToolBar::toolbarVisibilityChanged(bool visible)
{
    if (windowHost()->wasHidden() || !environmentSettings)
        return;
    EnvironmentSettings::DockMap &map = environmentSettings->dockVisibilities(windowHost()->workspaceMode());
    if (PropertyValue *value = map.value(this, nullptr))
        value->setValue(visible);
}

QVBoxLayout *newPaneLayout(QWidget *pane, int spacing)
{
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QToolBar *newPaneToolBar(QWidget *pane, const QString &title, const QString &objectName)
{
    auto *toolBar = new QToolBar(title, pane);
    toolBar->setObjectName(objectName);
    toolBar->setMovable(false);
    return toolBar;
}

void addPaneView(QVBoxLayout *layout, QWidget *pane, QToolBar *toolBar, QWidget *view)
{
    layout->addWidget(view, 100);
    pane->setFocusProxy(view);
    toolBar->setFocusProxy(view);
}

void setUpWindowToolBar(QToolBar *toolBar, const QString &objectName)
{
    toolBar->setObjectName(objectName);
    toolBar->setMovable(false);
    VeskStyle::setFrameless(toolBar);
    toolBar->layout()->setSpacing(0);
    toolBar->layout()->setContentsMargins(1, 1, 1, 1);
}

QToolButton *newToggleButton(QWidget *parent, const QPixmap &icon, const char *tip, const char *status,
                             const char *help)
{
    auto *button = new QToolButton(parent);
    button->setIcon(QIcon(icon));
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setToolTip(QString::fromLatin1(tip));
    button->setStatusTip(QString::fromLatin1(status));
    button->setWhatsThis(QString::fromLatin1(help));
    return button;
}
