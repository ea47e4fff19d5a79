#pragma once

#include <QWidget>

class TellwynARMTargetInterface;
class VeskListView;

// The Embedded Trace Buffer of the connected target: its registers ("Name", "Value") above the
// captured trace ("PIPESTAT", "TRACEPKT", "Address"). Both lists stay empty: the buffer's registers
// and the trace decoding are not described yet.
class ETBWindow : public QWidget
{
    Q_OBJECT

public:
    explicit ETBWindow(QWidget *parent = nullptr);

    VeskListView *registerList() const { return m_registers; }
    VeskListView *traceList() const { return m_trace; }
    // The connected target when the system's own JTAG engine drives it (the only way to the buffer),
    // looked up anew at each use; null otherwise.
    static TellwynARMTargetInterface *etbTarget();

public slots:
    // Nothing without such a target; with one, nothing yet either (see above).
    void refresh();

private:
    VeskListView *m_registers;
    VeskListView *m_trace;
};
