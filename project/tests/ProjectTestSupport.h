/*
 * These are the shared fixtures for the project tests, all built on a minimal concrete project
 * system. A test derived from ProjectTest gets its own temporary folder and system, writes input
 * files through the helpers, and then loads or builds a solution against them. The folder is
 * declared before the system, so the system is destroyed first and closes its solution while the
 * files still exist.
 */
#pragma once

#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"

#include "foundation/PropertyValueList.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "foundation/tests/QtPrinters.h"

#include <gtest/gtest.h>

#include <ostream>


// The smallest concrete project system: no build properties, no file kinds.
class TestProjectSystem : public ProjectSystem
{
public:
    TestProjectSystem()
        : ProjectSystem({QStringLiteral("C"), QStringLiteral("Assembly")},
                        {QStringLiteral("Executable"), QStringLiteral("Library")})
    {
    }
    // Closing happens here because virtual calls made from the base destructor would no longer
    // reach the overrides of this class.
    ~TestProjectSystem() override { closeSolution(); }

    using ProjectSystem::setRoot;

    PropertyValueList *elementProperties(ProjectElement *, const QString &) override
    {
        return new PropertyValueList(true);
    }
    QString getFileType(ProjectElement *) override { return QString(); }
    QString objectFileExtension() override { return QStringLiteral(".o"); }
    QString libraryFileExtension() override { return QStringLiteral(".a"); }
    QString executableFileExtension() override { return QStringLiteral(".elf"); }
};

// A project system and a temporary folder for each test.
class ProjectTest : public ::testing::Test
{
protected:
    QString dir() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.path() + QLatin1Char('/') + name; }

    // A failed ASSERT_TRUE leaves only this helper, so the calling test carries on without the
    // file.
    void writeFile(const QString &name, const QByteArray &bytes) const
    {
        const QString path = file(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray readFile(const QString &name) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    TestProjectSystem system;
};

inline QByteArray solutionText(const QByteArray &body)
{
    return "<!DOCTYPE Kestrun_Project_File>\n" + body;
}
