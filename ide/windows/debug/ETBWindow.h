#pragma once

#include "ide/windows/debug/DisplayWindow.h"

#include <cstdint>
#include <vector>

class BitFieldListView;
class WordRegisterListView;
class QTreeWidgetItem;
class TellwynARMTargetInterface;
class VeskListView;

// The Embedded Trace Buffer of the connected target: its control and status registers in a bit-field
// tree above the captured trace ("PIPESTAT", "TRACEPKT", "Address"). While capture is stopped the
// context menu reads the buffer's RAM and decodes it for a 4-, 8- or 16-bit trace port: runs of equal
// pipeline-status samples become one row with a repeat count, and branch addresses are put together
// from their packets. Only targets driven by the system's own JTAG engine reach a buffer.
class ETBWindow : public DisplayWindow
{
    Q_OBJECT

public:
    // The most words of trace RAM read, whatever depth the buffer claims.
    static constexpr std::uint32_t MaximumDepth = 0x40000;

    explicit ETBWindow(QWidget *parent = nullptr);

    BitFieldListView *registerList() const;
    VeskListView *traceList() const { return m_trace; }
    // The connected target when the system's own JTAG engine drives it and it has a buffer, looked up
    // anew at each use; null otherwise.
    static TellwynARMTargetInterface *etbTarget();
    // The words of the last RAM read, oldest first.
    const std::vector<std::uint32_t> &traceWords() const { return m_words; }

protected:
    void updateDisplay() override;
    void addContextMenuItems(QMenu *menu) override;

private slots:
    void get4BitTraceData();
    void get8BitTraceData();
    void get16BitTraceData();

private:
    void readTraceRAM();
    void startDecoding();
    void decodeSample(bool flag, std::uint32_t packet, std::uint32_t status);
    void addToRun(std::uint32_t status, std::uint32_t packet);
    void flushRun();

    WordRegisterListView *m_registers;
    VeskListView *m_trace;
    std::vector<std::uint32_t> m_words;
    std::uint32_t m_runStatus = 0;
    std::uint32_t m_runPacket = 0;
    std::uint32_t m_runCount = 0;
    QTreeWidgetItem *m_lastRow = nullptr;
    int m_byteIndex = 0;
    std::uint32_t m_address = 0;
    std::uint32_t m_extra = 0;
};
