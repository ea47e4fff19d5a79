#include "ide/windows/debug/CallWindow.h"

#include "ide/actions/Actions.h"
#include "ui/settings/EnvironmentSettings.h"

#include <QAction>
#include <QMenu>

CallWindow::CallWindow(QWidget *parent) : QWidget(parent), m_fieldsMenu(new QMenu(this))
{
    // The five field toggles of the action table, a separator after the parameter fields.
    const QList<QAction *> table = actionTable ? actionTable->actionsInOrder() : QList<QAction *>();
    static const char *const fields[] = {"CallStackShowParameterNames", "CallStackShowParameterValues",
                                         "CallStackShowParameterTypes", nullptr,
                                         "CallStackShowCallSourceLocation", "CallStackShowCallAddress"};
    for (const char *name : fields) {
        if (!name) {
            m_fieldsMenu->addSeparator();
            continue;
        }
        for (QAction *action : table) {
            if (action && action->objectName() == QLatin1String(name)) {
                m_fieldsMenu->addAction(action);
                break;
            }
        }
    }
    if (environmentSettings)
        connect(environmentSettings, &EnvironmentSettings::settingChanged, this, &CallWindow::settingChanged);
}

void CallWindow::setUpColumns()
{
}

void CallWindow::settingChanged(const QString &key)
{
    if (key.startsWith(QStringLiteral("Environment/Call Stack/")))
        setUpColumns();
}
