#include "foundation/Macros.h"

#include <QDate>
#include <QLocale>
#include <QTime>

namespace {

// Bounds for texts whose passes would otherwise grow or repeat without end.
constexpr int kMaxPasses = 64;
constexpr qsizetype kMaxExpandedLength = 1 << 18;

GlobalMacroListProvider &provider()
{
    static GlobalMacroListProvider p;
    return p;
}

QString unresolvedMessage(const QString &text)
{
    return QStringLiteral("The macro references in \"%1\" cannot be resolved (recursive reference).").arg(text);
}

// One pass over input; returns whether a reference held a "$". Plain text goes over in runs.
bool expandOnce(const QString &input, const MacroMap &map, QString &result)
{
    bool nestedSeen = false;
    const QStringView text(input);
    const qsizetype len = text.size();
    result.reserve(len);
    qsizetype p = 0;
    while (p < len) {
        qsizetype start = text.indexOf(QLatin1String("$("), p);
        if (start < 0) {
            result += text.mid(p);
            break;
        }
        result += text.mid(p, start - p);
        int depth = 1;
        bool closed = false;
        qsizetype q = start + 2;
        for (; q < len; ++q) {
            const QChar r = text.at(q);
            if (r == QLatin1Char(')')) {
                if (depth == 1) {
                    closed = true;
                    break;
                }
                --depth;
            } else if (r == QLatin1Char('(')) {
                ++depth;
            } else if (r == QLatin1Char('$')) {
                nestedSeen = true;
            }
        }
        if (!closed) {
            // Unterminated: the "$" is dropped and the rest is plain text.
            p = start + 1;
            continue;
        }
        const QStringView ref = text.mid(start + 2, q - start - 2);
        const qsizetype colon = ref.indexOf(QLatin1Char(':'));
        // The name is looked up in place: no copy of it is made.
        const QStringView nameView = colon < 0 ? ref : ref.left(colon);
        QString name;
        name.setRawData(nameView.data(), nameView.size());
        const auto it = map.constFind(name);
        if (it != map.constEnd()) {
            QString computed;
            if (systemMacroValue(name, computed))
                result += computed;
            else
                result += it.value();
        } else if (colon >= 0) {
            result += ref.mid(colon + 1);
        } else {
            result += text.mid(start, q + 1 - start);
        }
        p = q + 1;
    }
    return nestedSeen;
}

} // namespace

MacroMap &globalMacroMap()
{
    static MacroMap map{{QStringLiteral("Date"), QString()}, {QStringLiteral("Time"), QString()}};
    return map;
}

void setMacro(MacroMap &map, const QString &name, const QString &value)
{
    map.insert(name, value);
}

MacroMap macrosFromList(const QStringList &lines)
{
    MacroMap map;
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            map.insert(line, QString());
        else
            map.insert(line.left(eq), line.mid(eq + 1));
    }
    return map;
}

QStringList macrosToList(const MacroMap &map)
{
    QStringList lines;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        lines << it.key().trimmed() + QLatin1Char('=') + it.value();
    return lines;
}

MacroMap mergeMacros(const MacroMap &first, const MacroMap &second)
{
    MacroMap merged = first;
    for (auto it = second.constBegin(); it != second.constEnd(); ++it)
        merged.insert(it.key(), it.value());
    return merged;
}

void setGlobalMacroListProvider(GlobalMacroListProvider p)
{
    provider() = std::move(p);
}

MacroMap globalMacros(bool includeGlobal)
{
    const MacroMap start = includeGlobal ? globalMacroMap() : MacroMap();
    QStringList lines;
    if (provider())
        lines = provider()();
    lines.removeAll(QString());
    return mergeMacros(start, macrosFromList(lines));
}

QString globalMacroValue(const QString &name)
{
    return globalMacros(true).value(name);
}

QString expandMacros(const QString &text, const MacroMap &map, QString *error)
{
    if (error)
        error->clear();
    // Most texts hold no reference at all: they come back as they are, unshared work avoided.
    if (!text.contains(QLatin1String("$(")))
        return text;
    QString input = text;
    for (int pass = 1;; ++pass) {
        if (input.isEmpty())
            return input;
        QString result;
        const bool nestedSeen = expandOnce(input, map, result);
        if (!nestedSeen)
            return result;
        // A pass that changes nothing would repeat for ever ($($(X))); a text that keeps growing
        // through defaults that hold references is cut off as well.
        if (result == input || pass >= kMaxPasses || result.size() > kMaxExpandedLength) {
            if (error)
                *error = unresolvedMessage(text);
            return result;
        }
        input = result;
    }
}

bool systemMacroValue(const QString &name, QString &value)
{
    if (name == QLatin1String("Date")) {
        value = QLocale::c().toString(QDate::currentDate(), QStringLiteral("d MMMM yyyy"));
        return true;
    }
    if (name == QLatin1String("Time")) {
        value = QLocale::c().toString(QTime::currentTime(), QStringLiteral("hh:mm:ss"));
        return true;
    }
    return false;
}

QStringList splitList(const QString &text, bool keepEmpty)
{
    QStringList items;
    QString item;
    const qsizetype len = text.size();
    for (qsizetype i = 0; i < len; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < len) {
            item += text.at(++i);
        } else if (c == QLatin1Char(';')) {
            if (keepEmpty || !item.isEmpty())
                items << item;
            item.clear();
        } else {
            item += c;
        }
    }
    if (keepEmpty || !item.isEmpty())
        items << item;
    return items;
}

QString escapeListItem(const QString &item)
{
    QString escaped;
    escaped.reserve(item.size());
    for (const QChar c : item) {
        if (c == QLatin1Char(';') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

QString joinList(const QStringList &items)
{
    QStringList escaped;
    escaped.reserve(items.size());
    for (const QString &item : items)
        escaped << escapeListItem(item);
    return escaped.join(QLatin1Char(';'));
}
