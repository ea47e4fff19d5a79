#pragma once
// A stand-in main window with the two script actions in its "Debug" menu and a "Scripts" menu of
// scripted items, and a recorder that answers every message box as it appears.

#include "ide/scripting/IdeScriptHooks.h"
#include "ide/ui/UiHost.h"

#include "ui/dialogs/VeskMessageBox.h"
#include "ui/widgets/VeskAction.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QPointer>
#include <QTimer>

#include "foundation/tests/QtPrinters.h"

#include <gtest/gtest.h>

// Every message box shown, as "title: text", each answered with its first button.
class BoxRecorder : public QObject
{
public:
    BoxRecorder() { qApp->installEventFilter(this); }
    ~BoxRecorder() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<VeskMessageBox *>(watched);
        if (box && event->type() == QEvent::Show && !m_seen.contains(box)) {
            m_seen << box;
            boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
            parents << box->parentWidget();
            QTimer::singleShot(0, box, [this, box] {
                if (!screenshot.isEmpty()) {
                    QDir().mkpath(QFileInfo(screenshot).path());
                    box->grab().save(screenshot);
                    screenshot.clear();
                }
                box->button(0)->click();
            });
        }
        return false;
    }

    QStringList boxes;
    QList<QWidget *> parents;
    // When set, the next box is saved there as a picture.
    QString screenshot;

private:
    // (guarded: a later box may take the address of one that has gone)
    QList<QPointer<QObject>> m_seen;
};

// Installed as the window host, it runs the configuration's menu scripts as the IDE's main window does.
class StandInMainWindow : public QMainWindow, public UiHost
{
public:
    StandInMainWindow()
    {
        debugMenu = menuBar()->addMenu(QStringLiteral("&Debug"));
        run = new VeskAction(QStringLiteral("Run Script"), QStringLiteral("R&un Script"), QKeySequence(), this, "ScriptRun");
        stop = new VeskAction(QStringLiteral("Stop JavaScript"), QStringLiteral("&Stop JavaScript"), QKeySequence(), this,
                              "JavaScriptStopScript");
        stop->setEnabled(false);
        debugMenu->addAction(run);
        debugMenu->addAction(stop);
        scriptsMenu = menuBar()->addMenu(QStringLiteral("S&cripts"));
        resize(400, 300);
        setWindowHost(this);
    }
    ~StandInMainWindow() override { setWindowHost(nullptr); }

    void runMenuScript(const QString &source) override { runMenuItemScript(source, QStringLiteral("Menu item")); }

    // A menu item that runs its script through the menus' hook.
    QAction *addScriptItem(const QString &text, const QString &script)
    {
        QAction *item = scriptsMenu->addAction(text);
        QObject::connect(item, &QAction::triggered, item, [script, text] { runMenuItemScript(script, text); });
        return item;
    }

    QMenu *debugMenu;
    QMenu *scriptsMenu;
    VeskAction *run;
    VeskAction *stop;
};
