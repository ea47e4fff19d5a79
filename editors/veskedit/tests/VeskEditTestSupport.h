#pragma once

#include "editors/veskedit/VeskCodeEdit.h"
#include "editors/veskedit/VeskCodeEditHost.h"
#include "foundation/FileUtil.h"
#include "foundation/PropertyClass.h"
#include "foundation/PropertyValueList.h"
#include "ui/settings/ARMKestrunEnvironmentSettings.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/settings/KestrunEnvironmentSettings.h"
#include "ui/widgets/VeskPopupMenu.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The IDE's settings in a private configuration folder with the language settings defined, as
// start-up defines them, and editors connected to the settings as the main window connects them.
class VeskEditFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath("config")));
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath("install/bin")));
        initInstallDirs(QFile::encodeName(m_dir.filePath("install/bin/kestrun")).constData(), 1);
        makeSettings();
    }

    void TearDown() override
    {
        m_editors.clear();
        m_settings.reset();
        environmentSettings = nullptr;
        kestrunEnvironmentSettings = nullptr;
    }

    // New settings over the same store, as a restarted program reads them.
    void makeSettings()
    {
        m_editors.clear();
        m_settings.reset();
        m_settings = std::make_unique<ARMKestrunEnvironmentSettings>();
        installEnvironmentSettings(*m_settings);
        VeskCodeEdit::registerLanguages();
    }

    // A setting of the table or of a language.
    EnvironmentPropertyValue *setting(const QString &key) const
    {
        EnvironmentPropertyValue *value = m_settings->findValue(key);
        if (!value && VeskCodeEdit::languagePropertyValues())
            for (PropertyValue *v : *VeskCodeEdit::languagePropertyValues())
                if (v->propertyClass()->name() == key)
                    value = dynamic_cast<EnvironmentPropertyValue *>(v);
        EXPECT_NE(value, nullptr) << key.toStdString();
        return value;
    }

    // What the store file holds for a key; invalid when nothing is stored.
    QVariant stored(const QString &key) const
    {
        QSettings store(EnvironmentSettings::storeFileName(), QSettings::IniFormat);
        return store.value(EnvironmentSettings::keyPrefix() + key);
    }

    template <class Editor = VeskCodeEdit> Editor *editor(const QString &fileName = QString())
    {
        auto owned = std::make_unique<Editor>();
        Editor *e = owned.get();
        QObject::connect(m_settings.get(), SIGNAL(settingChanged(QString)), e, SLOT(settingChanged(QString)));
        if (!fileName.isEmpty())
            e->setFilePath(Path(m_dir.filePath(fileName)), false);
        m_editors.push_back(std::move(owned));
        return e;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<EnvironmentSettings> m_settings;
    std::vector<std::unique_ptr<VeskCodeEdit>> m_editors;
};
