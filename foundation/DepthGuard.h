#pragma once

// Counts one level of nesting for as long as it lives.
class DepthGuard
{
public:
    explicit DepthGuard(int &depth) : m_depth(depth) { ++m_depth; }
    ~DepthGuard() { --m_depth; }

private:
    int &m_depth;
};
