/*
 * Runs a probe editor as a separate process on its own X server, sends it key presses with xdotool
 * and exchanges clipboard text with it through xclip. The probe's text is read back from a file
 * whose path it gets at start. Both sides work asynchronously, so the checks poll until the
 * expected bytes appear.
 */
#include "CodeEditTestSupport.h"

#include "XvfbServer.h"

#include <QStandardPaths>
#include "tools/testsupport/MissingTool.h"

TEST(CodeEditClipboardXvfb, CutsAndCopiesReachTheXClipboard)
{
    for (const char *tool : {"Xvfb", "xdotool", "xclip"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            KESTRUN_MISSING_TOOL() << tool << " is not installed";
    XvfbServer x;
    ASSERT_FALSE(x.display.isEmpty()) << "no X server";
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("text.txt"));
    QProcess probe;
    probe.setProcessEnvironment(x.environment());
    probe.start(QStringLiteral(KESTRUN_XVFB_PROBE), {output});
    ASSERT_TRUE(probe.waitForStarted(10000));
    const QByteArray window = x.findWindow(QStringLiteral("codeedit-xvfb-probe"));
    ASSERT_FALSE(window.isEmpty());
    const auto key = [&](const QStringList &keys) {
        x.run(QStringLiteral("xdotool"), QStringList{QStringLiteral("key"), QStringLiteral("--delay"),
                                                     QStringLiteral("30")} + keys);
    };
    const auto clipboard = [&] {
        return x.run(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                               QStringLiteral("clipboard")});
    };
    const auto text = [&] { return fileBytes(output); };

    // With --sync xdotool returns once the window has the focus; otherwise the first typed
    // characters could be lost.
    x.run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::fromLatin1(window)});
    x.run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"),
                                      QStringLiteral("hello world")});
    ASSERT_EQ(waitForBytes("hello world", text), "hello world");

    key({QStringLiteral("shift+Home"), QStringLiteral("ctrl+c")});
    EXPECT_EQ(waitForBytes("hello world", clipboard), "hello world");

    // End drops the selection, then four steps left select "orld", so the cut leaves "hello w"
    // with the caret at its end.
    key({QStringLiteral("End"), QStringLiteral("shift+Left"), QStringLiteral("shift+Left"), QStringLiteral("shift+Left"),
         QStringLiteral("shift+Left"), QStringLiteral("ctrl+x")});
    EXPECT_EQ(waitForBytes("hello w", text), "hello w");
    EXPECT_EQ(waitForBytes("orld", clipboard), "orld");

    // A text another program owns pastes in.
    QProcess owner;
    owner.setProcessEnvironment(x.environment());
    owner.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard")});
    ASSERT_TRUE(owner.waitForStarted(5000));
    owner.write("-pasted");
    // xclip reads its text up to end of file, so the channel must be closed. It then goes on
    // serving the selection from the background.
    owner.closeWriteChannel();
    owner.waitForFinished(5000);
    // Waiting here makes sure the new owner has taken over; an earlier ctrl+v could still paste
    // "orld".
    EXPECT_EQ(waitForBytes("-pasted", clipboard), "-pasted");
    key({QStringLiteral("ctrl+v")});
    EXPECT_EQ(waitForBytes("hello w-pasted", text), "hello w-pasted");

    probe.terminate();
    probe.waitForFinished(5000);
}
