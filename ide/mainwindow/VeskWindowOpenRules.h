#pragma once

#include "foundation/Path.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The rules the main window's open commands follow, apart from any window.

// Plain text: every byte a printable ASCII character (0x20-0x7E), an ASCII white-space character
// (0x09-0x0D) or the old end-of-file mark 0x1A. Empty is plain.
bool isPlainTextBytes(const QByteArray &bytes);
// The file's bytes by the same rule, read in pieces and stopping at the first other byte. A file
// that cannot be read counts as plain: the open that follows reports it.
bool isPlainTextFile(const QString &fileName);

// Whether the editor would write back exactly these bytes when the text it read is saved
// unchanged (one kind of line end, a text the encoding reads and writes alike).
bool textRoundTrips(const QByteArray &bytes, const QString &encodingName);

// The partner files of a source or header, in the order they are tried: a header (h, hpp, i, inc)
// gives the sources .c, .cpp, .s, .asm; a source (c, cpp, s, asm) the headers .h, .hpp. The base
// name is the file name up to its first dot; the extension is the last one, in any case.
QStringList partnerFileCandidates(const Path &file);

// The untitled-document counters of the process, advanced before each use and never reset.
int nextUntitledTextNumber();
int nextUntitledBinaryNumber();
