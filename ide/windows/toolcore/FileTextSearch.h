#pragma once

#include "ide/windows/toolcore/TextSearch.h"

#include <QFileInfo>
#include <QList>
#include <QString>

class SearchControl;

// One matching line of a file: its number, counted from 1, and its text without the line end.
struct FileMatch
{
    qint64 line = 0;
    QString text;
};

// Searches one file line by line. A line is what lies between two '\n' however long it is, a '\r'
// before the '\n' is not part of its text, and a file is read as UTF-8 when all of it is valid
// UTF-8 and as Latin-1 otherwise. A file with a NUL byte in its first 32 KiB is binary and is not
// searched. The file is read in blocks: a search for a literal holds no more than a few blocks
// whatever the lines, one for a regular expression holds the longest line.
class FileTextSearch
{
public:
    enum Status { Searched, NotOpened, Binary, Stopped };

    static constexpr qsizetype blockSize = 1 << 20;
    static constexpr qsizetype binaryProbeSize = 32768;
    // A line searched on bytes that grows longer than this is not held in memory.
    static constexpr qsizetype longLineLimit = 4 << 20;
    // Longer lines are shown cut to this many characters; they are still searched whole.
    static constexpr int maxTextLength = 8192;

    explicit FileTextSearch(const TextSearch &search) : m_search(search) {}

    // Appends the file's matching lines in order. Only regular files are opened, so a FIFO or a
    // device never blocks the search. Stopped keeps the matches found so far.
    Status searchFile(const QString &path, QList<FileMatch> &matches, SearchControl *control = nullptr) const;
    // The same for a file a folder walk listed as a regular file: opened at once without waiting,
    // and searched only when what was opened is a regular file.
    Status searchFile(const QFileInfo &info, QList<FileMatch> &matches, SearchControl *control = nullptr) const;
    // The same for a file already open for reading (the walk's opened files); it stays open.
    Status searchFile(int descriptor, QList<FileMatch> &matches, SearchControl *control = nullptr) const;

    // A line's bytes as text, without a '\r' at its end; lineText also cuts it to the length a
    // result shows.
    static QString decodeLine(const char *data, qsizetype size, bool utf8);
    static QString lineText(const char *data, qsizetype size, bool utf8);

private:
    class OpenFile;
    Status search(OpenFile &file, QList<FileMatch> &matches, SearchControl *control) const;

    // The lines of a whole file that the expression can match, each then searched alone; false when
    // stopped.
    bool searchWholeText(const QString &text, QList<FileMatch> &matches, SearchControl *control) const;

    const TextSearch &m_search;
    // The read buffer of the last file, kept for the next one.
    mutable QByteArray m_spare;
};

// Checks UTF-8 a block at a time; a sequence may run on into the next block.
class Utf8Validator
{
public:
    void feed(const char *data, qsizetype size);
    // True when everything fed is valid UTF-8 and no sequence is left open.
    bool finish() const { return m_valid && m_pending == 0; }
    bool valid() const { return m_valid; }

private:
    bool m_valid = true;
    int m_pending = 0;   // continuation bytes still expected
    unsigned m_min = 0;  // lowest allowed value of the pending sequence's second byte
    unsigned m_max = 0;  // highest
    bool m_second = false;
};
