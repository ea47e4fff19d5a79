#include "CodeEditTestSupport.h"

#include "XvfbServer.h"

TEST(CodeEditXvfb, TypedKeysLandAsTyped)
{
    XvfbServer x;
    ASSERT_FALSE(x.display.isEmpty()) << "no X server";
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("typed.txt"));
    QProcess probe;
    probe.setProcessEnvironment(x.environment());
    probe.start(QStringLiteral(KESTRUN_XVFB_PROBE), {output});
    ASSERT_TRUE(probe.waitForStarted(10000));
    const QByteArray window = x.findWindow(QStringLiteral("codeedit-xvfb-probe"));
    ASSERT_FALSE(window.isEmpty());
    const QString xdotool = QStringLiteral("xdotool");
    x.run(xdotool, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::fromLatin1(window)});
    const QString typed = QStringLiteral("int main(void) { return 42; }");
    x.run(xdotool, {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), typed});
    x.run(xdotool, {QStringLiteral("key"), QStringLiteral("Return"), QStringLiteral("x"), QStringLiteral("BackSpace"),
                    QStringLiteral("y")});
    const QByteArray expected = (typed + QStringLiteral("\ny")).toUtf8();
    waitForBytes(expected, [&] { return fileBytes(output); });
    EXPECT_EQ(fileBytes(output), expected);
    probe.terminate();
    probe.waitForFinished(5000);
}
