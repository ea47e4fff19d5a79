#pragma once

#include <QToolBar>

class QMainWindow;
class QToolButton;
class QVBoxLayout;

// The column of a dock window's pane: no margins, its parts spacing apart.
QVBoxLayout *newPaneLayout(QWidget *pane, int spacing);
// A tool bar of such a pane, named and fixed in place.
QToolBar *newPaneToolBar(QWidget *pane, const QString &title, const QString &objectName);
// The pane's view below its tool bar: it takes the rest of the column and the focus for both.
void addPaneView(QVBoxLayout *layout, QWidget *pane, QToolBar *toolBar, QWidget *view);
// A tool bar inside a window: named, fixed in place, flat, its buttons close together.
void setUpWindowToolBar(QToolBar *toolBar, const QString &objectName);
// A flat, checkable button for such a tool bar, with its tool tip, status tip and What's This text.
QToolButton *newToggleButton(QWidget *parent, const QPixmap &icon, const char *tip, const char *status,
                             const char *help);

// The main window's tool bar. For each workspace ("Editing", "Debug", "Full Screen") a setting
// says whether it is shown there; showing or hiding it stores the choice for the current workspace.
class VeskToolBar : public QToolBar
{
    Q_OBJECT

public:
    VeskToolBar(QMainWindow *mainWindow, const char *name);

    // The "workspaces" attribute of the tool bar's definition: "edit", "debug", "fullscreen".
    void setWorkspaceVisibility(const QString &workspaces);
    void defineWorkspaceVisibility(const QString &workspace, int workspaceCode, bool show);

public slots:
    void toolbarVisibilityChanged(bool visible);
};
