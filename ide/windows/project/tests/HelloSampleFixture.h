#pragma once

// The staged Hello sample copied into a temporary folder and opened, with the ARM build system and
// environment settings installed and the configuration kept in the folder; the Hello project found.

#include "CopyTree.h"

#include "build/ARMBuildSetUp.h"
#include "build/ARMBuildSystem.h"
#include "foundation/Macros.h"
#include "project/ARMProjectSystem.h"
#include "project/ProjectElement.h"
#include "ui/settings/ARMKestrunEnvironmentSettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class HelloSample : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
        initInstallDirs(KESTRUN_STAGE_DIR "/bin/kestrun", 1);
        installEnvironmentSettings(settings);
        setUpARMBuild(build);
        setDirectoryMacros(QStringLiteral(KESTRUN_STAGE_DIR));
        folder = dir.filePath(QStringLiteral("Hello"));
        ASSERT_TRUE(copyTree(QStringLiteral(KESTRUN_STAGE_DIR "/samples/Hello"), folder));
        projects.openSolution(folder + QStringLiteral("/Hello.vzp"));
        ASSERT_TRUE(projects.hasSolution());
        hello = projects.findProjectByName(projects.root(), QStringLiteral("Hello"));
        ASSERT_NE(hello, nullptr);
    }
    void TearDown() override
    {
        projects.closeSolution();
        kestrunEnvironmentSettings = nullptr;
        environmentSettings = nullptr;
    }

    QTemporaryDir dir;
    ARMKestrunEnvironmentSettings settings;
    ARMProjectSystem projects;
    ARMBuildSystem build{QStringList()};
    QString folder;
    ProjectElement *hello = nullptr;
};
