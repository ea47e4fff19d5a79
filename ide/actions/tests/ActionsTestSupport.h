#pragma once

#include "StandInWindow.h"

#include "ide/actions/ActionBuild.h"
#include "ui/settings/widgets/PropertyAction.h"
#include "ui/settings/widgets/tests/SettingsFileFixture.h"

#include <QApplication>
#include <QTest>

#include <memory>
#include <vector>

// The rows as the build read them.
inline std::vector<ActionRow> allRows()
{
    int count = 0;
    const ActionRow *rows = actionRows(&count);
    return std::vector<ActionRow>(rows, rows + count);
}

inline bool none(const char *field) { return QByteArray(field) == "-"; }
inline QString text(const char *field) { return QString::fromUtf8(field); }

// Settings in a private configuration folder, the stand-in main window and its action table.
class ActionsFixture : public SettingsFileFixture
{
protected:
    void SetUp() override
    {
        SettingsFileFixture::SetUp();
        if (IsSkipped())
            return;
        setWindowHost(&host);
        remake();
    }

    void TearDown() override
    {
        window.reset();
        setWindowHost(nullptr);
        SettingsFileFixture::TearDown();
    }

    // A new main window with a new table, made from the settings as they are now.
    void remake()
    {
        window.reset();
        host.registry.clear();
        window = std::make_unique<StandInWindow>(&host);
        all = window->table->actionsInOrder();
        rows = allRows();
    }

    // Shows the window, makes it active and gives the focus to the widget.
    void showAndFocus(QWidget *focus)
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QApplication::setActiveWindow(window.get());
        focus->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_EQ(QApplication::focusWidget(), focus);
    }

    StandInHost host;
    std::unique_ptr<StandInWindow> window;
    QList<QAction *> all;
    std::vector<ActionRow> rows;
};
