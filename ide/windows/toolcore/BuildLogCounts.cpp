#include "ide/windows/toolcore/BuildLogCounts.h"

#include <QStringList>

namespace {

QString grouped(qint64 n)
{
    QString digits = QString::number(n);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return digits;
}

QString counted(int n, const char *one, const char *many)
{
    return n == 1 ? QString::fromLatin1(one) : QString::fromLatin1(many).arg(n);
}

} // namespace

void BuildLogCounts::count(int level)
{
    switch (level) {
    case LogOccurrence:
        ++occurrences;
        break;
    case LogNote:
        ++notes;
        break;
    case LogWarning:
        ++warnings;
        break;
    case LogError:
        ++errors;
        break;
    case LogFailure:
        ++failures;
        ++errors;
        break;
    default:
        break;
    }
}

QString BuildLogCounts::summary() const
{
    QStringList parts;
    if (errors)
        parts << counted(errors, "1 error", "%1 errors");
    if (warnings)
        parts << counted(warnings, "1 warning", "%1 warnings");
    if (notes)
        parts << counted(notes, "1 note", "%1 notes");
    if (occurrences)
        parts << counted(occurrences, "1 occurrence", "%1 occurrences");
    return parts.join(QStringLiteral(", "));
}

int BuildLogCounts::worstLevel() const
{
    if (failures)
        return LogFailure;
    if (errors)
        return LogError;
    if (warnings)
        return LogWarning;
    if (notes)
        return LogNote;
    return LogMessage;
}

QString elapsedText(qint64 ms)
{
    if (ms < 1000)
        return grouped(ms) + QStringLiteral(" ms");
    if (ms < 10000)
        return QStringLiteral("%1.%2 seconds").arg(ms / 1000).arg((ms / 100) % 10);
    if (ms < 60000)
        return grouped(ms / 1000) + QStringLiteral(" seconds");
    const qint64 s = ms / 1000;
    return QString::asprintf("%lld:%02lld minutes", static_cast<long long>(s / 60), static_cast<long long>(s % 60));
}
