#include "ide/windows/debug/CallWindow.h"

#include "debugger/core/SymbolicDebuggerInterface.h"
#include "ide/actions/Actions.h"
#include "ide/windows/debug/AutosWindow.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

bool callStackSetting(EnvironmentSetting which)
{
    EnvironmentPropertyValue *value = environmentSettings ? environmentSettings->value(which) : nullptr;
    return value && value->boolValue();
}

// "int main" and "char *name" give main and name.
QString functionName(const QString &signature)
{
    const int cut = qMax(signature.lastIndexOf(QLatin1Char(' ')), signature.lastIndexOf(QLatin1Char('*')));
    return signature.mid(cut + 1);
}

} // namespace

CallWindow::CallWindow(QWidget *parent) : QWidget(parent), m_fieldsMenu(new QMenu(this)), m_list(new QTreeWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Function"), QStringLiteral("Location")});
    if (!callStackWindowInterface())
        setCallStackWindowInterface(this);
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

CallWindow::~CallWindow()
{
    if (callStackWindowInterface() == this)
        setCallStackWindowInterface(nullptr);
}

void CallWindow::setUpColumns()
{
    m_list->setColumnHidden(1, !callStackSetting(EnvironmentSetting::CallStackShowCallLocation)
                                   && !callStackSetting(EnvironmentSetting::CallStackShowCallAddress));
}

void CallWindow::updateCallStack()
{
    m_list->clear();
    if (!theDebugger)
        return;
    const int count = theDebugger->numberOfFrames();
    for (int i = count - 1; i >= 0; --i) {
        auto mode = SymbolicDebuggerInterface::SourceMode;
        QString program, document, function;
        int line = 0;
        std::uint32_t pc = 0;
        theDebugger->disassembleAtFrame(mode, theDebugger->frame(i), program, document, function, line, pc);
        QString name = functionName(function);
        if (name.isEmpty())
            name = QStringLiteral("0x%1").arg(pc, 8, 16, QLatin1Char('0'));
        QString where = QStringLiteral("0x%1").arg(pc, 8, 16, QLatin1Char('0'));
        if (mode == SymbolicDebuggerInterface::SourceMode && !document.isEmpty())
            where = QFileInfo(document).fileName() + QStringLiteral(" line ") + QString::number(line) + QLatin1Char(' ')
                + where;
        auto *item = new QTreeWidgetItem(m_list, {name, where});
        item->setData(0, Qt::UserRole, i);
    }
    setUpColumns();
}

void CallWindow::clearCallStack()
{
    m_list->clear();
}

void CallWindow::markCurrentFrame(int frame)
{
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        QTreeWidgetItem *item = m_list->topLevelItem(row);
        const bool current = item->data(0, Qt::UserRole).toInt() == frame;
        QFont font = item->font(0);
        font.setBold(current);
        item->setFont(0, font);
        if (current)
            m_list->scrollToItem(item);
    }
}

QStringList CallWindow::frameTexts() const
{
    QStringList texts;
    for (int row = 0; row < m_list->topLevelItemCount(); ++row)
        texts << m_list->topLevelItem(row)->text(0);
    return texts;
}

void CallWindow::invalidateAutos()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        for (AutosWindow *autos : top->findChildren<AutosWindow *>())
            autos->invalidateExpressions();
}

void CallWindow::settingChanged(const QString &key)
{
    if (key.startsWith(QStringLiteral("Environment/Call Stack/")))
        setUpColumns();
}
