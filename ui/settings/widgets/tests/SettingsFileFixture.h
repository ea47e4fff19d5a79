#pragma once

#include "foundation/ProductIdentity.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/settings/tests/SettingsFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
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

    // Every stored text of the section in one reading, by the file's own key (iniKey).
    QMap<QString, QString> fileValues() const
    {
        QProcess p;
        p.start(QStringLiteral("crudini"), {QStringLiteral("--get"), QStringLiteral("--format=lines"),
                                            EnvironmentSettings::storeFileName(), section()});
        p.waitForFinished();
        QMap<QString, QString> values;
        const QString prefix = QStringLiteral("[ ") + section() + QStringLiteral(" ] ");
        for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            if (!line.startsWith(prefix))
                continue;
            const qsizetype equals = line.indexOf(QStringLiteral(" = "), prefix.size());
            if (equals > 0)
                values.insert(line.mid(prefix.size(), equals - prefix.size()), line.mid(equals + 3));
        }
        return values;
    }

    // Several keys written in one edit of the file.
    void setFileValues(const QList<QPair<QString, QString>> &values) const
    {
        QFile file(EnvironmentSettings::storeFileName());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.close();
        QString ini = QLatin1Char('[') + section() + QStringLiteral("]\n");
        for (const auto &[key, text] : values)
            ini += iniKey(key) + QLatin1Char('=') + text + QLatin1Char('\n');
        QProcess p;
        p.start(QStringLiteral("crudini"), {QStringLiteral("--merge"), EnvironmentSettings::storeFileName()});
        p.waitForStarted();
        p.write(ini.toUtf8());
        p.closeWriteChannel();
        p.waitForFinished();
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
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
