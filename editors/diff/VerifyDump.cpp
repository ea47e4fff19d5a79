#include "editors/diff/VerifyDump.h"

namespace {

const QString esc = QStringLiteral("\x1b[");

QString hexAddress(std::uint32_t address, int width)
{
    return QStringLiteral("%1").arg(address, width, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QStringList VerifyDump::dumpBytes(const std::uint8_t *data, std::uint32_t address, std::uint32_t size,
                                  int bytesPerRow, int addressWidth)
{
    static const char digits[] = "0123456789ABCDEF";
    QStringList rows;
    if (bytesPerRow <= 0)
        bytesPerRow = 16;
    QString row;
    bool light = false;
    for (std::uint32_t i = 0; i < size; ++i) {
        if (i % std::uint32_t(bytesPerRow) == 0) {
            if (!row.isEmpty())
                rows << row;
            light = !light;
            row = esc + (light ? QStringLiteral("45m") : QStringLiteral("47m")) + hexAddress(address + i, addressWidth) +
                  QLatin1Char(':');
        }
        const std::uint8_t b = data ? data[i] : 0;
        row += QLatin1Char(' ');
        row += QLatin1Char(digits[b >> 4]);
        row += QLatin1Char(digits[b & 15]);
    }
    if (!row.isEmpty())
        rows << row;
    return rows;
}

QStringList VerifyDump::dumpSections(const std::vector<const LoadFileSectionInterface *> &sections, int bytesPerRow,
                                     int addressWidth)
{
    QStringList rows;
    QString lastName;
    for (const LoadFileSectionInterface *s : sections) {
        if (!s)
            continue;
        const QString name = QString::fromLatin1(s->name());
        if (name != lastName) {
            rows << esc + QStringLiteral("1;46;37m") + name + esc + QStringLiteral("22;30m");
            lastName = name;
        }
        rows << dumpBytes(s->data(), s->address(), s->size(), bytesPerRow, addressWidth);
        rows << esc + QStringLiteral("47m");
    }
    return rows;
}

QPair<QString, QString> VerifyRowComparison::compareLine(const QString &a, const QString &b)
{
    const int r = m_rows++;
    if (a == b)
        return {a, b};
    const QByteArray x = a.toLatin1();
    const QByteArray y = b.toLatin1();
    QByteArray outA;
    QByteArray outB;
    const qsizetype nx = x.size();
    const qsizetype ny = y.size();
    qsizetype i = 0;
    while (i < nx || i < ny) {
        if (i < nx && i < ny && x[i] == y[i]) {
            outA += x[i];
            outB += y[i];
            ++i;
            continue;
        }
        outA += "\x1b[31m";
        outB += "\x1b[31m";
        while ((i < nx || i < ny) && !(i < nx && i < ny && x[i] == y[i])) {
            if (i < nx)
                outA += x[i];
            if (i < ny)
                outB += y[i];
            ++i;
        }
        outA += "\x1b[30m";
        outB += "\x1b[30m";
    }
    m_differing << r;
    return {QString::fromLatin1(outA), QString::fromLatin1(outB)};
}

QPair<QStringList, QStringList> VerifyRowComparison::append(const QStringList &left, const QStringList &right)
{
    QPair<QStringList, QStringList> out;
    const qsizetype n = qMax(left.size(), right.size());
    for (qsizetype i = 0; i < n; ++i) {
        const auto rows = compareLine(i < left.size() ? left[i] : QString(), i < right.size() ? right[i] : QString());
        out.first << rows.first;
        out.second << rows.second;
    }
    m_current = -1;
    return out;
}

int VerifyRowComparison::next()
{
    if (m_current < 0)
        m_current = m_differing.isEmpty() ? -1 : 0;
    else if (++m_current >= m_differing.size())
        m_current = -1;
    return currentRow();
}

int VerifyRowComparison::previous()
{
    if (m_current == 0 || m_differing.isEmpty())
        m_current = -1;
    else if (m_current < 0)
        m_current = int(m_differing.size()) - 1;
    else
        --m_current;
    return currentRow();
}
