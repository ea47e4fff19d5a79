// The C++ part of the sample: a reporter that numbers the lines it prints.
#include "report.h"

#include <stdio.h>

namespace {

class Reporter
{
public:
    explicit Reporter(const char *indent) : m_indent(indent) {}

    void line(const char *what, unsigned value)
    {
        printf("%s%u: %s = 0x%08X\n", m_indent, ++m_count, what, value);
    }
    unsigned count() const { return m_count; }

private:
    const char *m_indent;
    unsigned m_count = 0;
};

Reporter reporter("  ");

} // namespace

void report(const char *what, unsigned value)
{
    reporter.line(what, value);
}

void report_done(void)
{
    printf("%u lines reported\n", reporter.count());
}
