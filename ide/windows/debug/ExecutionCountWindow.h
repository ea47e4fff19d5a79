#pragma once

#include "ide/app/SessionFile.h"
#include "ide/windows/debug/DisplayWindow.h"

#include <QStringList>

#include <cstdint>

class QTreeWidgetItem;
class VeskListView;

// How often each instruction ran, as the debugger takes it from a target that counts (the
// simulator): "Count", "Address", "Description", the highest count first. A click on a row moves the
// debugger's current location to its address. It keeps nothing in the session.
class ExecutionCountWindow : public DisplayWindow, public SessionObject
{
    Q_OBJECT

public:
    explicit ExecutionCountWindow(QWidget *parent = nullptr);

    VeskListView *list() const { return m_list; }

    void save(QDomDocument &, QDomElement &) override {}
    void load(QDomDocument &, QDomElement &) override {}

public slots:
    void reset() override;

protected:
    void updateDisplay() override;

private slots:
    void gotoSource(QTreeWidgetItem *row);

private:
    VeskListView *m_list;
    bool m_refillEnabled = true;
};

// Makes the address the debugger's current location and lets the other windows follow it; the
// calling window's flag is clear meanwhile, so it keeps its own rows. Thumb addresses have bit 0 set.
void gotoTracedAddress(std::uint32_t address, bool &refillEnabled);
// The list that fills such a window: the columns, sized to their contents, without root
// decoration, sorted on the first column with the highest first.
void setUpTracedList(QWidget *window, VeskListView *list, const QStringList &columns);
// Empties the list for a refill; false when the window's flag is clear (the list stays) or nothing
// is connected to refill it from.
bool beginTracedRefill(VeskListView *list, bool refillEnabled);
