#pragma once

#include "ide/windows/debug/TracedListWindow.h"

class QTreeWidgetItem;

// The instructions a tracing target (the simulator) recorded, in the order they ran: "Entry",
// "Address", "Description", "Ticks", the newest at the top and selected. A click on a row moves the
// debugger's current location to its address. Its context menu switches the trace on and off, chooses
// whether it wraps when full and what it records, and resets it; the session keeps those choices
// and start() hands them to the debugger.
class TraceWindow : public TracedListWindow
{
    Q_OBJECT

public:
    // Trace kinds, also the bits of the kinds a debugger offers.
    enum Kind { Instructions = 1, Jumps = 2, Breakpoints = 4, Cycles = 8 };

    explicit TraceWindow(QWidget *parent = nullptr);

    int type = Instructions;
    bool wrap = true;
    bool enabled = true;

    void save(QDomDocument &document, QDomElement &element) override;
    void load(QDomDocument &document, QDomElement &element) override;

public slots:
    void reset() override { TracedListWindow::reset(); }
    // Hands the stored choices to a debugger that traces.
    void start();
    void start(ProjectElement *project, const QString &configuration) override;

protected:
    void updateDisplay() override;
    void addContextMenuItems(QMenu *menu) override;

protected slots:
    void gotoSource(QTreeWidgetItem *row);
    void activated(int id);
    void resetTrace();

private:
    // The kinds the debugger offers as bits: a debugger that traces records instructions.
    static int availableKinds();
};
