#pragma once

#include <ostream>
#include <string>

// The one error reporter of a console process: every message starts with the program word as typed
// and ": ", and is counted.
class ErrorReporter
{
public:
    ErrorReporter(const std::string &programName, std::ostream &stream);
    ~ErrorReporter();

    // Starts one message; the caller writes the rest and ends it with a newline.
    std::ostream &error();

    const std::string &programName() const { return m_programName; }
    int errorCount() const { return m_errorCount; }

    // The process's reporter (the one constructed last and still alive).
    static ErrorReporter *instance();

private:
    std::string m_programName;
    std::ostream &m_stream;
    int m_errorCount = 0;
    ErrorReporter *m_previous = nullptr;
};
