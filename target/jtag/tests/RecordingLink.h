#pragma once

// A data link that records every byte written and answers reads from a generator: the byte-level
// stand-in for an FTDI adapter.

#include "target/HDataLink.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

class RecordingLink : public HDataLink
{
public:
    struct Counters
    {
        std::vector<std::uint8_t> written;
        int writes = 0;
        int reads = 0;
        int purges = 0;
        unsigned lastTimeout = 0;
        // Fills a read's bytes; zeros unless set.
        std::function<void(std::uint8_t *buffer, int count)> answer;
        int shortBy = 0;        // answer this many bytes fewer
        bool failWrites = false;
    };

    explicit RecordingLink(Counters *counters) : m_c(counters) {}

    int read(std::uint8_t *buffer, int count) override
    {
        ++m_c->reads;
        const int n = count > m_c->shortBy ? count - m_c->shortBy : 0;
        std::memset(buffer, 0, size_t(count));
        if (m_c->answer)
            m_c->answer(buffer, n);
        return n;
    }
    int write(const std::uint8_t *buffer, int count) override
    {
        ++m_c->writes;
        if (m_c->failWrites)
            return count / 2;
        m_c->written.insert(m_c->written.end(), buffer, buffer + count);
        return count;
    }
    void purge() override { ++m_c->purges; }
    void setTimeout(unsigned milliseconds) override
    {
        m_timeout = milliseconds;
        m_c->lastTimeout = milliseconds;
    }

private:
    Counters *m_c;
};

inline std::string hexBytes(const std::vector<std::uint8_t> &bytes, size_t from = 0)
{
    std::string text;
    char b[4];
    for (size_t i = from; i < bytes.size(); ++i) {
        std::snprintf(b, sizeof b, "%s%02X", text.empty() ? "" : " ", bytes[i]);
        text += b;
    }
    return text;
}
