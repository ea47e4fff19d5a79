#pragma once

#include "editors/codeedit/CodeEditKeywordParsers.h"

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <vector>

// The page sennet makes of a C or C++ source: the text in a pre block with the code editor's
// colours: each line of the source, without its line end, followed by a line feed. The text comes
// back in the source's own encoding (UTF-8, or Latin-1 for a source that is not valid UTF-8, which
// the caller finds out first). The page is made as the source is read, so a source of any size
// needs no more memory than its longest line; a line longer than MaximumPiece bytes is coloured in
// pieces of about that size.
class SourcePage
{
public:
    static constexpr qsizetype MaximumPiece = qsizetype(1) << 20;

    // write receives the page text in order, in pieces; false from it ends the page.
    SourcePage(bool utf8, std::function<bool(QByteArrayView)> write);

    // Source bytes as they are read; false once a write failed.
    bool add(QByteArrayView bytes);
    // The last line, the closing of the open colour span and of the page.
    bool finish();

private:
    void convert(QByteArrayView bytes, bool lineEnds);
    bool flush();

    bool m_utf8;
    std::function<bool(QByteArrayView)> m_write;
    CodeEditCParser m_parser;
    int m_current = -1;   // the class whose span is open
    bool m_midLine = false;   // a piece of the current line went out already
    bool m_failed = false;
    QByteArray m_pending;   // the bytes of the line being read
    QByteArray m_out;       // page text not yet written
    std::vector<char16_t> m_buffer;
};

// The whole page of a source held in memory.
QByteArray sourceToHtml(const QByteArray &source);

int sennetMain(int argc, char **argv);
