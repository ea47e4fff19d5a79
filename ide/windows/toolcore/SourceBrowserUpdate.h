#pragma once

#include <QDateTime>
#include <QMap>
#include <QStringList>

class SourceBrowserContainer;
class SourceBrowserLog;
class SourceBrowserParser;

// The navigator's refresh over the files of its projects: headers (".h") and sources (".c",
// ".cc", ".cpp", ".cxx", in any letter case) changed since their last parse are parsed again,
// headers first so that the classes exist when the definitions of their methods are read; files
// that left the projects leave the model. Files are named and read by their path text.
class SourceBrowserUpdate
{
public:
    // Nothing is owned; the log may be null.
    SourceBrowserUpdate(SourceBrowserContainer *root, SourceBrowserParser *parser, SourceBrowserLog *log);

    static bool isHeader(const QString &file);
    static bool isSource(const QString &file);

    // The files of the projects in project order, repeats allowed. Returns the files parsed.
    QStringList refresh(const QStringList &files);
    // When each file was parsed last.
    const QMap<QString, QDateTime> &parseTimes() const { return m_parseTimes; }

private:
    void parseAll(const QString &title, const QStringList &files);

    SourceBrowserContainer *m_root;
    SourceBrowserParser *m_parser;
    SourceBrowserLog *m_log;
    QMap<QString, QDateTime> m_parseTimes;
};
