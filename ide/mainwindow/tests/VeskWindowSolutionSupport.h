#pragma once

// The main window over a real project system and a copy of the bundled sample, with every modal
// question answered from a plan and recorded.

#include "VeskWindowFixture.h"
#include "ide/mainwindow/VeskWindowPrivate.h"

#include "editors/codeedit/CodeEdit.h"
#include "foundation/HException.h"
#include "ide/mainwindow/VeskWindowSolution.h"
#include "ide/mainwindow/VeskWindowTools.h"
#include "project/ARMProjectSystem.h"
#include "tools/testsupport/CopyTree.h"
#include "ui/dialogs/VeskMessageBox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <tuple>

// One question as it was asked, and the button that answered it.
struct AskedQuestion
{
    QString title;
    QString text;
    QString answer;
};

// Answers the window's and the editors' questions with the planned button names ("Yes", "No",
// "Cancel", "Retry", "Ignore", "OK"); without a plan, the default button.
class PlannedAnswers
{
public:
    PlannedAnswers()
    {
        setWindowAsker([this](QWidget *, const WindowQuestion &q) {
            QList<int> codes;
            int defaultCode = 0;
            int escapeCode = 0;
            for (int button : q.buttons) {
                if (!button)
                    continue;
                codes << (button & VeskMessageBox::ButtonMask);
                if ((button & VeskMessageBox::Default) || !defaultCode)
                    defaultCode = button & VeskMessageBox::ButtonMask;
                if (button & VeskMessageBox::Escape)
                    escapeCode = button & VeskMessageBox::ButtonMask;
            }
            // A question asked over and over (a Retry that cannot succeed) is escaped from.
            if (asked.size() >= MaxQuestions && escapeCode)
                defaultCode = escapeCode;
            if (q.kind == WindowQuestion::Confirm)
                codes = {VeskMessageBox::Yes, VeskMessageBox::No};
            int code = q.kind == WindowQuestion::Confirm ? int(VeskMessageBox::Yes) : defaultCode;
            if (!plan.isEmpty()) {
                const QString name = plan.takeFirst();
                for (int c : codes)
                    if (buttonName(c) == name)
                        code = c;
            }
            asked << AskedQuestion{q.title, q.text, buttonName(code)};
            return code;
        });
        Edit::setAsker([this](const EditQuestion &q) {
            int index = q.defaultButton;
            if (!plan.isEmpty()) {
                const QString name = plan.takeFirst();
                for (int i = 0; i < q.buttons.size(); ++i)
                    if (QString(q.buttons[i]).remove(QLatin1Char('&')) == name)
                        index = i;
            }
            asked << AskedQuestion{q.title, q.text, QString(q.buttons.value(index)).remove(QLatin1Char('&'))};
            return index;
        });
    }
    ~PlannedAnswers()
    {
        setWindowAsker(nullptr);
        Edit::setAsker(nullptr);
    }

    static QString buttonName(int code) { return VeskMessageBox::buttonText(code).remove(QLatin1Char('&')); }

    QStringList titles() const
    {
        QStringList list;
        for (const AskedQuestion &q : asked)
            list << q.title;
        return list;
    }

    static constexpr int MaxQuestions = 20;
    QStringList plan;
    QList<AskedQuestion> asked;
};

inline QByteArray fileBytesOf(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void writeFileBytes(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
    f.write(bytes);
}

// A tool's standard output; its exit status in status.
inline QByteArray toolOutput(const QString &program, const QStringList &arguments, int *status = nullptr)
{
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(30000);
    if (status)
        *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput();
}

// Runs the event loop until the condition holds or the time is up; the condition's last value.
template <typename Condition>
bool waitUntil(Condition condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

// The project explorer's selection as a test sets it; the rest as the stand-in over the project system.
class SelectingSolutionWindow : public ProjectSystemSolutionWindow
{
public:
    using ProjectSystemSolutionWindow::ProjectSystemSolutionWindow;
    ProjectElement *currentElement() const override { return current; }
    ProjectElement *current = nullptr;
};

class VeskWindowSolutionFixture : public VeskWindowFixture
{
protected:
    void SetUp() override
    {
        VeskWindowFixture::SetUp();
        m_projects = std::make_unique<ARMProjectSystem>();
        ASSERT_TRUE(m_work.isValid());
        ASSERT_TRUE(copyTree(QStringLiteral(KESTRUN_STAGE_DIR "/samples/Hello"), sampleFolder()));
    }

    void TearDown() override
    {
        VeskWindowFixture::TearDown();
        m_projects.reset();
    }

    // The window with its document area, as the constructor makes it by the interface setting.
    VeskWindow &documentWindow()
    {
        VeskWindow &w = window();
        if (!w.d->documentArea())
            w.tabbedDocumentInterface();
        return w;
    }

    QString workFolder() const { return m_work.path(); }
    QString sampleFolder() const { return m_work.path() + QStringLiteral("/Hello"); }
    QString sampleSolution() const { return sampleFolder() + QStringLiteral("/Hello.vzp"); }
    QString sampleSession() const { return sampleFolder() + QStringLiteral("/Hello.vzs"); }

    // The code editors the window holds, by file name.
    QMap<QString, CodeEdit *> codeEditors()
    {
        QMap<QString, CodeEdit *> map;
        for (CodeEdit *edit : window().findChildren<CodeEdit *>())
            map.insert(edit->path().fileName(), edit);
        return map;
    }

    // A session naming the files with their caret (column, line); the selected one last.
    QByteArray sessionNaming(const QList<std::tuple<QString, int, int, bool>> &files)
    {
        QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE Kestrun_Session_File>\n"
                          "<session>\n <Files>\n";
        for (const auto &[path, column, line, selected] : files) {
            text += "  <SessionOpenFile useTextEdit=\"1\" path=\"" + path.toHtmlEscaped().toUtf8() + "\" x=\""
                    + QByteArray::number(column) + "\" y=\"" + QByteArray::number(line) + "\" selected=\""
                    + (selected ? "1" : "0") + "\" codecName=\"UTF-8\"/>\n";
        }
        text += " </Files>\n <VeskWindow buildConfiguration=\"Cortex-M3 Debug\" activeProject=\"Hello\"/>\n"
                "</session>\n";
        return text;
    }

    PlannedAnswers answers;

private:
    QTemporaryDir m_work;
    std::unique_ptr<ARMProjectSystem> m_projects;
};
