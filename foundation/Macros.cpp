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

// Where the next "$(" starts, or -1. A search for one character is the fast one.
qsizetype findReference(QStringView text, qsizetype from)
{
    for (qsizetype at = text.indexOf(u'$', from); at >= 0; at = text.indexOf(u'$', at + 1)) {
        if (at + 1 < text.size() && text.at(at + 1) == u'(')
            return at;
    }
    return -1;
}

// One pass over input; returns whether a reference held a "$". Plain text goes over in runs. find
// gives a name's value, or null.
template <class Find>
bool expandOnce(const QString &input, const Find &find, QString &result)
{
    bool nestedSeen = false;
    const QStringView text(input);
    const qsizetype len = text.size();
    result.reserve(len);
    qsizetype p = 0;
    while (p < len) {
        qsizetype start = findReference(text, p);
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
        if (const QString *found = find(name)) {
            QString computed;
            if (systemMacroValue(name, computed))
                result += computed;
            else
                result += *found;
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

void setDirectoryMacros(const QString &veskDir, const QString &packagesDir)
{
    MacroMap &map = globalMacroMap();
    const QString packages = packagesDir.isEmpty() ? veskDir : packagesDir;
    setMacro(map, QStringLiteral("VeskDir"), veskDir);
    setMacro(map, QStringLiteral("PackagesDir"), packages);
    setMacro(map, QStringLiteral("TargetsDir"), packages + QStringLiteral("/targets"));
    setMacro(map, QStringLiteral("SamplesDir"), packages + QStringLiteral("/samples"));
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

bool hasMacroReference(QStringView text)
{
    return findReference(text, 0) >= 0;
}

namespace {

template <class Find>
QString expandWith(const QString &text, const Find &find, QString *error)
{
    if (error)
        error->clear();
    // Most texts hold no reference at all: they come back as they are, unshared work avoided.
    if (!hasMacroReference(text))
        return text;
    QString input = text;
    for (int pass = 1;; ++pass) {
        if (input.isEmpty())
            return input;
        QString result;
        const bool nestedSeen = expandOnce(input, find, result);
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

} // namespace

QString expandMacros(const QString &text, const MacroMap &map, QString *error)
{
    return expandWith(text, [&map](const QString &name) -> const QString * {
        const auto it = map.constFind(name);
        return it == map.constEnd() ? nullptr : &it.value();
    }, error);
}

namespace {

// Expansions that used the lower map only, by text: valid for another layered map when it shares
// that lower map and its top layer holds none of the names.
struct SharedExpansion
{
    MacroMap below;
    QStringList names;
    QString result;
};

QHash<QString, QList<SharedExpansion>> &sharedExpansions()
{
    thread_local QHash<QString, QList<SharedExpansion>> table;
    return table;
}

} // namespace

QString expandMacros(const QString &text, const LayeredMacros &macros, QString *error)
{
    if (!hasMacroReference(text)) {
        if (error)
            error->clear();
        return text;
    }
    auto &table = sharedExpansions();
    const auto known = table.constFind(text);
    if (known != table.constEnd()) {
        for (const SharedExpansion &shared : *known) {
            if (!shared.below.isSharedWith(macros.below()))
                continue;
            bool hidden = false;
            for (const QString &name : shared.names)
                hidden = hidden || macros.topHas(name);
            if (!hidden) {
                if (error)
                    error->clear();
                return shared.result;
            }
        }
    }
    bool fromTop = false;
    QStringList names;
    const QString result = expandWith(text, [&](const QString &name) {
        if (!fromTop) {
            QString computed;
            fromTop = macros.topHas(name) || systemMacroValue(name, computed);
            // The name is a view of the text being expanded: kept as a copy of its own.
            if (!fromTop)
                names.append(QString(name.constData(), name.size()));
        }
        return macros.find(name);
    }, error);
    if (!fromTop && (!error || error->isEmpty())) {
        // Bounded: texts, and lower maps per text (each build makes its own).
        constexpr qsizetype keptTexts = 512;
        constexpr qsizetype keptMaps = 4;
        if (table.size() >= keptTexts)
            table.clear();
        QList<SharedExpansion> &variants = table[text];
        if (variants.size() >= keptMaps)
            variants.removeFirst();
        variants.append({macros.below(), names, result});
    }
    return result;
}

void LayeredMacros::insert(const QString &name, const QString &value)
{
    for (auto &entry : m_top) {
        if (entry.first == name) {
            entry.second = value;
            return;
        }
    }
    m_top.append({name, value});
}

bool LayeredMacros::topHas(const QString &name) const
{
    for (const auto &entry : m_top) {
        if (entry.first == name)
            return true;
    }
    return false;
}

const QString *LayeredMacros::find(const QString &name) const
{
    for (const auto &entry : m_top) {
        if (entry.first == name)
            return &entry.second;
    }
    const auto it = m_below.constFind(name);
    return it == m_below.constEnd() ? nullptr : &it.value();
}

QString LayeredMacros::value(const QString &name) const
{
    const QString *found = find(name);
    return found ? *found : QString();
}

MacroMap LayeredMacros::flattened() const
{
    MacroMap map = m_below;
    for (const auto &entry : m_top)
        map.insert(entry.first, entry.second);
    return map;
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
