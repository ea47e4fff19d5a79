#pragma once

// A shown main window that filters the application's events as start-up makes it do, with a
// document tab group of code editors and tool windows docked in its sites.

#include "VeskWindowFixture.h"
#include "ide/mainwindow/VeskWindowPrivate.h"

#include "editors/codeedit/CodeEdit.h"
#include "ide/actions/Actions.h"
#include "ide/windows/base/Pane.h"
#include "project/ProjectElement.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskDockSite.h"
#include "ui/widgets/VeskTabGroup.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QSplitter>
#include <QTest>
#include <QVBoxLayout>

// Opens the window's run state and document area to the tests.
class StateTestWindow : public VeskWindow
{
public:
    void setRunState(int state, bool autoStep)
    {
        debugSession()->setRunState(DebuggerHost::RunState(state));
        debugSession()->setAutoStepping(autoStep);
    }
    QSplitter *middleSplitter() const { return d->m_middleSplitter; }
    void setDocumentArea(QWidget *area) { d->m_documentArea = area; }
    QLabel *readOnlyPane() const { return d->m_readOnlyPane; }
    TextIconLabel *caretPane() const { return d->m_caretPane; }
    QToolButton *undoButton() const { return d->m_undoButton; }
    QToolButton *redoButton() const { return d->m_redoButton; }
};

// A tool window that takes part in the common commands through slots, qualified by properties the
// test sets as dynamic properties.
class SlotToolWindow : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    int deletes = 0;

public slots:
    void del() { ++deletes; }
    void rename() {}
    void nextDifference() {}
    void find() {}
    void undo() {}
};

// A tool window that says through slots, as the project window does, whether it can undo or redo.
class UndoingToolWindow : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    bool undoable = false;

public slots:
    void undo() {}
    void redo() {}
    bool canUndo() const { return undoable; }
    bool canRedo() const { return false; }
};

// A project window answering the GUI state update's questions as the project explorer would.
class AnsweringProjectWindow : public QWidget, public ProjectPane
{
    Q_OBJECT

public:
    ProjectElement *current = nullptr;
    ProjectElement *active = nullptr;
    bool folder = false;

    ProjectElement *currentElement() const override { return current; }
    ProjectElement *activeProject() const override { return active; }
    bool newFolderAvailable() const override { return folder; }
    bool saveSolution() override { return true; }
    void selectFile(const Path &) override {}
    void updateSourceCodeControlStatus(const Path &) override {}
};

// The help browser is known by its class name.
class HTMLView : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
};

class VeskWindowStateFixture : public VeskWindowFixture
{
protected:
    std::unique_ptr<VeskWindow> makeWindow() override { return std::make_unique<StateTestWindow>(); }

    StateTestWindow &stateWindow() { return static_cast<StateTestWindow &>(window()); }

    void SetUp() override
    {
        VeskWindowFixture::SetUp();
        StateTestWindow &w = stateWindow();
        documents = new VeskTabGroup(w.middleSplitter(), "documents");
        documents->setDocumentGroup(true);
        w.middleSplitter()->insertWidget(0, documents);
        qApp->installEventFilter(&w);
        w.resize(900, 700);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.enableDisplay(true);
    }

    void TearDown() override
    {
        qApp->removeEventFilter(&window());
        VeskWindowFixture::TearDown();
    }

    // A code editor page of the document group, named as a file in a folder.
    CodeEdit *addEditor(const QString &path, const QString &text)
    {
        auto *e = new CodeEdit(documents);
        e->setText(text);
        e->setFilePath(Path(path), false);
        documents->addTab(e);
        documents->showPage(e);
        return e;
    }

    // A tool window docked in a site and known to the current workspace.
    template <class W = QWidget>
    W *addToolWindow(int site, const QString &caption)
    {
        auto *tool = new W;
        tool->setWindowTitle(caption);
        new QVBoxLayout(tool);
        settings().defineDockWindowSettings(tool, site, true, true, true);
        VeskDockSite *s = window().dockSite(site);
        s->insertTab(tool, -1, true);
        s->show();
        return tool;
    }

    // Moves the keyboard focus and lets the filter see it.
    static void focus(QWidget *w)
    {
        w->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }

    static QAction *action(VeskAction *Actions::*member) { return actionTable->*member; }

    VeskTabGroup *documents = nullptr;
};
