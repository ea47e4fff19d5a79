#include "editors/codeedit/CodeEditParser.h"

CodeEditParser::~CodeEditParser() = default;

QString CodeEditParser::delimiters() const
{
    return QStringLiteral("\\{\\}\\[\\]\\(\\)");
}

char16_t *CodeEditParser::parseLine(const char16_t *line, char16_t *out)
{
    qsizetype length = 0;
    if (line)
        while (line[length])
            ++length;
    return parseLine(line, length, out);
}

const char16_t *CodeEditParser::parseLine(QStringView line, std::vector<char16_t> &buffer)
{
    const size_t need = size_t(outputBound(line.size()));
    if (buffer.size() < need)
        buffer.resize(need);
    parseLine(line.utf16(), line.size(), buffer.data());
    return buffer.data();
}

void CodeEditParser::setUserKeywords(const QStringList &words)
{
    m_userKeywords = words;
    m_wordsBuilt = false;
}

int CodeEditParser::wordClass(const char16_t *word, qsizetype length) const
{
    if (!m_wordsBuilt) {
        m_words.clear();
        m_words.add(m_keywords, 3);
        m_words.add(m_userKeywords, 3);
        m_words.add(m_preprocessorWords, 6);
        m_wordsBuilt = true;
    }
    const int k = m_words.find(word, length);
    return k < 0 ? 0 : k;
}

QList<CodeEditParser::Stretch> CodeEditParser::stretches(const char16_t *out)
{
    QList<Stretch> result;
    qsizetype column = 0;
    int cls = 0;
    qsizetype start = 0;
    auto close = [&] {
        if (column == start)
            return;
        if (!result.isEmpty() && result.last().colourClass == cls)
            result.last().length += column - start;
        else
            result.append({start, column - start, cls});
    };
    for (const char16_t *p = out; *p; ++p) {
        if (*p != Mark) {
            ++column;
            continue;
        }
        const char16_t k = *++p;
        if (k == EscapedMark || k == EscapedNull) {
            ++column;
            continue;
        }
        close();
        cls = k < ClassCount ? k : 0;
        start = column;
    }
    close();
    return result;
}

QString CodeEditParser::text(const char16_t *out)
{
    QString s;
    for (const char16_t *p = out; *p; ++p) {
        if (*p != Mark) {
            s.append(QChar(*p));
            continue;
        }
        const char16_t k = *++p;
        if (k == EscapedMark)
            s.append(QChar(Mark));
        else if (k == EscapedNull)
            s.append(QChar(0));
    }
    return s;
}
