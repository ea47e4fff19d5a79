#pragma once
// An emulated Linvor adapter of each generation in front of a modelled board: it takes the host's
// bytes as the adapter's firmware would (the command protocol of the later generations, the 64-byte
// packets of the first) and performs each command with the system's own bit-level JTAG engine on the
// board's chain. The first generation's replies are packets, the FTDI generation's reply stream
// carries two status bytes in front of every 62 data bytes. A fake USB transport routes the links'
// bulk transfers to the adapters registered under their device paths.

#include "target/jtag/jlink/tests/ModelChainBoard.h"
#include "target/jtag/linvor/UsbBulkDriver.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class LinvorAdapterModel
{
public:
    LinvorAdapterModel(int product, const QString &boardSpec, unsigned major, unsigned minor);

    int product() const { return m_product; }
    ModelChainBoard &board() { return m_board; }

    // The host's bytes and what the adapter sends back (framed for the FTDI generation).
    void hostWrite(const std::uint8_t *bytes, std::uint32_t count);
    std::uint32_t hostRead(std::uint8_t *bytes, std::uint32_t count);
    bool hasOutput() const { return !m_framed.empty() || !m_out.empty(); }

    // Every write of the host, in hex, one a line; cleared by tests.
    std::string writes;
    // What the engine refused while performing a command (the command is then dropped).
    std::string faults;
    // Commands the firmware does not know (by its version), noted as they arrive.
    std::string refused;
    // Firmware information of the first generation (kind, major, minor, capabilities).
    std::uint16_t kind = 2, capabilities = 0x1B;
    // Faults: the next reply loses this many bytes at its end; the open reply's first byte.
    unsigned shortenNextReply = 0;
    std::uint8_t openReplyTag = 0xEF;
    // Replies announcing a count (MEM-AP and DCC reads) announce and carry this many more elements.
    unsigned extraElements = 0;
    bool busy = false;
    bool failOpen = false;

private:
    void process();
    // One command of the later generations at the head of the input, or false when incomplete.
    bool command();
    bool packet();
    void reply(const std::vector<std::uint8_t> &bytes);
    bool gate(unsigned major, unsigned minor) const
    {
        return m_major > major || (m_major == major && m_minor >= minor);
    }

    int m_product;
    ModelChainBoard m_board;
    unsigned m_major, m_minor;
    std::vector<std::uint8_t> m_in;
    std::deque<std::uint8_t> m_out;
    std::deque<std::uint8_t> m_framed;
};

// The fake transport: adapters by device path, and the table the links use.
struct FakeUsbTransport
{
    static FakeUsbTransport &instance();
    static const UsbBulkDriverTable *table();

    std::map<std::string, std::unique_ptr<LinvorAdapterModel>> adapters;
    // Every call, one a line ("open <path>", "submit in 64", "wait", "cancel", "release", ...).
    std::string calls;
    // In transfers wait without end; at the completion after a cancel the adapter's late bytes land
    // in the transfer's buffer, as a real completion would.
    bool stallReads = false;
};
