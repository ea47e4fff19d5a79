#include "ide/windows/debug/VariablesWindow.h"

#include "debuginfo/ExpressionType.h"
#include "foundation/HException.h"
#include "ide/mainwindow/TextVariableView.h"
#include "ide/windows/base/DebugSessionInterface.h"
#include "ide/windows/debug/DebugWindowSupport.h"

#include <QTreeWidget>
#include <QShowEvent>

VariablesWindow::VariablesWindow(QWidget *parent) : QWidget(parent), m_list(new QTreeWidget(this))
{
    placeList(this, m_list, {QStringLiteral("Name"), QStringLiteral("Value")}, false);
}

QString VariablesWindow::valueOf(const QString &name) const
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->text(0) == name)
            return m_list->topLevelItem(i)->text(1);
    return QString();
}

void VariablesWindow::refresh()
{
    m_list->clear();
    DebugSessionInterface *session = debugSessionInterface();
    Frame *frame = session ? session->stoppedFrame() : nullptr;
    if (!frame)
        return;
    VariableRows rows;
    try {
        report(frame, rows);
    } catch (const ParserException &) {
        // What was reported before the failure is shown.
    } catch (const HException &) {
    }
    for (const VariableRows::Row &row : rows.rows())
        new QTreeWidgetItem(m_list, {row.first, row.second});
}

void VariablesWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
}
