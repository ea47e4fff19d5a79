#pragma once

#include "ide/app/SessionFile.h"
#include "ide/windows/debug/DisplayWindow.h"

#include <QStringList>

#include <cstdint>

class VeskListView;

// What the windows over a tracing target's records share (the trace and the execution counts): one
// list of instructions filling the window, its columns sized to their contents, without root
// decoration, sorted on the first column with the highest first, refilled from the debugger of a
// connected target. A click on a row makes its address the debugger's current location and lets the
// other windows follow it while this one keeps its own rows. Ending a debug session empties it.
class TracedListWindow : public DisplayWindow, public SessionObject
{
    Q_OBJECT

public:
    VeskListView *list() const { return m_list; }

public slots:
    void reset() override;

protected:
    TracedListWindow(QWidget *parent, const char *name, const QStringList &columns);

    // Empties the list for a refill; false while a click is followed (the list stays) or when
    // nothing is connected to refill it from.
    bool beginRefill();
    // Makes the address the debugger's current location; Thumb addresses have bit 0 set.
    void goToAddress(std::uint32_t address);

private:
    VeskListView *m_list;
    bool m_refillEnabled = true;
};
