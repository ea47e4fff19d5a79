#pragma once

#include "ide/windows/debug/DisplayWindow.h"

#include <QString>

#include <memory>

class ESClass;
class ESContext;
class ProjectElement;
class QTreeWidget;
class QTreeWidgetItem;
class ThreadsScriptContext;
class ThreadsWindowScriptObjectClass;
class VeskListView;

// The threads (tasks) of an operating system on the target, as the project's script "threads.js"
// describes them through the script object "Threads". The script runs under an instruction budget,
// so a script that loops ends with a message row instead of freezing the IDE.
class ThreadsWindow : public DisplayWindow
{
    Q_OBJECT

public:
    // Instructions one run of the script may take.
    static constexpr long InstructionBudget = 2000000;

    explicit ThreadsWindow(QWidget *parent = nullptr);
    ~ThreadsWindow() override;

    QTreeWidget *list() const;
    // Deselects the selected row (the main window shows the next statement).
    void clearSelection();
    // The saved registers of a thread row; empty for other rows.
    static QList<std::uint32_t> savedRegisters(QTreeWidgetItem *row);

    // What the script object's methods do.
    void clearRows();
    void newQueue(const QString &name);
    void addThread(const QString &id, const QString &priority, const QString &state,
                   const QList<std::uint32_t> &registers);

public slots:
    void start(ProjectElement *project, const QString &configuration) override;
    void reset() override;
    void reload();

protected slots:
    void locate(QTreeWidgetItem *row);

protected:
    void updateDisplay() override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void run(const QString &text);
    void addMessage(const QString &text);

    VeskListView *m_list;
    std::unique_ptr<ThreadsWindowScriptObjectClass> m_class;
    std::unique_ptr<ESClass> m_debugClass;
    std::unique_ptr<ThreadsScriptContext> m_context;
    ProjectElement *m_project = nullptr;
    QTreeWidgetItem *m_lastThread = nullptr;
    QTreeWidgetItem *m_queue = nullptr;
    QTreeWidgetItem *m_lastQueue = nullptr;
};
