/*
 * Gives each test its own temporary configuration and installation folders and owns the settings
 * object under test. SetUp redirects both folders before a settings object exists; makeSettings
 * then builds one, publishes it in environmentSettings and defines its properties.
 */
#pragma once

#include "foundation/FileUtil.h"
#include "foundation/tests/QtPrinters.h"
#include "foundation/tests/WarningCapture.h"
#include "ui/settings/ARMKestrunEnvironmentSettings.h"
#include "ui/settings/EnvironmentPropertyValue.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A private configuration folder and installation folder per test, and helpers to make the
// settings object of each level.
class SettingsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configDir()));
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath("install/bin")));
        initInstallDirs(QFile::encodeName(m_dir.filePath("install/bin/kestrun")).constData(), 1);
    }

    void TearDown() override
    {
        m_settings.reset();
        kestrunEnvironmentSettings = nullptr;
        environmentSettings = nullptr;
    }

    QString configDir() const { return m_dir.filePath("config"); }

    template <class Settings = EnvironmentSettings> Settings *makeSettings()
    {
        // The old object goes before the new one is built, so value pointers taken from it dangle
        // after this call.
        m_settings.reset();
        auto *settings = new Settings;
        m_settings.reset(settings);
        environmentSettings = settings;
        settings->defineProperties();
        return settings;
    }

    EnvironmentPropertyValue *setting(const char *key) const
    {
        // An unknown key records a failure but does not stop the test, which then goes on with a
        // null pointer.
        EnvironmentPropertyValue *value = m_settings ? m_settings->findValue(key) : nullptr;
        EXPECT_NE(value, nullptr) << key;
        return value;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<EnvironmentSettings> m_settings;
};
