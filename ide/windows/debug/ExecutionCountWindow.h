#pragma once

#include "ide/windows/debug/TracedListWindow.h"

class QTreeWidgetItem;

// How often each instruction ran, as the debugger takes it from a target that counts (the
// simulator): "Count", "Address", "Description", the highest count first. A click on a row moves the
// debugger's current location to its address. It keeps nothing in the session.
class ExecutionCountWindow : public TracedListWindow
{
    Q_OBJECT

public:
    explicit ExecutionCountWindow(QWidget *parent = nullptr);

    void save(QDomDocument &, QDomElement &) override {}
    void load(QDomDocument &, QDomElement &) override {}

public slots:
    void reset() override { TracedListWindow::reset(); }

protected:
    void updateDisplay() override;

private slots:
    void gotoSource(QTreeWidgetItem *row);
};
