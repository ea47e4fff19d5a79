#include "editors/codeedit/tests/XvfbServer.h"
#include "foundation/ProductIdentity.h"
#include "ui/settings/EnvironmentSettings.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(VeskCodeEditXvfb, LineNumberingChosenInTheContextMenuIsStored)
{
    XvfbServer x;
    ASSERT_FALSE(x.display.isEmpty()) << "no X server";
    QTemporaryDir dir;
    QProcessEnvironment environment = x.environment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(KESTRUN_VESKEDIT_PROBE), {dir.filePath(QStringLiteral("main.c"))});
    ASSERT_TRUE(probe.waitForStarted(10000));
    const QString window = QString::fromLatin1(x.findWindow(QStringLiteral("veskcodeedit-xvfb-probe")));
    ASSERT_FALSE(window.isEmpty());

    // Right button on the text, then "&Line Numbering" and "&All Lines" by their mnemonics.
    x.run(QStringLiteral("xdotool"), {"mousemove", "--window", window, "80", "30", "click", "3", "sleep", "1",
                                      "key", "l", "sleep", "0.6", "key", "a"});
    const QString store = dir.filePath(QStringLiteral("config/")) + QString::fromUtf8(companyName()) +
                          QLatin1Char('/') + QString::fromUtf8(productName()) + QStringLiteral(".ini");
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
