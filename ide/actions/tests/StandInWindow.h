#pragma once

// A main window in miniature for the action table: a document area and a tool window, a window host
// that keeps the registry of named objects, and a recorder of every action that fires, in the way
// the connection step would listen to it (deferredActivated() of deferred actions, toggled(bool) of
// toggles, activated() of the others).

#include "ide/actions/Actions.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/WindowHost.h"

#include <QAction>
#include <QDockWidget>
#include <QHash>
#include <QLineEdit>
#include <QMainWindow>
#include <QStringList>
#include <QVBoxLayout>

#include <functional>
#include <memory>

class StandInHost : public WindowHost
{
public:
    QList<QWidget *> documentWindows() const override { return documents; }
    void registerObject(QObject *object) override { registry.insert(object->objectName(), object); }

    QList<QWidget *> documents;
    QHash<QString, QObject *> registry;  // a later object of a name replaces the earlier
};

class StandInWindow : public QMainWindow
{
public:
    // The host must be installed before the table is made: the actions register through it.
    explicit StandInWindow(StandInHost *host)
    {
        setWindowTitle(QStringLiteral("actions-key-probe"));
        auto *document = new QWidget;
        auto *layout = new QVBoxLayout(document);
        documentFocus = new QWidget(document);
        documentFocus->setObjectName(QStringLiteral("DocumentFocus"));
        documentFocus->setFocusPolicy(Qt::StrongFocus);
        documentFocus->setMinimumSize(200, 120);
        layout->addWidget(documentFocus);
        setCentralWidget(document);
        host->documents = {document};

        auto *dock = new QDockWidget(QStringLiteral("Tool"), this);
        auto *tool = new QWidget;
        auto *toolLayout = new QVBoxLayout(tool);
        toolEdit = new QLineEdit(tool);
        toolEdit->setObjectName(QStringLiteral("ToolEdit"));
        toolFocus = new QWidget(tool);
        toolFocus->setFocusPolicy(Qt::StrongFocus);
        toolLayout->addWidget(toolEdit);
        toolLayout->addWidget(toolFocus);
        dock->setWidget(tool);
        addDockWidget(Qt::LeftDockWidgetArea, dock);

        table = new Actions(this);
        actionTable = table;
        listen();
        resize(640, 420);
    }
    ~StandInWindow() override { actionTable = nullptr; }

    Actions *table = nullptr;
    QWidget *documentFocus = nullptr;
    QWidget *toolFocus = nullptr;
    QLineEdit *toolEdit = nullptr;
    QStringList fired;  // object names; a toggle as "name on" or "name off"
    std::function<void(const QString &)> onFire;

private:
    void record(const QString &entry)
    {
        fired.append(entry);
        if (onFire)
            onFire(entry);
    }

    void listen()
    {
        const QList<QAction *> all = table->actionsInOrder();
        for (QAction *action : all) {
            const QString name = action->objectName();
            if (auto *deferred = qobject_cast<DeferredVeskAction *>(action))
                connect(deferred, &DeferredVeskAction::deferredActivated, this, [this, name] { record(name); });
            else if (action->isCheckable())
                connect(action, &QAction::toggled, this,
                        [this, name](bool on) { record(name + (on ? QStringLiteral(" on") : QStringLiteral(" off"))); });
            else if (auto *vesk = qobject_cast<VeskAction *>(action))
                connect(vesk, &VeskAction::activated, this, [this, name] { record(name); });
        }
    }
};
