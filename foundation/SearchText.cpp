#include "foundation/SearchText.h"

namespace {

bool isWordChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_';
}

// The match that begins exactly at pos, if any.
QRegularExpressionMatch matchAt(const QRegularExpression &re, const QString &text, qsizetype pos)
{
    return re.match(text, pos, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
}

} // namespace

QString escapeRegExp(const QString &text)
{
    static const QString special = QStringLiteral("\\{}[]():?^$.+*,|");
    QString out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        if (special.contains(c))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QRegularExpression makeSearchRegExp(const QString &text, bool isRegExp, bool caseSensitive)
{
    QRegularExpression re(isRegExp ? text : escapeRegExp(text));
    if (!caseSensitive)
        re.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
    return re;
}

int findText(const QRegularExpression &re, const QString &text, int start, bool forward, bool wholeWord,
             QString &matched, QRegularExpressionMatch *matchOut)
{
    if (start < 0 || !re.isValid())
        return -1;
    qsizetype pos = start;
    for (;;) {
        if (pos > text.size()) {
            if (forward)
                return -1;
            pos = text.size();
        }
        QRegularExpressionMatch m;
        if (forward) {
            m = re.match(text, pos);
        } else {
            for (qsizetype p = pos; p >= 0; --p) {
                m = matchAt(re, text, p);
                if (m.hasMatch())
                    break;
            }
        }
        if (!m.hasMatch())
            return -1;
        const qsizetype at = m.capturedStart(0);
        const qsizetype len = m.capturedLength(0);
        bool take = len > 0;
        if (take && wholeWord) {
            const qsizetype end = at + len;
            if (at > 0 && isWordChar(text.at(at - 1)))
                take = false;
            if (end < text.size() && isWordChar(text.at(end)))
                take = false;
        }
        if (take) {
            matched = m.captured(0);
            if (matchOut)
                *matchOut = m;
            return static_cast<int>(at);
        }
        pos = forward ? at + 1 : at - 1;
        if (pos < 0)
            return -1;
    }
}

void expandBackReferences(const QRegularExpressionMatch &match, QString &replacement)
{
    for (int n = 0; n <= 9; ++n) {
        const QString ref = QLatin1Char('\\') + QString::number(n);
        const QString capture = n <= match.lastCapturedIndex() ? match.captured(n) : QString();
        replacement.replace(ref, capture);
    }
}
