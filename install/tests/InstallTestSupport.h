#pragma once

#include "install/engine/InstallCore.h"

#include <QList>
#include <QString>
#include <QStringList>

// Answers the installer's questions from a script and records them.
class RecordingHost : public InstallHost
{
public:
    struct Question
    {
        QString title;
        QString text;
        int buttons;
        int defaultButton;
    };

    RecordingHost() { setInstallHost(this); }
    ~RecordingHost() override { setInstallHost(nullptr); }

    int askMessage(const QString &title, const QString &text, int buttons, int defaultButton) override
    {
        questions.append({title, text, buttons, defaultButton});
        if (answers.isEmpty())
            return defaultButton;
        return answers.takeFirst();
    }
    QString locateFile(const QString &) override { return QString(); }

    QList<int> answers;
    QList<Question> questions;
};
