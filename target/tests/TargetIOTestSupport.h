/*
 * Lets tests drive a TargetIOServer entirely on the host, with a byte vector as program memory and
 * a string list as the keyboard. A test builds an ArgumentList, whose texts go into memory at once
 * and whose own bytes follow in place(). The fixture stores the list's address, or a plain value,
 * in the parameter word at P, calls the server, then reads the result back from that same word.
 * Shown text collects in the terminal and the server's signals are tallied in fixture members, so
 * a test checks both after the call.
 */
#pragma once
// A flat little-endian program memory with a bump allocator for argument lists and texts, and a
// terminal that queues typed lines as the debug I/O terminal does and records what it shows.

#include "target/TargetIOFormat.h"
#include "target/TargetIOServerTerminalInterface.h"
#include "target/TargetMemoryInterface.h"

#include "foundation/HException.h"

#include <QStringList>

#include <cstring>
#include <string>
#include <vector>

namespace targetio {

class FlatMemory : public TargetMemoryInterface
{
public:
    // Unwritten bytes hold 0xCC rather than zero, so a missing terminator or a field that was
    // never written shows up in a test. Allocation starts 0x100 above the base.
    explicit FlatMemory(std::uint32_t base = 0x20000000, std::uint32_t size = 0x20000, std::uint32_t wordSize = 4)
        : TargetMemoryInterface(false, wordSize, false), base(base), bytes(size, 0xCC), next(base + 0x100)
    {
    }
    void writeBytes(std::uint32_t address, std::uint32_t count, const std::uint8_t *data) override
    {
        if (!holds(address, count))
            throw HException("Memory write operation failed");
        // Counted after the range test, so a refused write leaves the count alone. Writes made by
        // text() and place() count too.
        ++writes;
        std::memcpy(bytes.data() + (address - base), data, count);
    }
    void readBytes(std::uint32_t address, std::uint32_t count, std::uint8_t *data) override
    {
        if (!holds(address, count))
            throw HException("Memory read operation failed");
        std::memcpy(data, bytes.data() + (address - base), count);
    }
    bool holds(std::uint32_t address, std::uint64_t count) const
    {
        // The 64-bit count keeps the sum from wrapping. With the default base and size, 4 bytes at
        // 0x2001FFFC give 0x1FFFC + 4 = 0x20000 and fit; 5 bytes do not.
        return address >= base && address - base + count <= bytes.size();
    }

    std::uint32_t allocate(std::uint32_t count)
    {
        std::uint32_t at = next;
        // Rounds up to a multiple of 8, so each block starts 8-aligned if the base is: a count of
        // 13 advances by 16. Nothing is ever given back.
        next += (count + 7) & ~7u;
        return at;
    }
    std::uint32_t text(const std::string &s)
    {
        // One byte for the terminator and 16 spare ones that stay at the fill value: "abc" asks
        // for 20 bytes, takes 24 and writes 4.
        std::uint32_t at = allocate(std::uint32_t(s.size() + 1 + 16));
        writeBytes(at, std::uint32_t(s.size() + 1), reinterpret_cast<const std::uint8_t *>(s.c_str()));
        return at;
    }
    std::string textAt(std::uint32_t address) { return readString(address, 4096).toStdString(); }

    std::uint32_t base;
    std::vector<std::uint8_t> bytes;
    std::uint32_t next;
    int writes = 0;
};

// Builds an argument list as the program's library packs it: target words and 8-byte values
// one after the other.
class ArgumentList
{
public:
    ArgumentList(FlatMemory &memory) : m_memory(memory) {}
    // Follows the memory's word size; with 4-byte words the upper half of the value is dropped.
    ArgumentList &word(std::uint64_t v) { return put(v, int(m_memory.wordSize())); }
    ArgumentList &i32(std::uint32_t v) { return put(v, 4); }
    ArgumentList &i64(std::uint64_t v) { return put(v, 8); }
    ArgumentList &f64(double d)
    {
        // Copies the bit pattern, since a cast would convert the number instead.
        std::uint64_t bits;
        std::memcpy(&bits, &d, 8);
        return put(bits, 8);
    }
    ArgumentList &f32(float f)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return put(bits, 4);
    }
    ArgumentList &text(const std::string &s) { return word(m_memory.text(s)); }
    // Writes the list into program memory and returns its address.
    std::uint32_t place()
    {
        // Later additions to the list do not reach this copy, so call it last. An empty list still
        // gets an address, but nothing is written there.
        std::uint32_t at = m_memory.allocate(std::uint32_t(m_bytes.size() + 16));
        if (!m_bytes.empty())
            m_memory.writeBytes(at, std::uint32_t(m_bytes.size()), m_bytes.data());
        return at;
    }
    std::size_t size() const { return m_bytes.size(); }

private:
    ArgumentList &put(std::uint64_t v, int n)
    {
        // Lowest byte first and without alignment padding: an 8-byte value after one 4-byte word
        // starts at offset 4.
        for (int i = 0; i < n; ++i)
            m_bytes.push_back(std::uint8_t(v >> (8 * i)));
        return *this;
    }
    FlatMemory &m_memory;
    std::vector<std::uint8_t> m_bytes;
};

