// Full screen as a window manager sees it: the main window on an X server of its own under
// openbox, its state read back with xprop.

#include "editors/codeedit/tests/XvfbServer.h"

#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include "tools/testsupport/MissingTool.h"

namespace {

class FullScreenDesktop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *tool : {"Xvfb", "openbox", "xprop", "xdotool"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                KESTRUN_MISSING_TOOL() << tool << " is not installed";
        ASSERT_FALSE(m_x.display.isEmpty()) << "Xvfb did not start";
        ASSERT_TRUE(m_config.isValid());

        // The manager is up once it names its check window on the root. One that died or hangs at
        // start (a loaded machine) is started afresh, up to three times.
        const auto managed = [&] {
            return m_x.run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                .contains("window id");
        };
        m_wm.setProcessEnvironment(m_x.environment());
        bool up = false;
        QByteArray log;
        for (int attempt = 0; attempt < 3 && !up; ++attempt) {
            m_wm.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
            ASSERT_TRUE(m_wm.waitForStarted(5000));
            QElapsedTimer t;
            t.start();
            // (waiting on the process notes its end: the state alone would stay Running)
            while (!(up = managed()) && m_wm.state() == QProcess::Running && t.elapsed() < desktopWaitMs / 3)
                m_wm.waitForFinished(100);
            if (!up) {
                m_wm.kill();
                m_wm.waitForFinished(5000);
                log += m_wm.readAllStandardError();
            }
        }
        ASSERT_TRUE(up) << "openbox did not start: " << log.constData();

        QProcessEnvironment env = m_x.environment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
        m_probe.setProcessEnvironment(env);
        m_probe.start(QStringLiteral(KESTRUN_FULLSCREEN_PROBE), {});
        ASSERT_TRUE(m_probe.waitForStarted(5000));
        m_windowId = readLine();
        ASSERT_FALSE(m_windowId.isEmpty()) << m_probe.readAllStandardError().constData();
    }

    void TearDown() override
    {
        if (m_probe.state() == QProcess::Running) {
            m_probe.write("quit\n");
            if (!m_probe.waitForFinished(10000))
                m_probe.kill();
        }
        m_wm.terminate();
        m_wm.waitForFinished(5000);
    }

    QByteArray readLine()
    {
        QElapsedTimer t;
        t.start();
        while (!m_probe.canReadLine() && t.elapsed() < desktopWaitMs)
            m_probe.waitForReadyRead(500);
        return m_probe.readLine().trimmed();
    }

    void command(const char *line)
    {
        m_probe.write(line);
        m_probe.write("\n");
        ASSERT_EQ(readLine(), "done");
    }

    // "workspace N collapsed B" as the window reports it.
    QByteArray state()
    {
        m_probe.write("state\n");
        const QByteArray answer = readLine();
        EXPECT_EQ(readLine(), "done");
        return answer;
    }

    // Types keys into the main window, as the user does.
    void keys(const char *sequence)
    {
        m_x.run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                                            QString::fromLatin1(m_windowId)});
        m_x.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--window"),
                                            QString::fromLatin1(m_windowId), QString::fromLatin1(sequence)});
    }

    QByteArray wmState() const
    {
        return m_x.run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::fromLatin1(m_windowId),
                                                 QStringLiteral("_NET_WM_STATE")});
    }

    XvfbServer m_x;
    QTemporaryDir m_config;
    QProcess m_wm;
    QProcess m_probe;
    QByteArray m_windowId;
};

} // namespace

TEST_F(FullScreenDesktop, FullScreenSetsTheWindowManagersFullScreenStateAndLeavingClearsIt)
{
    const auto fullScreen = [&] { return wmState().contains("_NET_WM_STATE_FULLSCREEN") ? QByteArray("on") : QByteArray("off"); };
    EXPECT_EQ(fullScreen(), "off");
    command("full");
    EXPECT_EQ(waitForBytes("on", fullScreen), "on") << wmState().constData();
    command("normal");
    EXPECT_EQ(waitForBytes("off", fullScreen), "off") << wmState().constData();
}

TEST_F(FullScreenDesktop, TheUsersKeysCollapseTheSideBarsAndEnterFullScreen)
{
    EXPECT_EQ(state(), "workspace 1 collapsed 0");
    keys("shift+Escape");
    EXPECT_EQ(waitForBytes("workspace 1 collapsed 1", [&] { return state(); }), "workspace 1 collapsed 1");
    keys("shift+Escape");
    EXPECT_EQ(waitForBytes("workspace 1 collapsed 0", [&] { return state(); }), "workspace 1 collapsed 0");

    keys("alt+shift+Return");
    EXPECT_EQ(waitForBytes("workspace 4 collapsed 0", [&] { return state(); }), "workspace 4 collapsed 0");
    // The window manager sets its state after the window has asked for it.
    const auto fullScreen = [&] { return wmState().contains("_NET_WM_STATE_FULLSCREEN") ? QByteArray("on") : QByteArray("off"); };
    EXPECT_EQ(waitForBytes("on", fullScreen), "on") << wmState().constData();
}
