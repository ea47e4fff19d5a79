#pragma once

#include <cstdint>

// A blocking byte stream to a piece of hardware.
class HIOInterface
{
public:
    virtual ~HIOInterface() = default;
    // Bytes delivered, fewer when the time-out passed first, or -1 on failure.
    virtual int read(std::uint8_t *buffer, int count) = 0;
    // Bytes sent, or -1 on failure.
    virtual int write(const std::uint8_t *buffer, int count) = 0;
};

// A link to an adapter or a boot loader: open from construction to destruction, with purge and a
// time-out in milliseconds (1000 unless set).
class HDataLink : public HIOInterface
{
public:
    // Discards whatever is pending in both directions.
    virtual void purge() = 0;
    virtual void setTimeout(unsigned milliseconds) = 0;
    unsigned timeout() const { return m_timeout; }

protected:
    unsigned m_timeout = 1000;
};