class QueueTerminal : public TargetIOServerTerminalInterface
{
public:
    void outputText(const QString &text) override { shown += text; }
    void readLine(QString &text) override
    {
        text = QString();
        // The last entry is the line still being typed, so only the entries before it are
        // complete. A null text means no line was ready, while a completed empty line comes back
        // empty but not null.
        if (queue.size() > 1) {
            text = queue.takeFirst();
            if (text.isNull())
                text = QLatin1String("");
        }
    }
    int lineAvailable() override { return int(queue.size()) - 1; }
    void readChar(QChar &c) override
    {
        // Zero means no character was there. An emptied front entry with another behind it yields
        // its line feed (10) and is dropped; the last entry stays, because the queue must never
        // become empty.
        c = QChar(0);
        if (!queue.first().isEmpty()) {
            c = queue.first().at(0);
            queue.first().remove(0, 1);
        } else if (queue.size() > 1) {
            queue.removeFirst();
            c = QChar(10);
        }
    }
    bool inputAvailable() override { return queue.size() > 1 || !queue.last().isEmpty(); }
    bool inputEnded() override { return ended; }

    // Typed text: every "\n" completes a line.
    void type(const QString &text)
    {
        QStringList pieces = text.split(QLatin1Char('\n'));
        // The first piece continues the unfinished line and each further piece opens a new one.
        // Typing "ab\ncd" into a fresh queue leaves "ab" and "cd", so one line is available.
        queue.last() += pieces.takeFirst();
        for (const QString &p : pieces)
            queue.append(p);
    }

    QStringList queue{QString()};
    QString shown;
    // Nothing more will be typed.
    bool ended = false;
};

} // namespace targetio

#include "target/TargetIOServer.h"

#include <gtest/gtest.h>

namespace targetio {

// The overloads choose the packed size from the C++ type. Smaller integers promote to int and
// float promotes to double, as in a C variadic call.
inline void pack(ArgumentList &l, int v) { l.word(std::uint32_t(v)); }
inline void pack(ArgumentList &l, unsigned v) { l.word(v); }
inline void pack(ArgumentList &l, long v) { l.i32(std::uint32_t(v)); } // the target's long is 4 bytes
inline void pack(ArgumentList &l, unsigned long v) { l.i32(std::uint32_t(v)); }
inline void pack(ArgumentList &l, long long v) { l.i64(std::uint64_t(v)); }
inline void pack(ArgumentList &l, unsigned long long v) { l.i64(v); }
inline void pack(ArgumentList &l, double v) { l.f64(v); }
inline void pack(ArgumentList &l, const char *v) { l.text(v); }

// A server over a flat memory and a queue terminal; the parameter word sits at P.
class ServerFixture : public ::testing::Test
{
protected:
    ServerFixture() : server(nullptr, &terminal)
    {
        P = memory.allocate(8);
        QObject::connect(&server, &TargetIOServer::inputRequested, [this] { ++inputRequests; });
        QObject::connect(&server, &TargetIOServer::outputUpdated, [this] { ++outputUpdates; });
        QObject::connect(&server, &TargetIOServer::debugBreakOccurred, [this] { ++breaks; });
        QObject::connect(&server, &TargetIOServer::exitOccurred, [this](int code) { exits.push_back(code); });
        QObject::connect(&server, &TargetIOServer::errorOccurred, [this](const char *m) { errors << m; });
    }

    void request(std::uint32_t code) { server.handleRequest(&memory, &memory, code, P); }
    void direct(std::uint32_t code, std::uint32_t value)
    {
        memory.writeWord(P, value);
        request(code);
    }
    // The word at P carries the list's address in and the result out, so it is set anew before
    // every request.
    void list(std::uint32_t code, ArgumentList &l)
    {
        memory.writeWord(P, l.place());
        request(code);
    }
    std::int32_t result() { return std::int32_t(memory.readWord(P)); }

    template <typename... A> std::string printed(const char *format, A... a)
    {
        ArgumentList l(memory);
        l.text(format);
        (pack(l, a), ...);
        // Cleared so that the returned text comes from this call alone.
        terminal.shown.clear();
        list(0x0A, l);
        lastResult = result();
        return terminal.shown.toStdString();
    }

    // The memory and terminal are declared before the server so that they exist when it is built
    // and outlive it.
    FlatMemory memory;
    QueueTerminal terminal;
    TargetIOServer server;
    std::uint32_t P = 0;
    std::int32_t lastResult = 0;
    int inputRequests = 0;
    int outputUpdates = 0;
    int breaks = 0;
    std::vector<int> exits;
    QStringList errors;
};

} // namespace targetio
