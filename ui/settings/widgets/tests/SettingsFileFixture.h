#pragma once

#include "foundation/ProductIdentity.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/settings/tests/SettingsFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include "tools/testsupport/MissingTool.h"

// The IDE's settings in a private folder, read and written behind the program's back with crudini,
// so a test sees what the INI file itself holds.
class SettingsFileFixture : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        if (QStandardPaths::findExecutable(QStringLiteral("crudini")).isEmpty())
            KESTRUN_MISSING_TOOL() << "crudini is not installed";
        makeSettings<ARMKestrunEnvironmentSettings>();
    }

    // QSettings keeps the first part of "/company/product/key" as the section and the rest, with
    // "\" for "/" and blanks escaped, as the key.
    static QString section() { return escaped(QString::fromUtf8(companyName())); }
    static QString iniKey(const QString &key)
    {
        QString k = escaped(QString::fromUtf8(productName()) + QLatin1Char('/') + key);
        return k.replace(QLatin1Char('/'), QLatin1Char('\\'));
    }
    static QString escaped(QString text) { return text.replace(QLatin1Char(' '), QLatin1String("%20")); }

    // The stored text of key, or null when the file has none.
    QString fileValue(const QString &key) const
    {
        QProcess p;
        p.start(QStringLiteral("crudini"),
                {QStringLiteral("--get"), EnvironmentSettings::storeFileName(), section(), iniKey(key)});
        p.waitForFinished();
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return QString();
        return QString::fromUtf8(p.readAllStandardOutput()).chopped(1);
    }

    void setFileValue(const QString &key, const QString &text) const
    {
        // crudini edits an existing file only.
        QFile file(EnvironmentSettings::storeFileName());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.close();
        QProcess p;
        p.start(QStringLiteral("crudini"),
                {QStringLiteral("--set"), EnvironmentSettings::storeFileName(), section(), iniKey(key), text});
        p.waitForFinished();
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    }

    // A settings object made afresh, as the next program run reads the file.
    void reopenSettings() { makeSettings<ARMKestrunEnvironmentSettings>(); }
};
