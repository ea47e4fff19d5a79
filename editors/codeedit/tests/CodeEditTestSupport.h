#pragma once

#include "editors/codeedit/CodeEdit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Questions the editor asks are recorded and answered with the next planned answer (the default
// button when none is planned), so no box ever waits for a user.
struct RecordedQuestions
{
    QList<EditQuestion> asked;
    QList<int> answers;
    QStringList saveNames;
    QStringList saveStarts;

    RecordedQuestions()
    {
        Edit::setAsker([this](const EditQuestion &q) {
            asked << q;
            return answers.isEmpty() ? q.defaultButton : answers.takeFirst();
        });
        Edit::setSaveNameAsker([this](const EditSaveRequest &r) {
            saveStarts << r.start;
            return saveNames.isEmpty() ? QString() : saveNames.takeFirst();
        });
    }
    ~RecordedQuestions()
    {
        Edit::setAsker(nullptr);
        Edit::setSaveNameAsker(nullptr);
    }
    QStringList texts() const
    {
        QStringList t;
        for (const EditQuestion &q : asked)
            t << q.text;
        return t;
    }
};

inline QByteArray fileBytes(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void writeBytes(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
    f.write(bytes);
}

// Runs a tool; its standard output, or a test failure when it does not exit with 0.
inline QByteArray runTool(const QString &program, const QStringList &arguments, const QByteArray &input = {})
{
    QProcess p;
    p.start(program, arguments);
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    // (a program that never started or ran past the limit has no exit status of its own to show)
    EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString() << ": " << p.errorString().toStdString();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

// An editor in a shown top-level window of a fixed size, with a fixed font.
struct ShownEditor
{
    QWidget window;
    CodeEdit *edit;

    explicit ShownEditor(QSize size = QSize(480, 320))
    {
        window.resize(size);
        edit = new CodeEdit(&window);
        edit->setGeometry(QRect(QPoint(0, 0), size));
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(13);
        edit->setFont(font);
        window.show();
        QApplication::processEvents();
    }
};

// Keys as the toolkit delivers them.
void typeKeys(QWidget *widget, const QString &text);
void pressKey(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              const QString &text = QString());

// Readable failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
