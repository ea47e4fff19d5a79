#pragma once

#include <cstdint>
#include <memory>

// The data and status registers of one parallel port, as an open drives them.
class WendrikPort
{
public:
    virtual ~WendrikPort() = default;
    virtual void writeData(std::uint8_t value) = 0;
    virtual std::uint8_t readData() = 0;
    virtual std::uint8_t readStatus() = 0;
    // I/O address of the data register, 0 when unknown.
    virtual std::uint32_t baseAddress() const = 0;
    // Around each request of an open that shares the port: take it, and give it back.
    virtual bool acquire() { return true; }
    virtual void release() {}
};

// Hands out the ports an open claims: parport index (0 for "LPT1"), shared or exclusive.
class WendrikPortProvider
{
public:
    enum class Claim { Claimed, Busy, Invalid };
    virtual ~WendrikPortProvider() = default;
    virtual Claim claim(unsigned index, bool share, std::unique_ptr<WendrikPort> &port) = 0;
};
