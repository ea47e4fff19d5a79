/*
 * Shows one of several log pages at a time, chosen from a box in the tool bar. addLog gives a page
 * the same index in the box and in the stack, and raiseWidget relies on that to switch both
 * together. Names are compared without their '&' marks when a page is looked up. The tree and flat
 * buttons, like the locate and clear calls, act only while the current page is a BuildLog.
 */
#include "ide/windows/tools/OutputWindow.h"

#include "ide/mainwindow/VeskWindowActions.h"
#include "ide/windows/tools/BuildLog.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/widgets/VeskToolBar.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

OutputWindow::OutputWindow(QWidget *parent)
    : QWidget(parent), m_toolBar(new QToolBar(QStringLiteral("Properties Toolbar"), this)),
      m_pages(new QComboBox(m_toolBar)), m_stack(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("$ide_output_window"));
    setWindowTitle(QStringLiteral("Output"));
    auto *layout = newPaneLayout(this, 0);

    setUpWindowToolBar(m_toolBar, QStringLiteral("properties-tool-bar"));
    m_toolBar->addWidget(new QLabel(QStringLiteral("Show output from:  "), m_toolBar));
    // The box takes the tool bar's spare width (a tool bar gives none to an ignored size policy).
    m_pages->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_pages->setMinimumContentsLength(12);
    m_toolBar->addWidget(m_pages);
    m_toolBar->addSeparator();
    m_treeButton = newToggleButton(m_toolBar, *iconHierarchicalLog(), "Tree View",
                              "Displays the build log in hierarchical fashion",
                              "<b>Tree&nbsp;View</b><p>Displays the build log in hierarchical fashion.");
    m_flatButton = newToggleButton(m_toolBar, *iconFlatLog(), "Flat View", "Displays the build log as flat text output",
                              "<b>Flat&nbsp;View</b><p>Displays the build log as flat text output.");
    m_treeButton->setChecked(true);
    m_toolBar->addWidget(m_treeButton);
    m_toolBar->addWidget(m_flatButton);
    m_toolBar->addSeparator();
    if (QAction *next = actionNamed("EditLocateNext"))
        m_toolBar->addAction(next);
    layout->addWidget(m_toolBar, 0);
    layout->addSpacing(2);
    layout->addWidget(m_stack, 100);

    // Both clicked and activated come from the user alone. The setChecked and setCurrentIndex
    // calls in this class therefore do not lead back into these slots.
    connect(m_treeButton, &QToolButton::clicked, this, &OutputWindow::showHierarchical);
    connect(m_flatButton, &QToolButton::clicked, this, &OutputWindow::showFlat);
    connect(m_pages, &QComboBox::activated, this, &OutputWindow::raiseWidget);
}

// Removes each '&', so "&Build" is shown and compared as "Build".
QString OutputWindow::displayName(const QString &name)
{
    QString shown = name;
    return shown.remove(QLatin1Char('&'));
}

void OutputWindow::addLog(const QString &name, QWidget *page)
{
    if (!page)
        return;
    // The stack becomes the page's parent. Its index is reused for the box, and as no page is
    // removed here, the two stay in step.
    const int id = m_stack->addWidget(page);
    m_pages->insertItem(id, displayName(name));
    m_names.append({name, page});
    // The first page is raised explicitly, so that the view buttons match its kind from the start.
    if (id == 0)
        raiseWidget(0);
}

// An unknown name changes nothing. If several pages share a name, the last one ends up on top, the
// same that page() returns.
void OutputWindow::showLog(const QString &name)
{
    const QString shown = displayName(name);
    for (int id = 0; id < m_pages->count(); ++id)
        if (m_pages->itemText(id) == shown)
            raiseWidget(id);
}

void OutputWindow::raiseWidget(int id)
{
    // Ignores an index outside the stack, such as the -1 of an empty box.
    if (id < 0 || id >= m_stack->count())
        return;
    m_pages->setCurrentIndex(id);
    m_stack->setCurrentIndex(id);
    auto *log = qobject_cast<BuildLog *>(m_stack->widget(id));
    // On a page that is not a BuildLog both buttons are disabled and keep their checks; on a
    // BuildLog they take over that log's own mode, since each log keeps its own.
    m_treeButton->setEnabled(log);
    m_flatButton->setEnabled(log);
    if (log) {
        m_treeButton->setChecked(log->isHierarchical());
        m_flatButton->setChecked(!log->isHierarchical());
    }
}

// Gives the names as they were added, '&' included, each once. The comparison is exact, so
// "&Build" and "Build" would both be listed.
QStringList OutputWindow::logNames() const
{
    QStringList names;
    for (const auto &entry : m_names)
        if (!names.contains(entry.first))
            names.append(entry.first);
    return names;
}

bool OutputWindow::isCurrentLog(const QString &name) const
{
    // An empty box has an empty current text, which would match an empty name; hence the count.
    return m_pages->count() > 0 && m_pages->currentText() == displayName(name);
}

QWidget *OutputWindow::currentLog() const
{
    return m_stack->currentWidget();
}

// Runs through all entries without stopping, so the last of several equal names wins; null when
// there is none.
QWidget *OutputWindow::page(const QString &name) const
{
    QWidget *found = nullptr;
    for (const auto &entry : m_names)
        if (displayName(entry.first) == displayName(name))
            found = entry.second;
    return found;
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

void OutputWindow::clear()
{
    if (auto *log = qobject_cast<BuildLog *>(currentLog()))
        log->clear();
}

// Tells only that the current page is a BuildLog, not that it has a further entry to go to.
bool OutputWindow::canNext() const
{
    return qobject_cast<BuildLog *>(currentLog());
}

bool OutputWindow::canPrevious() const
{
    return canNext();
}

void OutputWindow::showHierarchical()
{
    showBuildLogAs(true);
}

void OutputWindow::showFlat()
{
    showBuildLogAs(false);
}

void OutputWindow::showBuildLogAs(bool tree)
{
    auto *log = qobject_cast<BuildLog *>(currentLog());
    if (!log)
        return;
    if (tree)
        log->showHierarchical();
    else
        log->showFlat();
    // Set even if the mode did not change: a click on the button that is already checked unchecks
    // it, and this puts the check back. It also clears the other button, so just one of the two is
    // checked.
    m_treeButton->setChecked(tree);
    m_flatButton->setChecked(!tree);
}
