// Stand-ins for what other areas of the main window give, until they land.

#include "ide/mainwindow/VeskWindow.h"

#include "editors/codeedit/CodeEdit.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/widgets/VeskTabGroup.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

QWidget *VeskWindow::activeDocumentWindow(bool fallback) const
{
    if (auto *mdi = qobject_cast<QMdiArea *>(m_documentArea)) {
        QMdiSubWindow *sub = mdi->currentSubWindow();
        return sub ? sub->widget() : nullptr;
    }
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        auto *group = qobject_cast<VeskTabGroup *>(w);
        if (group && group->isDocumentGroup())
            return group->currentPage();
    }
    VeskTabGroup *group = fallback ? (m_lastTabGroup ? m_lastTabGroup.data() : m_documentTabGroup.data()) : nullptr;
    return group ? group->currentPage() : nullptr;
}

Edit *VeskWindow::activeEdit(bool fallback) const
{
    return dynamic_cast<Edit *>(activeDocumentWindow(fallback));
}

CodeEdit *VeskWindow::currentEdit(int mode) const
{
    if (auto *edit = qobject_cast<CodeEdit *>(activeDocumentWindow(mode == 1)))
        return edit;
    if (mode != 0 && m_lastTabGroup)
        return qobject_cast<CodeEdit *>(m_lastTabGroup->currentPage());
    return nullptr;
}

QList<QWidget *> VeskWindow::documentWindowsByFocus()
{
    return m_editorActivation;
}

VeskTabGroup *VeskWindow::lastTabGroup() const
{
    return m_lastTabGroup;
}

void VeskWindow::openFile(const Path &, bool, int) {}

QMap<QObject *, PropertyValue *> &VeskWindow::currentDockVisibilities()
{
    static QMap<QObject *, PropertyValue *> none;
    if (!environmentSettings)
        return none;
    return environmentSettings->dockVisibilities(m_workspaceMode);
}

void VeskWindow::enableDisplay(bool on)
{
    m_displayEnabled = on;
    setUpdatesEnabled(on);
    if (on)
        updateGUI();
}
