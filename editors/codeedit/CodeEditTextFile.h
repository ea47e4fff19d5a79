#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Reading and writing the text documents of the code editor, without a widget: line-end and
// encoding detection on load, the same encoding and line ends on save, atomic writes and backup
// copies.

enum class LineEnd { LF, CRLF, CR };

struct TextFileContent
{
    QStringList lines;  // empty when a TextLineSink took them
    QString encoding;   // the codec the text was read with, and is written with
    LineEnd lineEnd = LineEnd::LF;
    bool latin1Fallback = false;  // the bytes were not valid in the asked encoding
    bool mixedLineEnds = false;
    qint64 size = 0;
};

// Decodes a whole file's bytes: with the named encoding, or the locale's when the name is empty
// or unknown. Bytes that are not valid in that encoding make the whole text Latin-1, so saving
// gives back the same bytes. Lines end at CR LF, a lone CR or a lone LF; the text after the last
// terminator is the last line. A NUL is an ordinary character.
TextFileContent decodeText(const QByteArray &bytes, const QString &encodingName);
// False with the system's message in error when the file cannot be read.
bool readTextFile(const QString &fileName, const QString &encodingName, TextFileContent &content,
                  QString &error);

// Where the lines go when a reader wants them in its own store, without a list in between.
class TextLineSink
{
public:
    virtual ~TextLineSink() = default;
    virtual void reserve(qsizetype lines) = 0;
    virtual void append(QString &&line) = 0;
    virtual void clear() = 0;
};
TextFileContent decodeText(const QByteArray &bytes, const QString &encodingName, TextLineSink &lines);
bool readTextFile(const QString &fileName, const QString &encodingName, TextFileContent &content,
                  QString &error, TextLineSink &lines);

// The lines joined by the line end and encoded. A character the encoding cannot hold makes the
// whole text UTF-8; encoding then names "UTF-8".
QByteArray encodeText(const QStringList &lines, QString &encoding, LineEnd lineEnd);

// Backup names: P.bak, P.bak.2, P.bak.3 ...
QString backupPath(int generation, const QString &fileName);
// Rotates depth generations of backups and copies the file to the first one; the file itself
// stays in place. Failures are ignored, as a backup must not stop a save.
void backupFileCopies(const QString &fileName, int depth);

// Writes the bytes to a temporary file beside the file (beside the file a symbolic link names),
// makes the backups, and renames the temporary file over the old one. The mode of an existing
// file is kept. False with the system's message when anything failed; the old file and its
// backups are then as they were (a failed rename leaves the rotated backups, the file intact).
bool writeTextFileAtomic(const QString &fileName, const QByteArray &bytes, int backupDepth, QString &error);
