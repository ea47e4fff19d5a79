/*
 * Runs the probe program under a real X server, picks a line numbering mode from its context menu
 * with xdotool, and checks that the choice lands in the settings file. The probe reports each menu
 * on its standard output, and the test waits for that report before it sends the next key.
 */
#include "editors/codeedit/tests/XvfbServer.h"
#include "foundation/ProductIdentity.h"
#include "ui/settings/EnvironmentSettings.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Waits for the probe's next "menu shown" line; false after 20 s without one.
bool waitForMenu(QProcess &probe)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000) {
        // Takes the lines already buffered before waiting for more. It returns at the first match,
        // so a second report that came in the same chunk is left for the next call.
        while (probe.canReadLine())
            if (probe.readLine().trimmed() == "menu shown")
                return true;
        probe.waitForReadyRead(200);
    }
    return false;
}

} // namespace

TEST(VeskCodeEditXvfb, LineNumberingChosenInTheContextMenuIsStored)
{
    XvfbServer x;
    ASSERT_FALSE(x.display.isEmpty()) << "no X server";
    QTemporaryDir dir;
    QProcessEnvironment environment = x.environment();
    // Keeps the probe's settings inside the temporary folder; the store path built below must
    // start from the same folder.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(KESTRUN_VESKEDIT_PROBE), {dir.filePath(QStringLiteral("main.c"))});
    ASSERT_TRUE(probe.waitForStarted(10000));
    const QString window = QString::fromLatin1(x.findWindow(QStringLiteral("veskcodeedit-xvfb-probe")));
    ASSERT_FALSE(window.isEmpty());

    // Right button on the text, then "&Line Numbering" and "&All Lines" by their mnemonics.
    x.run(QStringLiteral("xdotool"), {"mousemove", "--window", window, "80", "30", "click", "3"});
    ASSERT_TRUE(waitForMenu(probe)) << "no context menu";
    x.run(QStringLiteral("xdotool"), {"key", "l"});
    ASSERT_TRUE(waitForMenu(probe)) << "no line numbering menu";
    x.run(QStringLiteral("xdotool"), {"key", "a"});
    const QString store = dir.filePath(QStringLiteral("config/")) + QString::fromUtf8(companyName()) +
                          QLatin1Char('/') + QString::fromUtf8(productName()) + QStringLiteral(".ini");
    // Opens the file anew on each call, because another process writes it.
    const auto stored = [&] {
        QSettings settings(store, QSettings::IniFormat);
        return settings.value(EnvironmentSettings::keyPrefix() + QStringLiteral("Text Editor/Line Number Mode"))
            .toString()
            .toUtf8();
    };
    EXPECT_EQ(waitForBytes("All Lines", stored), QByteArray("All Lines"));
    probe.terminate();
    probe.waitForFinished(5000);
}
