// Debugging the sample in the IDE on the simulator target: F5 stops at main, the steps move the
// execution marker, the program's output reaches the debug I/O terminal and the session ends when
// the program exits.

#include "IdeSessionFixture.h"

#include "editors/codeedit/CodeEdit.h"
#include "ide/actions/Actions.h"
#include "ide/windows/targets/TargetIOServerWindow.h"
#include "ui/widgets/VeskAction.h"

#include <gtest/gtest.h>

namespace {

int lineOf(const QString &file, const char *text)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains(text))
            return i + 1;
    return -1;
}

} // namespace

class KestrunDebugTest : public IdeSessionFixture
{
protected:
    bool stopped() { return mainWindow().runState() == 3; }
    CodeEdit *executionEditor()
    {
        for (CodeEdit *edit : mainWindow().codeEditors())
            if (edit->executionLine() >= 0)
                return edit;
        return nullptr;
    }
};

TEST_F(KestrunDebugTest, F5StopsAtMainAndTheProgramRunsToItsEndInTheTerminal)
{
    const QString solution = copySample();
    openSample(solution);
    VeskWindow &w = mainWindow();
    const QString main = QFileInfo(solution).absolutePath() + QStringLiteral("/src/main.c");
    ASSERT_TRUE(w.build(7));
    ASSERT_TRUE(actionTable->DebugStartActive->isEnabled());
    actionTable->DebugStartActive->activate();
    ASSERT_TRUE(idetest::waitUntil([&] { return stopped(); })) << "state " << w.runState();
    CodeEdit *edit = executionEditor();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->path().fileName(), QStringLiteral("main.c"));
    EXPECT_EQ(edit->executionLine() + 1, lineOf(main, "console_init();"));
    // F5 now continues.
    EXPECT_EQ(actionTable->DebugGo->shortcut(), QKeySequence(Qt::Key_F5));

    actionTable->DebugStepOver->activate();
    ASSERT_TRUE(idetest::waitUntil([&] { return stopped(); }));
    edit = executionEditor();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->executionLine() + 1, lineOf(main, "printf(\"%s\\n\", greeting);"));

    actionTable->DebugGo->activate();
    ASSERT_TRUE(idetest::waitUntil([&] { return w.runState() == 0; }));
    auto *terminal = mainWindow().debugTerminalWindow()->terminal();
    EXPECT_TRUE(terminal->outputSoFar().contains(QStringLiteral("Hello from the Cortex-M3 board")))
        << terminal->outputSoFar().toStdString();
}
