#pragma once

#include <QList>
#include <QString>

#include <array>
#include <functional>

class QDomDocument;

// One register block of the datasheet page: its title, the boxes of its bits and where it stands.
struct DatasheetRegister
{
    int columnWidth = 30;
    int rowHeight = 30;
    int top = 0;
    int width = 32;  // bits, always 1 to 32
    QString name;
    QString start;
    QString access;
    QString group;  // the "name" of the register's parent element
    std::array<QString, 32> bitName;
    std::array<int, 32> bitSpan;
    std::array<int, 32> bitNameWidth;

    DatasheetRegister()
    {
        bitSpan.fill(1);
        bitNameWidth.fill(1);
    }
};

// Reads every "Register" element of a register description into blocks one above the other.
class DatasheetLayout
{
public:
    using TextWidth = std::function<int(const QString &)>;

    // titleLineSpacing: line spacing of the title font; nameWidth: pixel width of a field name in
    // the field-name font. height gets the page's height.
    static QList<DatasheetRegister> loadRegisters(const QDomDocument &document, int titleLineSpacing,
                                                  const TextWidth &nameWidth, int *height = nullptr);
    // An attribute number: decimal, "0x" hexadecimal or leading-"0" octal; 0 when it does not read.
    static qint64 number(const QString &text);
};
