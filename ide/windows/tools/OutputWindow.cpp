#include "ide/windows/tools/OutputWindow.h"

#include "ide/actions/Actions.h"
#include "ide/windows/tools/BuildLog.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

OutputWindow::OutputWindow(QWidget *parent)
    : QWidget(parent), m_names(new QComboBox), m_pages(new QStackedWidget)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QHBoxLayout;
    bar->addWidget(m_names, 1);
    auto *tools = new QToolBar;
    const QList<QAction *> table = actionTable ? actionTable->actionsInOrder() : QList<QAction *>();
    for (QAction *action : table) {
        if (action && action->objectName() == QLatin1String("EditLocateNext")) {
            tools->addAction(action);
            break;
        }
    }
    bar->addWidget(tools);
    layout->addLayout(bar);
    layout->addWidget(m_pages, 1);
    connect(m_names, &QComboBox::activated, m_pages, &QStackedWidget::setCurrentIndex);
}

void OutputWindow::addLog(const QString &caption, QWidget *log)
{
    m_pages->addWidget(log);
    m_names->addItem(caption);
}

void OutputWindow::showLog(const QString &caption)
{
    const int index = m_names->findText(caption);
    if (index < 0)
        return;
    m_names->setCurrentIndex(index);
    m_pages->setCurrentIndex(index);
}

QStringList OutputWindow::logNames() const
{
    QStringList names;
    for (int i = 0; i < m_names->count(); ++i)
        names.append(m_names->itemText(i));
    return names;
}

bool OutputWindow::isCurrentLog(const QString &caption) const
{
    return m_names->count() > 0 && m_names->currentText() == caption;
}

QWidget *OutputWindow::currentLog() const
{
    return m_pages->currentWidget();
}

void OutputWindow::locateNext()
{
    if (auto *log = qobject_cast<BuildLog *>(currentLog()))
        log->locateNext();
}

void OutputWindow::locatePrevious()
{
    if (auto *log = qobject_cast<BuildLog *>(currentLog()))
        log->locatePrevious();
}
