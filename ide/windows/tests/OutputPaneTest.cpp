// The output window as the main window's pane: next and previous step through the results of the
// build log shown, clearing empties it, and on any other page they do nothing.

#include "build/DiagnosticParser.h"
#include "editors/outputlog/OutputLog.h"
#include "ide/windows/tools/BuildLog.h"
#include "ide/windows/tools/OutputWindow.h"
#include "ui/settings/tests/SettingsFixture.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class OutputPaneTest : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        makeSettings<ARMKestrunEnvironmentSettings>();
    }
};

TEST_F(OutputPaneTest, NextAndPreviousStepThroughTheBuildLogShownOnly)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("main.c"));
    QFile(file).open(QIODevice::WriteOnly);
    OutputWindow window;
    auto *results = new BuildLog(&window, "#Find_Log");
    results->setDiagnosticParser(new GCCDiagnosticParser);
    results->setWorkingDirectory(dir.path());
    results->beginGroup(QStringLiteral("Compiling"), 0);
    results->processOutput(file + QStringLiteral(":3:1: error: first"));
    results->processOutput(file + QStringLiteral(":8:2: warning: second"));
    results->endGroup();
    auto *plain = new OutputLog(&window);
    window.addLog(QStringLiteral("F&ind in Files"), results);
    window.addLog(QStringLiteral("&Debug"), plain);

    // The main window holds it as a pane and as the output pane, both the window itself.
    Pane &pane = window;
    OutputPane &output = window;
    EXPECT_EQ(pane.widget(), &window);
    EXPECT_EQ(pane.displayName(), QStringLiteral("Output"));
    EXPECT_EQ(output.logNames(), (QStringList{QStringLiteral("F&ind in Files"), QStringLiteral("&Debug")}));

    QSignalSpy located(results, &BuildLog::locateResult);
    const auto steps = [&](const QList<bool> &forward) {
        QList<int> lines;
        for (bool next : forward) {
            next ? pane.goToNext() : pane.goToPrevious();
            lines << (located.isEmpty() ? 0 : located.takeFirst().at(0).value<DiagnosticData>().line);
        }
        return lines;
    };
    ASSERT_TRUE(output.isCurrentLog(QStringLiteral("Find in Files")));
    EXPECT_TRUE(pane.canNext());
    EXPECT_TRUE(pane.canPrevious());
    EXPECT_EQ(steps({true, true, false}), (QList<int>{3, 8, 3}));

    // Another page shown: no next or previous, and neither steps nor clears the log behind it.
    const qsizetype entries = results->entries().size();
    output.showLog(QStringLiteral("&Debug"));
    EXPECT_FALSE(pane.canNext());
    EXPECT_FALSE(pane.canPrevious());
    EXPECT_EQ(steps({true, false}), (QList<int>{0, 0}));
    pane.clear();
    EXPECT_EQ(results->entries().size(), entries);

    output.showLog(QStringLiteral("F&ind in Files"));
    pane.clear();
    EXPECT_TRUE(results->entries().isEmpty());
    EXPECT_EQ(steps({true}), (QList<int>{0}));
}
