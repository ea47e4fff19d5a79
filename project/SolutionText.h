#pragma once

#include <QString>

// Texts of the XML document model are UTF-8. A value that is not valid UTF-8 (a numeric character
// reference of an older Latin-1 file gives a lone byte) is read as Latin-1.
QString decodeXmlText(const char *text);

// A UTF-8 copy of the text in the current pool arena.
const char *poolText(const QString &text);
