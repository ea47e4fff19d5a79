#include "editors/datasheet/DatasheetLayout.h"

#include <QDomDocument>

#include <algorithm>

qint64 DatasheetLayout::number(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok, 0);
    return ok ? v : 0;
}

QList<DatasheetRegister> DatasheetLayout::loadRegisters(const QDomDocument &document, int ls,
                                                        const TextWidth &nameWidth, int *height)
{
    QList<DatasheetRegister> out;
    int y = -2 * (5 + ls);
    const QDomNodeList registers = document.elementsByTagName(QStringLiteral("Register"));
    for (int r = 0; r < registers.count(); ++r) {
        const QDomElement reg = registers.at(r).toElement();
        DatasheetRegister e;
        y += 2 * ls + 20;
        e.top = y;
        const QString size = reg.attribute(QStringLiteral("size"));
        // The width is in bits and a block holds 32 of them, whatever "size" says.
        e.width = size.isEmpty() ? 32 : int(std::clamp<qint64>(8 * std::clamp<qint64>(number(size), -1, 5), 1, 32));
        e.name = reg.attribute(QStringLiteral("name"));
        e.start = reg.attribute(QStringLiteral("start"));
        e.access = reg.hasAttribute(QStringLiteral("access")) ? reg.attribute(QStringLiteral("access"))
                                                               : QStringLiteral("Read/Write");
        for (QDomElement f = reg.firstChildElement(); !f.isNull(); f = f.nextSiblingElement()) {
            const qint64 first = number(f.attribute(QStringLiteral("start")));
            const qint64 count = number(f.attribute(QStringLiteral("size")));
            if (count <= 0)
                continue;
            const QString name = f.attribute(QStringLiteral("name"));
            const int w = nameWidth ? nameWidth(name) : 0;
            for (qint64 b = qMax<qint64>(first, 0); b <= qMin<qint64>(first + count - 1, 31); ++b) {
                e.bitName[size_t(b)] = name;
                e.bitSpan[size_t(b)] = int(qMin<qint64>(count, 32));
                e.bitNameWidth[size_t(b)] = w;
            }
        }
        for (int a = e.width - 1; a >= 1; --a) {
            if (e.bitName[size_t(a - 1)].isEmpty() && e.bitName[size_t(a)].isEmpty()) {
                e.bitSpan[size_t(a - 1)] = e.bitSpan[size_t(a)] + 1;
                for (int bit = a; bit <= a + e.bitSpan[size_t(a - 1)] - 2 && bit < 32; ++bit)
                    e.bitSpan[size_t(bit)] = e.bitSpan[size_t(a - 1)];
            }
        }
        auto walk = [&e](const std::function<void(int)> &visit) {
            for (int b = 0; b < e.width; b += qMax(1, e.bitSpan[size_t(b)]))
                visit(b);
        };
        if (e.width <= 8) {
            int column = 30;
            walk([&](int b) {
                if (e.bitNameWidth[size_t(b)] + 10 > e.bitSpan[size_t(b)] * column)
                    column = 60;
            });
            e.columnWidth = column;
        } else {
            e.columnWidth = 960 / e.width;
        }
        int rowHeight = 30;
        walk([&](int b) {
            const int w = e.bitNameWidth[size_t(b)];
            if (w + 10 > e.bitSpan[size_t(b)] * e.columnWidth && w + 20 >= rowHeight)
                rowHeight = w + 20;
        });
        e.rowHeight = rowHeight;
        y += e.rowHeight - 1;
        const QDomNode parent = reg.parentNode();
        e.group = parent.isElement() ? parent.toElement().attribute(QStringLiteral("name")) : QString();
        out << e;
    }
    if (height)
        *height = y + 40;
    return out;
}
