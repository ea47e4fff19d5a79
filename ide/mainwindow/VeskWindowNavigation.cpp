// The history of source positions the user jumped from, walked back and forward like a browser's.

#include "ide/mainwindow/VeskWindow.h"

#include "editors/codeedit/CodeEdit.h"
#include "ide/actions/Actions.h"
#include "ui/widgets/VeskAction.h"

bool VeskWindow::currentSourcePosition(SourcePosition &position) const
{
    CodeEdit *edit = currentCodeEdit();
    if (!edit)
        return false;
    position = {edit->path(), edit->caret().line, edit->caret().column};
    return true;
}

void VeskWindow::updateSourceNavigationActions()
{
    if (!actionTable)
        return;
    actionTable->SourceBrowserBack->setEnabled(!m_sourceBack.isEmpty());
    actionTable->SourceBrowserForward->setEnabled(!m_sourceForward.isEmpty());
}

void VeskWindow::navigateToSourcePosition(const SourcePosition &target)
{
    SourcePosition here;
    if (currentSourcePosition(here)) {
        m_sourceForward.clear();
        m_sourceBack.prepend(here);
    }
    showSourcePosition(target.file, target.line, target.column, true);
    updateSourceNavigationActions();
}

void VeskWindow::sourceNavigateBack()
{
    if (!m_sourceBack.isEmpty()) {
        SourcePosition here;
        if (currentSourcePosition(here))
            m_sourceForward.append(here);
        const SourcePosition target = m_sourceBack.takeFirst();
        showSourcePosition(target.file, target.line, target.column, false);
    }
    updateSourceNavigationActions();
}

void VeskWindow::sourceNavigateForward()
{
    if (!m_sourceForward.isEmpty()) {
        SourcePosition here;
        if (currentSourcePosition(here))
            m_sourceBack.prepend(here);
        const SourcePosition target = m_sourceForward.takeLast();
        showSourcePosition(target.file, target.line, target.column, false);
    }
    updateSourceNavigationActions();
}

void VeskWindow::sourceDropBookmark()
{
    SourcePosition here;
    if (currentSourcePosition(here)) {
        m_sourceBack.prepend(here);
        m_sourceForward.clear();
    }
    updateSourceNavigationActions();
}
