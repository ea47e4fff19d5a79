#pragma once

// An installation folder of its own for a test: bin/, html/, packages/ and the master files a
// fresh installation has; installDir() names it until the object goes.

#include "foundation/FileUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// Debian's interpreter where it is, which starts much faster than a wrapper found on PATH.
inline QString python()
{
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                  : QStringLiteral("python3");
}

class ScopedInstallation
{
public:
    ScopedInstallation()
    {
        for (const char *folder : {"bin", "html", "packages", "samples", "targets"})
            QDir().mkpath(m_dir.path() + QLatin1Char('/') + QLatin1String(folder));
        write("targets/project_templates.xml", "<!DOCTYPE Project_Templates_File>\n<projects>\n  <include filename=\"Generic_ARM7TDMI/project_templates.xml\"/>\n</projects>\n");
        write("samples/samples.xml", "<examples/>\n");
        write("targets/target_support.xml", "<target_support/>\n");
        initInstallDirs(QFile::encodeName(m_dir.path() + QStringLiteral("/bin/kestrun")).constData(), 1);
    }
    ~ScopedInstallation() { initInstallDirs(KESTRUN_STAGE_DIR "/bin/kestrun", 1); }

    QString path() const { return installDir(); }
    QString file(const QString &name) const { return path() + QLatin1Char('/') + name; }
    void write(const char *name, const QByteArray &bytes)
    {
        QFile f(m_dir.path() + QLatin1Char('/') + QLatin1String(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }

private:
    QTemporaryDir m_dir;
};
