#pragma once

#include "editors/codeedit/Edit.h"
#include "ui/dialogs/ConfirmDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

// Answers the editors' and the main window's questions from a script and records them.
class QuestionRecorder
{
public:
    QuestionRecorder()
    {
        Edit::setAsker([this](const EditQuestion &q) {
            asked << q.name + QStringLiteral(" | ") + q.title + QStringLiteral(" | ") + q.text;
            if (!answers.isEmpty())
                return answers.takeFirst();
            return q.defaultButton;
        });
    }
    ~QuestionRecorder() { Edit::setAsker(nullptr); }

    // Answers of the questions to come, by button index; then the default buttons.
    QList<int> answers;
    QStringList asked;
};

// Answers the confirmation dialogs opened while it lives: yes or no from the script, counting them.
class ConfirmAnswerer : public QObject
{
public:
    ConfirmAnswerer()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *dialog = qobject_cast<ConfirmDialog *>(QApplication::activeModalWidget());
            if (!dialog || dialog == m_last)
                return;
            m_last = dialog;
            ++shown;
            texts << dialog->windowTitle();
            if (onShown)
                onShown();
            const bool yes = answers.isEmpty() ? true : answers.takeFirst();
            (yes ? dialog->yesButton() : dialog->noButton())->click();
        });
        m_timer.start(10);
    }

    QList<bool> answers;
    QStringList texts;
    int shown = 0;
    std::function<void()> onShown;

private:
    QTimer m_timer;
    QPointer<QWidget> m_last;
};

inline QString writeFile(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return fileName;
}

inline QByteArray readFile(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

#include "editors/codeedit/CodeEdit.h"
#include "ide/actions/Actions.h"
#include "ide/mainwindow/VeskWindow.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/WindowHost.h"

#include "VeskWindowFixture.h"

#include <QTest>

#include <memory>

// The window whose focusing shows the window's path and gives it the focus, as the docking code
// does.
class EditorsWindow : public VeskWindow
{
public:
    void focusWindow(QWidget *w) override
    {
        if (!w)
            return;
        showWindowPath(w, true);
        w->setFocus(Qt::OtherFocusReason);
    }
};

// A main window made as start-up makes it, shown and active, with files in a temporary folder
// and the questions the window asks answered by script.
class EditorsFixture : public VeskWindowFixture
{
protected:
    void SetUp() override
    {
        VeskWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        win = &window();
        // Focus decides which document is active: the window is shown and active.
        win->resize(900, 600);
        win->show();
        win->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(win));
        if (!win->firstTabGroup() && !win->mdiWorkspace())
            win->tabbedDocumentInterface();
        // The window-list actions as the constructor makes them, where it does not yet.
        if (!win->editorManager()->windowListAction(0)) {
            for (int i = 1; i <= 20; ++i)
                (new VeskAction(win, QStringLiteral("ShowWindow%1").arg(i).toLatin1().constData(), true))->setVisible(false);
            auto *none = new VeskAction(win, "WindowNoOpenEditors");
            none->setText(QStringLiteral("(No Open Editors)"));
            none->setEnabled(false);
            none->setVisible(false);
        }
    }

    std::unique_ptr<VeskWindow> makeWindow() override { return std::make_unique<EditorsWindow>(); }

    EnvironmentPropertyValue *setting(const char *key) { return settings().findValue(QString::fromLatin1(key)); }

    QString file(const QString &name, const QByteArray &bytes = "int x;\n")
    {
        return writeFile(m_files.filePath(name), bytes);
    }
    QString path(const QString &name) const { return m_files.filePath(name); }

    CodeEdit *open(const QString &name, const QByteArray &bytes = "int x;\n")
    {
        return win->openTextFile(Path(file(name, bytes)), true, Edit::Writable);
    }

    QStringList editorNames() const
    {
        QStringList names;
        for (Edit *edit : win->editors())
            names << edit->path().fileName();
        // The toolkit's child order, which raising a page changes: compared as a set.
        names.sort();
        return names;
    }

    VeskWindow *win = nullptr;
    QuestionRecorder questions;
    QTemporaryDir m_files;
};
