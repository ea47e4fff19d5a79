#pragma once

// File and process helpers the foundation tests share.

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

inline std::string joined(const QStringList &lines)
{
    return lines.join('\n').toStdString();
}

// Whether xmllint reads the file without complaint.
inline bool wellFormed(const QString &path)
{
    QProcess p;
    p.start("xmllint", {"--noout", path});
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A command line running `script` in the POSIX shell, with `args` as its positional parameters.
inline QStringList sh(const QString &script, const QStringList &args = {})
{
    return QStringList{"/bin/sh", "-c", script, "sh"} + args;
}
