#include "foundation/HException.h"

int HException::liveCount = 0;

HException::HException(const std::string &message)
    : m_message(message)
{
    ++liveCount;
}

HException::HException(const HException &other)
    : m_message(other.m_message)
{
    ++liveCount;
}

HException::~HException()
{
    --liveCount;
}
