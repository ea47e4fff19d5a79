#include "tools/common/ErrorReporter.h"

namespace {
ErrorReporter *currentReporter = nullptr;
}

ErrorReporter::ErrorReporter(const std::string &programName, std::ostream &stream)
    : m_programName(programName), m_stream(stream), m_previous(currentReporter)
{
    currentReporter = this;
}

ErrorReporter::~ErrorReporter()
{
    if (currentReporter == this)
        currentReporter = m_previous;
}

std::ostream &ErrorReporter::error()
{
    ++m_errorCount;
    m_stream << m_programName << ": ";
    return m_stream;
}

ErrorReporter *ErrorReporter::instance()
{
    return currentReporter;
}
