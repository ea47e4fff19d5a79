#pragma once

#include "CodeEditTestSupport.h"

#include "editors/codeedit/CodeEditFindDialog.h"
#include "foundation/FileUtil.h"
#include "ui/settings/ARMKestrunEnvironmentSettings.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"

#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <memory>

// Settings of the IDE in a private folder, and the editor's questions answered by default.
class FindFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath("config")));
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath("install/bin")));
        initInstallDirs(QFile::encodeName(m_dir.filePath("install/bin/kestrun")).constData(), 1);
        m_settings = std::make_unique<ARMKestrunEnvironmentSettings>();
        installEnvironmentSettings(*m_settings);
    }

    void TearDown() override
    {
        m_settings.reset();
        environmentSettings = nullptr;
    }

    EnvironmentPropertyValue *setting(const char *key) const
    {
        EnvironmentPropertyValue *value = m_settings->findValue(QString::fromLatin1(key));
        EXPECT_NE(value, nullptr) << key;
        return value;
    }

    // The find text and replacement become the newest history entries.
    void setFindOptions(const QString &find, const QString &replacement, bool wholeWord, bool matchCase,
                        bool regExp, bool searchUp)
    {
        setting("Text Editor/Find/History")->setValue(find.isEmpty() ? QStringList() : QStringList{find});
        EnvironmentPropertyValue *replace = setting("Text Editor/Replace/History");
        replace->setValue(QStringList());
        addToHistory(replace, replacement, true);
        setting("Text Editor/Find/Match Whole Word")->setValue(wholeWord);
        setting("Text Editor/Find/Match Case")->setValue(matchCase);
        setting("Text Editor/Find/Use RegExp")->setValue(regExp);
        setting("Text Editor/Find/Search Up")->setValue(searchUp);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<EnvironmentSettings> m_settings;
    RecordedQuestions questions;
};

// Runs action on the editor's modal find dialog once it shows; a dialog that never does fails the
// test, and one still open after the action is closed so that no test can hang.
inline void onFindDialog(std::function<void(CodeEditFindDialog *)> action)
{
    auto *timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    auto failed = std::make_shared<bool>(false);
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, failed, action] {
        auto *dialog = qobject_cast<CodeEditFindDialog *>(QApplication::activeModalWidget());
        if (!*failed && dialog && dialog->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(dialog);
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the find dialog stayed open";
                dialog->reject();
            }
            return;
        }
        // One that shows after a minute has failed the test and is closed, so that the test
        // cannot hang in it.
        if (clock->elapsed() > 60000) {
            if (!*failed) {
                *failed = true;
                ADD_FAILURE() << "no find dialog appeared";
            }
            if (QWidget *w = QApplication::activeModalWidget()) {
                timer->stop();
                timer->deleteLater();
                w->close();
            }
        }
    });
    timer->start(10);
}
