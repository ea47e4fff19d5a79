#include "ActionsTestSupport.h"

#include <QActionGroup>
#include <QShortcut>
#include <QSignalSpy>

namespace {

// A tool window that deletes its selected item through del(), as the project explorer does.
class DeletingToolWindow : public QWidget
{
    Q_OBJECT

public:
    explicit DeletingToolWindow(QWidget *parent) : QWidget(parent)
    {
        auto *layout = new QVBoxLayout(this);
        list = new QWidget(this);
        list->setFocusPolicy(Qt::StrongFocus);
        list->setMinimumHeight(40);
        edit = new QLineEdit(this);
        layout->addWidget(list);
        layout->addWidget(edit);
    }

    QWidget *list = nullptr;
    QLineEdit *edit = nullptr;

public slots:
    void del() {}
};

class ActionKeysTest : public ActionsFixture
{
protected:
    // What pressing the keys with the focus on the widget fired.
    QStringList press(QWidget *focus, const QKeySequence &keys)
    {
        window->fired.clear();
        QTest::keySequence(focus, keys);
        return window->fired;
    }

    QStringList expectedEntries(QAction *action) const
    {
        QHash<QAction *, bool> on = checkStates(all);
        return firedEntries(action, &on);
    }
};

} // namespace

// Each own key and each application-wide key of the table fires its action alone; an application-wide
// key that another action holds as its own stays with that action.
TEST_F(ActionKeysTest, EveryKeyReachesExactlyOneAction)
{
    showAndFocus(window->documentFocus);
    QHash<QKeySequence, QAction *> own;
    for (QAction *action : std::as_const(all))
        if (!action->shortcut().isEmpty()) {
            EXPECT_FALSE(own.contains(action->shortcut()))
                << action->shortcut().toString().toStdString() << " is held by " << own.value(action->shortcut())
                       ->objectName().toStdString() << " and " << action->objectName().toStdString();
            own.insert(action->shortcut(), action);
        }

    QStringList failures;
    for (QAction *action : std::as_const(all)) {
        // A disabled one answers neither key (below).
        if (action->shortcut().isEmpty() || !action->isEnabled())
            continue;
        const QStringList expected = expectedEntries(action);
        const QStringList fired = press(window->documentFocus, action->shortcut());
        if (fired != expected)
            failures << action->shortcut().toString() + ": " + fired.join(", ") + " instead of " + expected.join(", ");
    }
    for (QAction *action : std::as_const(all)) {
        auto *vesk = qobject_cast<VeskAction *>(action);
        if (vesk->globalAccel().isEmpty())
            continue;
        QAction *holder = own.value(vesk->globalAccel());
        if (holder && holder != vesk) {
            // Left out for the action that has it as its own key.
            EXPECT_EQ(vesk->globalShortcut(), nullptr) << vesk->objectName().toStdString();
            continue;
        }
        // A toggle is not worked by its second key.
        const QStringList expected = vesk->isCheckable() ? QStringList() : QStringList{vesk->objectName()};
        const QStringList fired = press(window->documentFocus, vesk->globalAccel());
        if (fired != expected)
            failures << "global " + vesk->globalAccel().toString() + ": " + fired.join(", ") + " instead of "
                            + expected.join(", ");
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
}

TEST_F(ActionKeysTest, ADisabledActionAnswersNeitherKey)
{
    showAndFocus(window->documentFocus);
    int checked = 0;
    for (QAction *action : std::as_const(all)) {
        auto *vesk = qobject_cast<VeskAction *>(action);
        if (!vesk->globalShortcut() || vesk->isCheckable())
            continue;
        SCOPED_TRACE(vesk->objectName().toStdString());
        vesk->setEnabled(false);
        if (!vesk->shortcut().isEmpty()) {
            EXPECT_EQ(press(window->documentFocus, vesk->shortcut()), QStringList());
        }
        EXPECT_EQ(press(window->documentFocus, vesk->globalAccel()), QStringList());
        vesk->setEnabled(true);
        EXPECT_EQ(press(window->documentFocus, vesk->globalAccel()), QStringList{vesk->objectName()});
        ++checked;
    }
    EXPECT_GE(checked, 10);
}

// Tab, Shift+Tab and Del are the code editor's only inside a document window: a line edit of a
// tool window deletes with Del and moves the focus on with Tab.
TEST_F(ActionKeysTest, DocumentKeysStayWithTheWidgetsOfOtherWindows)
{
    auto *table = window->table;
    QLineEdit *edit = window->toolEdit;
    edit->setText(QStringLiteral("abc"));
    showAndFocus(edit);
    edit->setCursorPosition(0);
    EXPECT_EQ(press(edit, QKeySequence(Qt::Key_Delete)), QStringList());
    EXPECT_EQ(edit->text(), "bc");
    EXPECT_EQ(press(edit, QKeySequence(Qt::Key_Tab)), QStringList());
    EXPECT_NE(QApplication::focusWidget(), edit);
    edit->setFocus();
    EXPECT_EQ(press(edit, QKeySequence(Qt::SHIFT | Qt::Key_Tab)), QStringList());
    EXPECT_NE(QApplication::focusWidget(), edit);

    // A list or tree of a tool window that declares no del() gets its Del as a key press of its own.
    window->toolFocus->setFocus();
    EXPECT_EQ(press(window->toolFocus, QKeySequence(Qt::Key_Delete)), QStringList());
    // Keys with Ctrl stay the table's everywhere.
    EXPECT_EQ(press(window->toolFocus, table->EditTabify->shortcut()), QStringList{"EditTabify"});

    // A tool window that declares the slot Del's action reaches takes Del as that command; Tab there
    // still moves the focus, and its line edit still deletes a character.
    auto *explorer = new DeletingToolWindow(window->toolFocus->parentWidget());
    window->toolFocus->parentWidget()->layout()->addWidget(explorer);
    explorer->show();
    QApplication::processEvents();
    explorer->list->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), explorer->list);
    EXPECT_EQ(press(explorer->list, QKeySequence(Qt::Key_Delete)), QStringList{"EditDelete"});
    EXPECT_EQ(press(explorer->list, QKeySequence(Qt::Key_Tab)), QStringList());
    EXPECT_NE(QApplication::focusWidget(), explorer->list);
    explorer->edit->setText(QStringLiteral("xy"));
    explorer->edit->setFocus();
    explorer->edit->setCursorPosition(0);
    EXPECT_EQ(press(explorer->edit, QKeySequence(Qt::Key_Delete)), QStringList());
    EXPECT_EQ(explorer->edit->text(), "y");

    QWidget *document = window->documentFocus;
    document->setFocus();
    EXPECT_EQ(press(document, QKeySequence(Qt::Key_Delete)), QStringList{"EditDelete"});
    EXPECT_EQ(press(document, QKeySequence(Qt::Key_Tab)), QStringList{"EditIndent"});
    EXPECT_EQ(press(document, QKeySequence(Qt::SHIFT | Qt::Key_Tab)), QStringList{"EditOutdent"});
    EXPECT_EQ(QApplication::focusWidget(), document);
}

