#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// The named destinations of a PDF file and the pages they lead to. Reads the cross-reference
// tables and streams (object streams included), the catalogue's destination dictionary and its
// name tree of destinations, and the page tree. Every offset, length and count is checked against
// the file, and damaged or cyclic structures end the reading with a message instead of a crash.
class PdfDestinations
{
public:
    // False, with the message set, when the file cannot be read as a PDF; destinations read before
    // the damage are kept.
    bool load(const QString &fileName);
    // The page (0 is the first) of the destination, or -1 when the file names none such.
    int pageOf(const QByteArray &name) const { return m_pages.value(name, -1); }
    const QMap<QByteArray, int> &pages() const { return m_pages; }
    int pageCount() const { return m_pageCount; }
    QString message() const { return m_message; }

private:
    QMap<QByteArray, int> m_pages;
    int m_pageCount = 0;
    QString m_message;
};
