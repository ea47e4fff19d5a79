// Stand-ins for what other areas of the main window provide, until their code lands: the editor
// list and opening (documents), the dock-site fronts (docking), the window settings (state), the
// recent lists, the run-state display and the package installer.
#include "ide/mainwindow/VeskWindow.h"

#include "editors/codeedit/CodeEdit.h"
#include "ui/controls/TextIconLabel.h"

#include <QPointer>

namespace {

QPointer<QWidget> &mwSolCurrentEditor()
{
    static QPointer<QWidget> current;
    return current;
}

} // namespace

QList<Edit *> VeskWindow::sessionEditors()
{
    QList<Edit *> list;
    for (QWidget *widget : findChildren<QWidget *>()) {
        if (Edit *edit = dynamic_cast<Edit *>(widget))
            list << edit;
    }
    return list;
}

Edit *VeskWindow::currentSessionEdit() { return dynamic_cast<Edit *>(mwSolCurrentEditor().data()); }

QWidget *VeskWindow::currentSessionDocument() { return mwSolCurrentEditor(); }

void VeskWindow::focusSessionEdit(QWidget *editor)
{
    mwSolCurrentEditor() = editor;
    focusWindow(editor);
}

QObject *VeskWindow::routeOpenTextFile(const Path &path, const QString &codecName, const QPixmap &)
{
    for (Edit *edit : sessionEditors()) {
        if (edit->path() == path)
            return dynamic_cast<QObject *>(edit);
    }
    auto *editor = new CodeEdit(this);
    editor->hide();
    if (!editor->load(path, codecName)) {
        delete editor;
        return nullptr;
    }
    mwSolCurrentEditor() = editor;
    return editor;
}

QObject *VeskWindow::routeOpenBinaryFile(const Path &, const QPixmap &) { return nullptr; }

void VeskWindow::addRecentProject(const QString &) {}
void VeskWindow::saveDockSiteFronts() {}
void VeskWindow::saveSettings() {}
void VeskWindow::installPackage(const QString &, bool) {}

void VeskWindow::setStatusDisplay(int state)
{
    static const char *const texts[] = {"Idle", "Building", "Running", "Stopped"};
    m_runState = state;
    if (m_runStatePane && state >= 0 && state < 4)
        m_runStatePane->setSegmentText(0, QString::fromLatin1(texts[state]));
}
