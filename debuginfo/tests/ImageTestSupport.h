#pragma once

// Helpers shared by the program-image tests: the ARM test images built with the tests, running the
// reference tools, and small file utilities.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace imagetest {

// An ARM test image built from debuginfo/tests/data/image during the test build.
inline QString fixture(const char *name)
{
    return QStringLiteral(DEBUGINFO_IMAGE_FIXTURE_DIR "/") + QLatin1String(name);
}

inline QString dataFile(const char *name)
{
    return QStringLiteral(KESTRUN_TEST_DATA_DIR "/image/") + QLatin1String(name);
}

// Runs a tool and returns its standard output; the test fails when it does not exit with 0.
inline QByteArray run(const QString &program, const QStringList &arguments,
                      const QString &workingDirectory = QString())
{
    QProcess p;
    if (!workingDirectory.isEmpty())
        p.setWorkingDirectory(workingDirectory);
    p.start(program, arguments);
    bool finished = p.waitForFinished(30000);
    EXPECT_TRUE(finished) << program.toStdString();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << " " << arguments.join(' ').toStdString() << ": "
                               << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

inline void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Line ends of the tools' text output are CR LF; ours are LF.
inline QByteArray withoutCarriageReturns(QByteArray text)
{
    text.replace("\r", "");
    return text;
}

inline std::string local(const QString &path)
{
    return path.toLocal8Bit().toStdString();
}

} // namespace imagetest
