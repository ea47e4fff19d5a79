#pragma once

#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QString>

// The find and replace semantics shared by every search of the system.

// A backslash before each of  \ { } [ ] ( ) : ? ^ $ . + * , |
QString escapeRegExp(const QString &text);
// The text as a pattern (escaped unless isRegExp), with the given case sensitivity.
QRegularExpression makeSearchRegExp(const QString &text, bool isRegExp, bool caseSensitive);

// Position of the first non-empty match at or after start (forward) or of the last one that
// begins at or before start (backward); -1 when there is none or start is -1. With wholeWord the
// characters around the match must not be ASCII letters, digits or '_'. On success matched gets
// the matched text and, when given, match the whole match for expandBackReferences.
int findText(const QRegularExpression &re, const QString &text, int start, bool forward, bool wholeWord,
             QString &matched, QRegularExpressionMatch *match = nullptr);

// Replaces \0 to \9 in the replacement by the captures of the match, one digit after the other.
void expandBackReferences(const QRegularExpressionMatch &match, QString &replacement);
