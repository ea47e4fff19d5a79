#pragma once

#include "ide/windows/debug/DisplayWindow.h"

#include <cstdint>

class ARMDIDebugInterface;
class QTreeWidgetItem;
class VeskListView;

// The EmbeddedICE registers of an ARM7 or ARM9 core: debug control and status and the two watchpoint
// units ("Address", "Function", "Value"). A refill reads them and a value typed into "Value" is
// written and read back, both only while the connected target is a hardware target whose debug port is
// the EmbeddedICE one; with any other target, and after debugging, the rows keep the values last read.
// A typed text that is no number is refused on the status bar and not written.
class ICEWindow : public DisplayWindow
{
    Q_OBJECT

public:
    explicit ICEWindow(QWidget *parent = nullptr);

    VeskListView *list() const { return m_list; }
    // The EmbeddedICE port of the connected target, looked up anew at each use; null without one.
    static ARMDIDebugInterface *debugPort();
    // The EmbeddedICE register number of a row, -1 for a row that is not a register.
    static int registerNumber(const QTreeWidgetItem *row);

protected:
    // Reads every register into its row; nothing without an EmbeddedICE port.
    void updateDisplay() override;

private slots:
    void onItemChanged(QTreeWidgetItem *row, int column);

private:
    void showValue(QTreeWidgetItem *row, std::uint32_t value);

    VeskListView *m_list;
};
