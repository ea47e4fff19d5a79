#include "tools/ambrel/TextProgressBar.h"

#include "foundation/Numbers.h"

#include <QRegularExpression>

#include <algorithm>
#include <string>

#include <time.h>

namespace {

// Nanoseconds between two readings of the monotonic clock that QElapsedTimer reads.
qint64 clockResolution()
{
    static const qint64 resolution = [] {
        timespec r{};
        if (clock_getres(CLOCK_MONOTONIC, &r) != 0)
            return qint64(1);
        return std::max<qint64>(1, qint64(r.tv_sec) * 1000000000 + r.tv_nsec);
    }();
    return resolution;
}

} // namespace

TextProgressBar::TextProgressBar(int width, std::FILE *out) : m_width(width), m_out(out)
{
}

void TextProgressBar::draw()
{
    if (m_description.isEmpty() || !m_drawBar)
        return;
    std::string line = "\r" + m_description.toStdString() + " [";
    int filled = 0;
    int percent = 0;
    if (m_current != 0 && m_total > 0) {
        filled = int(double(m_current) / m_total * m_barWidth);
        percent = int(double(m_current) / m_total * 100);
    }
    if (filled > m_barWidth)
        filled = m_barWidth;
    for (int i = 0; i < m_barWidth; ++i)
        line += i < filled ? '*' : '.';
    line += "] ";
    std::fputs(line.c_str(), m_out);
    std::fprintf(m_out, "%3d%% ", percent);
}

void TextProgressBar::clearLine()
{
    if (!m_drawBar)
        return;
    std::fputc('\r', m_out);
    for (int i = 0; i < m_width - 1; ++i)
        std::fputc(' ', m_out);
    std::fputc('\r', m_out);
}

void TextProgressBar::progress(int step, int steps, const char *description, const char *units)
{
    if (description) {
        m_description = QString::fromLocal8Bit(description);
        m_barWidth = m_width - int(m_description.length()) - 10;
        if (m_barWidth < 0)
            m_barWidth = 0;
        m_timer.start();
    }
    if (units)
        m_units = QString::fromLocal8Bit(units);
    if (steps != -1)
        m_total = steps;
    if (step != -1)
        m_current = step;
    draw();
    if (step == m_total && !m_description.isEmpty()) {
        clearLine();
        const qint64 ns = m_timer.isValid() ? m_timer.nsecsElapsed() : 0;
        const double ms = double(ns) * 1e-6;
        // The numbers keep their decimal point whatever the user's locale says.
        const QByteArray description = m_description.toLocal8Bit();
        if (ms > 1000)
            std::fprintf(m_out, "%s completed in %s seconds", description.constData(),
                         formatDouble(ms * 0.001, "%0.1f").c_str());
        else
            std::fprintf(m_out, "%s completed in %s milliseconds", description.constData(),
                         formatDouble(ms, "%0.1f").c_str());
        // A time the clock cannot tell from nothing gives no rate.
        if (!m_units.isEmpty() && ns > 0 && ns >= clockResolution())
            std::fprintf(m_out, " (%s %s/sec)", formatDouble(step / (double(ns) * 1e-9), "%0.1f").c_str(),
                         m_units.toLocal8Bit().constData());
        std::fputc('\n', m_out);
        m_units = QString();
        m_description = QString();
    }
    std::fflush(m_out);
}

void TextProgressBar::message(const QString &text)
{
    clearLine();
    std::fprintf(m_out, "%s\n", text.toLocal8Bit().constData());
    draw();
    std::fflush(m_out);
}

void richTextToConsole(QString &text)
{
    text.replace(QStringLiteral("<p>"), QStringLiteral("\n"));
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    text.remove(tag);
}
