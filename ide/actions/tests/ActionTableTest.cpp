#include "ActionsTestSupport.h"

#include "foundation/PropertyClass.h"
#include "foundation/PropertyValue.h"

#include <QActionGroup>
#include <QEventLoop>
#include <QTimer>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QShortcut>
#include <QSignalSpy>

#include <map>

namespace {

class ActionTableTest : public ActionsFixture
{
};

QString menuTemplate(const ActionRow &row)
{
    return shown(row.menuText).replace(QLatin1String("\\t"), QLatin1String("\t"));
}

QString fieldOrEmpty(const char *field) { return none(field) ? QString() : shown(field); }

// Every key of the text is one the toolkit knows.
void expectKnownKeys(const char *field)
{
    const QKeySequence keys = ActionBuild::keys(field);
    EXPECT_EQ(keys.count(), text(field).split(QStringLiteral(", ")).size()) << field;
    for (int i = 0; i < keys.count(); ++i)
        EXPECT_NE(keys[i].key(), Qt::Key_unknown) << field;
}

// Actions per definition step, in the order of the steps.
const int stepSizes[] = {3, 1, 2, 17, 4, 4, 77, 16, 5, 5, 27, 3, 13, 33, 2, 6,
                         2, 5, 7, 14, 11, 3, 14, 30, 2, 3, 2, 23, 60, 14, 20, 4};
constexpr int stepCount = int(sizeof stepSizes / sizeof stepSizes[0]);

// The object names that two actions of the build step share.
const QSet<QString> sharedNames = {QStringLiteral("BuildRebuildSelectionOnly"),
                                   QStringLiteral("ExportBuildSelectionOnly")};

} // namespace

TEST_F(ActionTableTest, EveryRowBecomesItsAction)
{
    ASSERT_EQ(all.size(), int(rows.size()));
    for (int i = 0; i < all.size(); ++i) {
        const ActionRow &row = rows[i];
        SCOPED_TRACE(row.objectName);
        auto *action = qobject_cast<VeskAction *>(all[i]);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->objectName(), text(row.objectName));
        EXPECT_EQ(action->menuTextTemplate(), menuTemplate(row));
        EXPECT_EQ(action->text(), VeskAction::expandMenuText(menuTemplate(row), QString()));
        EXPECT_EQ(action->iconText(), shown(row.text));
        // A row without a command behind it is made disabled.
        EXPECT_EQ(action->isEnabled(), qstrcmp(row.activation, "unavailable") != 0);

        const QKeySequence own = none(row.shortcut) ? QKeySequence() : ActionBuild::keys(row.shortcut);
        EXPECT_EQ(action->shortcut(), own);
        if (!none(row.shortcut))
            expectKnownKeys(row.shortcut);
        if (!none(row.globalAccel)) {
            expectKnownKeys(row.globalAccel);
            EXPECT_EQ(action->globalAccel(), ActionBuild::keys(row.globalAccel));
        } else {
            EXPECT_EQ(action->globalShortcut(), nullptr);
        }

        auto *group = qobject_cast<QActionGroup *>(action->parent());
        EXPECT_EQ(group != nullptr, row.inGroup);
        EXPECT_EQ(group ? group->parent() : action->parent(), window.get());

        const bool named = !none(row.icon) && QByteArray(row.icon) != "empty";
        EXPECT_EQ(!action->icon().isNull(), named);

        switch (row.form) {
        case ActionForm::Property: {
            auto *property = qobject_cast<PropertyAction *>(action);
            ASSERT_NE(property, nullptr);
            ASSERT_NE(property->value(), nullptr) << row.setting;
            EXPECT_EQ(property->value(), setting(row.setting));
            EXPECT_EQ(property->value()->propertyClass()->type(), PropertyClass::Boolean);
            EXPECT_TRUE(property->isCheckable());
            EXPECT_EQ(property->isChecked(), property->value()->boolValue());
            const QString description = ActionBuild::description(property->value());
            EXPECT_FALSE(description.isEmpty());
            EXPECT_EQ(property->statusTip(), description);
            EXPECT_EQ(property->toolTip(), none(row.propertyTip) ? shown(row.text) : shown(row.propertyTip));
            EXPECT_EQ(property->whatsThis(), none(row.whatsThis) ? QString() : shown(row.whatsThis) + description);
            break;
        }
        case ActionForm::DeferredWithIcon:
        case ActionForm::DeferredWithoutIcon:
            EXPECT_NE(qobject_cast<DeferredVeskAction *>(action), nullptr);
            [[fallthrough]];
        default:
            EXPECT_EQ(qobject_cast<PropertyAction *>(action), nullptr);
            EXPECT_EQ(action->isCheckable(), row.toggle);
            EXPECT_FALSE(action->isChecked());
            EXPECT_EQ(action->toolTip(), shown(row.text));
            EXPECT_EQ(action->statusTip(), fieldOrEmpty(row.statusTip));
            EXPECT_EQ(action->whatsThis(), fieldOrEmpty(row.whatsThis));
        }
        if (row.form == ActionForm::WithoutIcon || row.form == ActionForm::DeferredWithoutIcon) {
            EXPECT_TRUE(none(row.icon));
        }
        if (row.inGroup) {
            EXPECT_TRUE(action->isCheckable());
        }
    }
}

