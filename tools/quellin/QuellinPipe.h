#pragma once

#include <cstddef>
#include <cstdint>

// The two inherited pipe ends of the server. Reads wait for the bytes in rounds of at most 1 ms; a
// read that has waited 10 000 rounds without data, or whose writer has gone, fails. Writes that
// fail are dropped (the next read notices a parent that has gone). The byte operations are virtual
// so that the request stream can come from memory (the fuzz target).
class QuellinPipe
{
public:
    enum class Failure { None, TimedOut, Closed };
    static constexpr int idleRoundLimit = 10000;

    QuellinPipe(int readFd, int writeFd) : m_readFd(readFd), m_writeFd(writeFd) {}
    virtual ~QuellinPipe() = default;

    // Bytes waiting on the request pipe now; -1 when the writer has closed it and nothing waits.
    virtual long available();
    // All n bytes, or false with failure() telling why.
    virtual bool read(void *buffer, std::size_t n);
    bool readU8(std::uint8_t &v) { return read(&v, 1); }
    bool readU16(std::uint16_t &v);
    bool readU32(std::uint32_t &v);

    virtual void write(const void *bytes, std::size_t n);
    void writeU8(std::uint8_t v) { write(&v, 1); }
    void writeU16(std::uint16_t v);
    void writeU32(std::uint32_t v);

    Failure failure() const { return m_failure; }

private:
    int m_readFd;
    int m_writeFd;
    Failure m_failure = Failure::None;
};
