// The build information of the sample: its pages, and its build steps against the programs a real
// tessick build of the same solution runs (traced with strace).

#include "HelloSampleFixture.h"
#include "RunTool.h"
#include "WidgetTestSupport.h"

#include "build/ARMBuildSystem.h"
#include "ide/windows/project/BuildPropertiesDialog.h"
#include "project/ProjectElement.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

class BuildInformation : public HelloSample
{
protected:
    static QStringList lines(const QTextEdit *view)
    {
        QStringList out;
        for (const QString &line : view->toPlainText().split(QLatin1Char('\n')))
            if (!line.isEmpty())
                out << line;
        return out;
    }
    static QString cell(const QTreeWidget *list, const QString &first)
    {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == first)
                return list->topLevelItem(i)->text(1);
        return QStringLiteral("<none>");
    }
};

TEST_F(BuildInformation, ThePagesShowSettingsStepsMacrosAndOutputsOfTheConfiguration)
{
    BuildPropertiesDialog dialog(nullptr, hello, QStringLiteral("Cortex-M3 Release"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Hello Build Information"));
    QStringList tabs;
    for (int i = 0; i < dialog.pages()->count(); ++i)
        tabs << dialog.pages()->tabText(i);
    EXPECT_EQ(tabs, (QStringList{" &Settings", " &Build Steps", " &Macros", " &Output Files"}));
    QStringList offered;
    for (int i = 0; i < dialog.configurationBox()->count(); ++i)
        offered << dialog.configurationBox()->itemText(i);
    EXPECT_EQ(offered, (QStringList{"ARM7TDMI Debug", "ARM7TDMI Release", "Cortex-M3 Debug", "Cortex-M3 Release"}));
    EXPECT_EQ(dialog.configurationBox()->currentText(), QStringLiteral("Cortex-M3 Release"));
    EXPECT_EQ(cell(dialog.macrosList(), QStringLiteral(" $(ProjectName)")), QStringLiteral("Hello"));
    EXPECT_EQ(cell(dialog.macrosList(), QStringLiteral(" $(Configuration)")), QStringLiteral("Cortex-M3 Release"));
    const QStringList steps = lines(dialog.buildStepsView());
    ASSERT_FALSE(steps.isEmpty());
    EXPECT_TRUE(steps.filter(QStringLiteral("main.c")).size() >= 1) << steps.join('\n').toStdString();
    EXPECT_TRUE(lines(dialog.outputFilesView()).contains(folder + QStringLiteral("/Cortex-M3 Release/main.o")))
        << dialog.outputFilesView()->toPlainText().toStdString();
    // Nothing was run, and no temporary file is left behind.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Cortex-M3 Release/Hello.elf")));
    EXPECT_EQ(QDir(folder + QStringLiteral("/Cortex-M3 Release")).entryList({QStringLiteral("kestrun-*")}, QDir::Files),
              QStringList());
    dialog.pages()->setCurrentIndex(1);
    dialog.show();
    saveScreen(&dialog, QStringLiteral("build-information"));

    // A name not offered takes the place of the first entry's text.
    BuildPropertiesDialog common(nullptr, hello, QStringLiteral("Common"));
    EXPECT_EQ(common.configurationBox()->itemText(0), QStringLiteral("Common"));
    EXPECT_EQ(common.configurationBox()->currentText(), QStringLiteral("Common"));
}

// Splits a shown command line: blanks separate, double quotes hold an argument with blanks.
QStringList splitShown(const QString &line)
{
    QStringList args;
    static const QRegularExpression word(QStringLiteral("\"([^\"]*)\"|(\\S+)"));
    for (auto it = word.globalMatch(line); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        args << (m.capturedStart(1) >= 0 ? m.captured(1) : m.captured(2));
    }
    return args;
}

// Temporary files get new names in every build.
QStringList normalized(QStringList command)
{
    static const QRegularExpression temporary(QStringLiteral("kestrun-[A-Za-z0-9]+"));
    for (QString &a : command)
        a.replace(temporary, QStringLiteral("kestrun-*"));
    return command;
}

// The programs the traced tessick started, in order, as program file name and arguments. The
// build runs each step's program directly, so every successful execve after tessick's own (and the
// full program its front end starts) is one.
QList<QStringList> tracedCommands(const QString &log)
{
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QStringList text = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    static const QRegularExpression exec(
        QStringLiteral("^\\d+ +execve\\(\"([^\"]*)\", \\[(.*)\\], 0x[0-9a-f]+ /\\* \\d+ vars \\*/(\\) = 0| <unfinished \\.\\.\\.>)$"));
    static const QRegularExpression arg(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
    QList<QStringList> commands;
    bool first = true;
    for (const QString &line : text) {
        const QRegularExpressionMatch m = exec.match(line);
        if (!m.hasMatch())
            continue;
        if (first) {
            first = false;
            continue;
        }
        QStringList command{QFileInfo(m.captured(1)).fileName()};
        if (command[0] == QLatin1String("tessick-full"))
            continue;
        bool program = true;
        for (auto it = arg.globalMatch(m.captured(2)); it.hasNext();) {
            QString a = it.next().captured(1);
            a.replace(QStringLiteral("\\\""), QStringLiteral("\"")).replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
            if (!program)
                command << a;
            program = false;
        }
        commands << normalized(command);
    }
    return commands;
}

TEST_F(BuildInformation, TheBuildStepsAreTheCommandsTessickRunsForTheSameElement)
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    ASSERT_FALSE(strace.isEmpty()) << "strace is not installed (scripts/install-deps)";
    const QString configuration = QStringLiteral("ARM7TDMI Debug");
    // The real build first: the link step needs the memory map the Board project makes.
    const QString log = dir.filePath(QStringLiteral("trace.log"));
    const ToolRun run = runTool(strace, {QStringLiteral("-f"), QStringLiteral("-s"), QStringLiteral("4096"),
                                         QStringLiteral("-e"), QStringLiteral("trace=execve"), QStringLiteral("-o"), log,
                                         stagedProgram(QStringLiteral("tessick")), QStringLiteral("Hello.vzp"),
                                         QStringLiteral("-config"), configuration},
                                // The leak checker cannot run under ptrace.
                                folder, {QStringLiteral("ASAN_OPTIONS=detect_leaks=0")});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    const QList<QStringList> traced = tracedCommands(log);

    QList<QStringList> shown;
    QStringList builtIn;
    BuildPropertiesDialog dialog(nullptr, projects.root(), configuration);
    for (const QString &line : lines(dialog.buildStepsView())) {
        QStringList args = splitShown(line);
        // cp, chmod and rm are done by the build itself, not by a program.
        if (QStringList{"cp", "chmod", "rm"}.contains(args[0])) {
            builtIn << args[0];
            continue;
        }
        args[0] = QFileInfo(args[0]).fileName();
        shown << normalized(args);
    }
    EXPECT_EQ(builtIn, (QStringList{"chmod", "rm", "rm", "rm", "rm"}));
    ASSERT_EQ(traced.size(), shown.size()) << run.out.toStdString();
    for (int i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown.at(i), traced.at(i)) << i;
}

} // namespace
