#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

// Character attributes of the text log and the ANSI (ECMA-48) sequences that change them.
// Bits 0-2 foreground colour, bits 3-5 background colour, bit 6 bold, bit 7 underline.
namespace TextLogAttribute {

constexpr quint8 Default = 0x38;  // foreground 0 on background 7
constexpr quint8 BoldBit = 0x40;
constexpr quint8 UnderlineBit = 0x80;
constexpr char16_t Escape = 0x1b;

constexpr int foreground(quint8 a) { return a & 7; }
constexpr int background(quint8 a) { return (a >> 3) & 7; }
constexpr bool bold(quint8 a) { return (a & BoldBit) != 0; }
constexpr bool underline(quint8 a) { return (a & UnderlineBit) != 0; }

// Index just past the control sequence that starts at i (ESC, '[', digits and ';', one final
// character; the text's end when it stops early), or -1 when no such sequence starts there.
int sequenceEnd(QStringView text, int i);

// Applies the parameters of one select-graphic-rendition sequence (the digits and ';' between
// "ESC [" and "m"); an empty parameter counts as 0. True when any parameter was recognised.
bool applySgr(quint8 &attribute, QStringView parameters);

// The attribute after every SGR sequence of the text, starting from the given one.
quint8 attributeAfter(quint8 attribute, QStringView text);

// Display column after the first n characters: a tab advances to the next multiple of the tab
// width, a control sequence takes no column, indices beyond the text count one column each.
int displayColumn(QStringView text, int n, int tabWidth);
// The number of characters that first reaches the display column.
int characterIndex(QStringView text, int column, int tabWidth);
inline int displayWidth(QStringView text, int tabWidth)
{
    return displayColumn(text, int(text.size()), tabWidth);
}

// The text without its control sequences.
QString withoutSequences(const QString &text);

} // namespace TextLogAttribute