// Texts as the user sees them, written here independently of the rows.
TEST_F(ActionTableTest, TextsAsShown)
{
    struct Case
    {
        const char *name;
        QString (QAction::*get)() const;
        const char *expected;
    };
    const Case cases[] = {
        {"FileClose", &QAction::whatsThis,
         "<b>Close&nbsp;(File&nbsp;Menu)</b><p>Closes the active file.  If there are unsaved changes you will be "
         "prompted to save these before the file is closed."},
        {"FileSaveCopyAs", &QAction::toolTip, "Save Copy As"},
        {"FileSaveAs", &QAction::toolTip, "Save As"},
        {"ToolFindInFiles", &QAction::toolTip, "Find in Files"},
        {"ToolFindInFiles", &QAction::text, "F&ind in Files..."},
        {"MacroPauseRecording", &QAction::toolTip, "Pause/Resume Recording"},
        {"EditCutLines", &QAction::text, "Cut Lines\tNum -"},
        {"EditCopyLinesAppend", &QAction::toolTip, "Copy Lines Append"},
        {"EditToggleVisibleWhitespace", &QAction::whatsThis,
         "<b>View&nbsp;Whitespace&nbsp;(Advanced&nbsp;Edit&nbsp;Menu)</b><p>Displays tab and space characters in the "
         "editor using a circle and a right chevron.  This allows you to visually identify the characters making up "
         "the collective whitespace in your document."},
        {"EditFindToggleMatchCase", &QAction::toolTip, "Toggle Case Sensitivity"},
        {"EditFindToggleMatchCase", &QAction::statusTip,
         "Enables or disables the case sensitivity of letters when searching."},
        {"EditFindToggleMatchWholeWord", &QAction::toolTip, "Toggles whole word matching."},
        {"EditFindToggleMatchWholeWord", &QAction::whatsThis,
         "<b>Whole&nbsp;Word&nbsp;Matching&nbsp;(Find&nbsp;Menu)</b><p>Enables or disables whole word matching when "
         "searching."},
        {"EditFindToggleMatchRegexp", &QAction::iconText, "Toggle Regexp Matching"},
        {"CallStackShowParameterNames", &QAction::whatsThis,
         "<b>Show&nbsp;Parameter&nbsp;Names</b><p>Enables the display of parameter names in the call stack."},
        {"CallStackShowCallSourceLocation", &QAction::toolTip, "Show Call Source Location"},
        {"ShowMemoryUsageWindow", &QAction::toolTip, "Memory Usage Window"},
        {"ShowBuildInformation", &QAction::whatsThis,
         "<b>Show Build Information</b><p>Show build information for the selected project element."},
        {"EditGoToHeader", &QAction::statusTip, "Moves to the partner header or source file."},
        {"ToolSearchFile", &QAction::statusTip, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *found = qobject_cast<QAction *>(host.registry.value(QString::fromLatin1(c.name)));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ((found->*c.get)(), QString::fromUtf8(c.expected));
    }
}

TEST_F(ActionTableTest, NamesAreUniqueAndTheRegistryFindsTheLaterOfAPair)
{
    QHash<QString, int> uses;
    QHash<QString, QAction *> last;
    for (QAction *action : std::as_const(all)) {
        ++uses[action->objectName()];
        last.insert(action->objectName(), action);
    }
    for (auto it = uses.cbegin(); it != uses.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(it.value(), sharedNames.contains(it.key()) ? 2 : 1);
        EXPECT_EQ(host.registry.value(it.key()), last.value(it.key()));
    }
    EXPECT_TRUE(window->table->children().isEmpty());
    EXPECT_TRUE(window->table->objectName().isEmpty());
    EXPECT_EQ(window->table->parent(), window.get());

    QList<QPointer<QAction>> guarded(all.cbegin(), all.cend());
    window.reset();
    for (const QPointer<QAction> &action : guarded)
        EXPECT_TRUE(action.isNull());
}

TEST_F(ActionTableTest, ActivateFiresTheFirstEnabledActionOfTheName)
{
    QSet<QString> seen;
    for (QAction *action : std::as_const(all)) {
        const QString name = action->objectName();
        SCOPED_TRACE(name.toStdString());
        const bool first = !seen.contains(name) && action->isEnabled();
        seen.insert(name);
        const bool wasEnabled = action->isEnabled();
        auto *deferred = qobject_cast<DeferredVeskAction *>(action);
        QSignalSpy spy(action, deferred ? SIGNAL(deferredActivated()) : SIGNAL(activated()));
        QSignalSpy toggled(action, &QAction::toggled);
        const bool wasOn = action->isChecked();
        window->table->activate(name);
        EXPECT_EQ(spy.count(), first ? 1 : 0);
        EXPECT_EQ(toggled.count(), 0);
        EXPECT_EQ(action->isChecked(), wasOn);

        action->setEnabled(false);
        window->table->activate(name);
        EXPECT_EQ(spy.count(), first ? 1 : 0);
        action->setEnabled(wasEnabled);
    }

    int fired = 0;
    for (QAction *action : std::as_const(all))
        QObject::connect(qobject_cast<VeskAction *>(action), &VeskAction::activated, [&fired] { ++fired; });
    for (const char *name : {"NoSuchAction", "fileopenfile", "FileOpenFile/", "", "action://FileOpenFile"})
        window->table->activate(QString::fromLatin1(name));
    EXPECT_EQ(fired, 0);
    window->table->activate(QStringLiteral("FileOpenFile"));
    EXPECT_EQ(fired, 1);
}

TEST_F(ActionTableTest, MenuTextArgumentGoesWhereTheTemplateSays)
{
    auto *table = window->table;
    EXPECT_EQ(table->FileSave->text(), "&Save");
    for (VeskAction *a : {table->FileSave, table->FileSaveAs, table->FileSaveCopyAs, table->FileSaveAndClose})
        a->setMenuTextArgument(QStringLiteral("notes.txt"));
    EXPECT_EQ(table->FileSave->text(), "&Save notes.txt");
    EXPECT_EQ(table->FileSaveAs->text(), "Save notes.txt &As...");
    EXPECT_EQ(table->FileSaveCopyAs->text(), "Save Cop&y Of notes.txt As...");
    EXPECT_EQ(table->FileSaveAndClose->text(), "Save notes.txt An&d Close");
    table->FileSave->setMenuTextArgument(QString());
    EXPECT_EQ(table->FileSave->text(), "&Save");
    EXPECT_EQ(table->ToolFindInProjectDirectoryFiles->text(), "F&ind in Project Files...");
}

TEST_F(ActionTableTest, StepsHoldThePartsOfTheTable)
{
    QStringList order;
    QHash<QString, int> sizes;
    for (const ActionRow &row : rows) {
        if (!order.contains(text(row.step)))
            order.append(text(row.step));
        ++sizes[text(row.step)];
    }
    // A table that lost a step's rows fails here rather than leaving the census out.
    ASSERT_EQ(order.size(), stepCount);
    EXPECT_EQ(order.size(), actionDefinitionStepCount());
    for (int i = 0; i < order.size(); ++i)
        EXPECT_EQ(sizes.value(order[i]), stepSizes[i]) << order[i].toStdString();
    const QStringList firstEleven = {
        "defineOpenAsActions", "defineFavoritesActions", "defineWorkspaceLayoutActions", "defineFileActions",
        "defineExpandCollapseActions", "defineFindInFilesActions", "defineEditActions", "defineHTMLActions",
        "defineMacroActions", "defineCallStackActions", "defineViewWindowActions"};
    EXPECT_EQ(order.mid(0, 11), firstEleven);

    std::map<ActionForm, int> forms;
    for (const ActionRow &row : rows)
        ++forms[row.form];
    EXPECT_EQ(rows.size(), 432u);
    EXPECT_EQ(forms[ActionForm::WithIcon], 285);
    EXPECT_EQ(forms[ActionForm::WithoutIcon], 87);
    EXPECT_EQ(forms[ActionForm::WithGlobal], 22);
    EXPECT_EQ(forms[ActionForm::DeferredWithIcon], 26);
    EXPECT_EQ(forms[ActionForm::DeferredWithoutIcon], 2);
    EXPECT_EQ(forms[ActionForm::Property], 10);
    EXPECT_EQ(actionGroupCount(), 4);
}

// A build command chosen inside a menu's or a dialog's own loop runs once that loop has ended;
// from the main loop it runs at once.
TEST_F(ActionTableTest, DeferredActionsWaitForTheOutermostLoop)
{
    QList<DeferredVeskAction *> deferred;
    for (QAction *action : std::as_const(all))
        if (auto *d = qobject_cast<DeferredVeskAction *>(action))
            deferred.append(d);
    ASSERT_FALSE(deferred.isEmpty()) << "the rows hold no deferred action";
    for (DeferredVeskAction *action : std::as_const(deferred)) {
        SCOPED_TRACE(action->objectName().toStdString());
        QSignalSpy spy(action, &DeferredVeskAction::deferredActivated);
        QEventLoop outer;
        int insideNested = -1;
        QTimer::singleShot(0, [&] {
            QEventLoop nested;  // what a popup menu runs
            QTimer::singleShot(0, [&] {
                action->activate();
                insideNested = spy.count();
                nested.quit();
            });
            nested.exec();
            QTimer::singleShot(0, &outer, &QEventLoop::quit);
        });
        outer.exec();
        EXPECT_EQ(insideNested, 0);
        QCoreApplication::sendPostedEvents(action);
        EXPECT_EQ(spy.count(), 1);
        action->activate();  // no loop running: at once
        EXPECT_EQ(spy.count(), 2);
    }
}
