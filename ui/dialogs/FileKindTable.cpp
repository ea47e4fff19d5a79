#include "ui/dialogs/FileKindTable.h"

#include <QMap>

namespace {

struct FileKind
{
    const char *name;
    const char *extensions;
    int flags;
};

constexpr FileKind fileKinds[] = {
    {"All Files", "*", 1},
    {"Assembly Source Files", "asm;s;inc", 1},
    {"C Header Files", "h", 1},
    {"C Source Files", "c", 1},
    {"C++ Header Files", "hpp;hxx", 1},
    {"C++ Source Files", "cpp;cxx", 1},
    {"Java Source Files", "java", 1},
    {"Library Files", "vza", 0},
    {"Object Files", "vzo", 0},
    {"STAPL Files", "stapl;jam", 1},
    {"Script Files", "js;jse;scr", 1},
    {"Source Files", "c;cpp;cxx;h;hpp;hxx", 1},
    {"Text Files", "txt;log", 1},
    {"VHDL Files", "vhd;vhdl;bsd;bsdl", 1},
    {"Web Files", "htm;html;css", 1},
    {"XML Files", "xml;xsd;xsl;xslt", 1},
};

// QMap walks its keys in ascending QString order, which is plain character-code order.
const QMap<QString, int> &table()
{
    static const QMap<QString, int> map = [] {
        QMap<QString, int> m;
        for (const FileKind &kind : fileKinds)
            m.insert(QString::fromLatin1(kind.name) + QLatin1Char('|') + QString::fromLatin1(kind.extensions),
                     kind.flags);
        return m;
    }();
    return map;
}

} // namespace

namespace FileKindTable {

QStringList kinds(int mask)
{
    QStringList keys;
    for (auto it = table().cbegin(); it != table().cend(); ++it)
        if (it.value() & mask)
            keys << it.key();
    return keys;
}

QString keyName(const QString &key)
{
    return key.section(QLatin1Char('|'), 0, 0);
}

QStringList keyExtensions(const QString &key)
{
    return key.section(QLatin1Char('|'), 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

QString kindName(const QString &extension)
{
    for (auto it = table().cbegin(); it != table().cend(); ++it)
        if (keyExtensions(it.key()).contains(extension, Qt::CaseSensitive))
            return keyName(it.key());
    return QStringLiteral("Other Files");
}

} // namespace FileKindTable