// Each setting-bound toggle starts from the settings file, writes its switch into it, and follows a
// change of the setting made elsewhere.
TEST_F(ActionKeysTest, SettingTogglesFollowTheirSettingsBothWays)
{
    std::vector<ActionRow> properties;
    for (const ActionRow &row : rows)
        if (row.form == ActionForm::Property)
            properties.push_back(row);
    ASSERT_FALSE(properties.empty());
    // The file is read and written by crudini once per round, not once per row.
    const auto action = [&](const ActionRow &row) {
        return qobject_cast<PropertyAction *>(host.registry.value(text(row.objectName)));
    };
    for (bool on : {true, false}) {
        QList<QPair<QString, QString>> values;
        for (const ActionRow &row : properties)
            values.append({text(row.setting), on ? QStringLiteral("Yes") : QStringLiteral("No")});
        setFileValues(values);
        reopenSettings();
        remake();
        for (const ActionRow &row : properties) {
            SCOPED_TRACE(row.objectName);
            ASSERT_NE(action(row), nullptr);
            EXPECT_EQ(action(row)->isChecked(), on);
            action(row)->trigger();
            EXPECT_EQ(action(row)->isChecked(), !on);
        }
        QMap<QString, QString> stored = fileValues();
        for (const ActionRow &row : properties) {
            SCOPED_TRACE(row.objectName);
            EXPECT_EQ(stored.value(iniKey(text(row.setting))), on ? "No" : "Yes");
            setting(row.setting)->setValue(on);  // as the options dialog writes it
            EXPECT_EQ(action(row)->isChecked(), on);
        }
        stored = fileValues();
        for (const ActionRow &row : properties)
            EXPECT_EQ(stored.value(iniKey(text(row.setting))), on ? "Yes" : "No") << row.objectName;
    }
}

TEST_F(ActionKeysTest, ExclusiveGroupsKeepOneMemberOn)
{
    QList<QActionGroup *> groups;
    for (QAction *action : std::as_const(all))
        if (auto *group = action->actionGroup(); group && !groups.contains(group))
            groups.append(group);
    ASSERT_FALSE(groups.isEmpty()) << "the rows hold no action group";
    for (QActionGroup *group : std::as_const(groups)) {
        EXPECT_TRUE(group->isExclusive());
        EXPECT_EQ(group->parent(), window.get());
        const QList<QAction *> members = group->actions();
        for (QAction *member : members) {
            member->trigger();
            for (QAction *other : members)
                EXPECT_EQ(other->isChecked(), other == member) << other->objectName().toStdString();
        }
    }
}

// The toolkit fires neither of two equal key sequences; the table leaves the application-wide one
// out, so the action that holds the key as its own gets it.
TEST_F(ActionKeysTest, SharedApplicationWideKeyStaysWithTheActionOwningIt)
{
    const QKeySequence chord(QStringLiteral("Ctrl+Alt+Shift+F12, I"));
    auto *step = new VeskAction(QStringLiteral("Step"), QIcon(), QStringLiteral("&Step"), QKeySequence(Qt::Key_F12),
                                chord, window.get(), "StandInStep");
    auto *mode = new VeskAction(QStringLiteral("Mode"), QIcon(), QStringLiteral("&Mode"), chord, window.get(),
                                "StandInMode", true);
    window->addAction(step);
    window->addAction(mode);
    QSignalSpy stepped(step, &VeskAction::activated);
    showAndFocus(window->documentFocus);
    QTest::keySequence(window->documentFocus, chord);
    EXPECT_EQ(stepped.count(), 0);
    EXPECT_FALSE(mode->isChecked());

    Actions::dropSharedGlobalKeys({step, mode});
    EXPECT_EQ(step->globalShortcut(), nullptr);
    QTest::keySequence(window->documentFocus, chord);
    EXPECT_TRUE(mode->isChecked());
    EXPECT_EQ(stepped.count(), 0);
    QTest::keySequence(window->documentFocus, QKeySequence(Qt::Key_F12));
    EXPECT_EQ(stepped.count(), 1);
}

#include "ActionKeysTest.moc"
