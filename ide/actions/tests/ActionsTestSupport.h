#pragma once

#include "StandInWindow.h"

#include "ide/actions/ActionBuild.h"
#include "ui/settings/widgets/PropertyAction.h"
#include "ui/settings/widgets/tests/SettingsFileFixture.h"

#include "foundation/ProductIdentity.h"

#include <QActionGroup>
#include <QApplication>
#include <QHash>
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

// A text field as the action shows it: the product's names put in for their place holders.
inline QString shown(const char *field)
{
    return text(field)
        .replace(QLatin1String("{productShortName}"), QString::fromUtf8(productShortName()))
        .replace(QLatin1String("{productName}"), QString::fromUtf8(productName()));
}

// What the recorder of the stand-in window gets when the action fires, given which toggles are on
// (updated): its name, or "name on" / "name off" for a toggle; switching a member of an exclusive
// group on first switches the member that was on off, and a member that is on stays on.
inline QStringList firedEntries(QAction *action, QHash<QAction *, bool> *on)
{
    if (!action->isCheckable())
        return {action->objectName()};
    QActionGroup *group = action->actionGroup();
    if (group && group->isExclusive()) {
        if (on->value(action))
            return {};
        QStringList entries;
        const QList<QAction *> members = group->actions();
        for (QAction *member : members)
            if (member != action && on->value(member)) {
                (*on)[member] = false;
                entries.append(member->objectName() + QStringLiteral(" off"));
            }
        (*on)[action] = true;
        return entries << action->objectName() + QStringLiteral(" on");
    }
    const bool now = !on->value(action);
    (*on)[action] = now;
    return {action->objectName() + (now ? QStringLiteral(" on") : QStringLiteral(" off"))};
}

// The check states of the actions now.
inline QHash<QAction *, bool> checkStates(const QList<QAction *> &actions)
{
    QHash<QAction *, bool> on;
    for (QAction *action : actions)
        on.insert(action, action->isChecked());
    return on;
}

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
