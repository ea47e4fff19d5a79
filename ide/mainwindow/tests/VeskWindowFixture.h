#pragma once

// A main window made as start-up makes it: the settings in a fresh configuration folder, the source
// editor's language settings, the configuration loaded from the staged bin/vesk.xml, then the
// window (not shown).

#include "editors/veskedit/VeskCodeEdit.h"
#include "ide/mainwindow/VeskWindow.h"
#include "ide/ui/GUIBuilder.h"
#include "ui/settings/ARMKestrunEnvironmentSettings.h"
#include "ui/settings/EnvironmentPropertyValue.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class VeskWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        m_settings = std::make_unique<ARMKestrunEnvironmentSettings>();
        installEnvironmentSettings(*m_settings);
        VeskCodeEdit::registerLanguages();
        m_builder = std::make_unique<GUIBuilder>();
        ASSERT_TRUE(m_builder->load(QStringLiteral(KESTRUN_STAGE_DIR "/bin/vesk.xml")));
        setGUIBuilder(m_builder.get());
    }

    void TearDown() override
    {
        m_window.reset();
        QApplication::processEvents();
        setGUIBuilder(nullptr);
        GUIBuilder::clearRegistry();
        m_builder.reset();
        m_settings.reset();
    }

    // A setting's stored value, written before the window is made.
    void setSetting(EnvironmentSetting setting, const QString &text)
    {
        EnvironmentPropertyValue *value = m_settings->value(setting);
        ASSERT_NE(value, nullptr);
        value->setValueText(text);
    }

    // Makes the window on first use.
    VeskWindow &window()
    {
        if (!m_window)
            m_window = makeWindow();
        return *m_window;
    }

    virtual std::unique_ptr<VeskWindow> makeWindow() { return std::make_unique<VeskWindow>(); }

    EnvironmentSettings &settings() { return *m_settings; }
    GUIBuilder &builder() { return *m_builder; }

private:
    QTemporaryDir m_config;
    std::unique_ptr<EnvironmentSettings> m_settings;
    std::unique_ptr<GUIBuilder> m_builder;
    std::unique_ptr<VeskWindow> m_window;
};
