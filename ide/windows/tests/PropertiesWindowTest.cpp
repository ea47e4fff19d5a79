// The properties window over real property sets: the option categories of the environment
// settings and the properties of the sample solution's project.

#include "build/ARMBuildSystem.h"
#include "foundation/PropertyClass.h"
#include "foundation/PropertyValue.h"
#include "foundation/PropertyValueList.h"
#include "ide/ui/GUIBuilder.h"
#include "ide/windows/tools/PropertiesWindow.h"
#include "project/ARMProjectSystem.h"
#include "project/ProjectElement.h"
#include "project/ProjectPropertyValue.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/controls/VeskLabel.h"
#include "ui/options/PropertyListView.h"
#include "ui/options/PropertyListViewItem.h"
#include "ui/options/PropertyOperations.h"
#include "ui/settings/tests/SettingsFixture.h"
#include "ui/widgets/tests/WidgetTestSupport.h"

#include <QComboBox>
#include <QDomDocument>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The texts come in entry order, so a position in the result is the chooser's own index. The tests
// rely on this to tell a kept place from a moved one.
QStringList chooserTexts(const PropertiesWindow &window)
{
    QStringList texts;
    for (int i = 0; i < window.setChooser()->count(); ++i)
        texts << window.setChooser()->itemText(i);
    return texts;
}

// What stands at the top level depends on the grid's order. Grouped, it is the category rows;
// alphabetic, it is the properties themselves, so a category title found here means the grid is
// grouped.
QStringList topRows(const PropertiesWindow &window)
{
    QStringList texts;
    for (int i = 0; i < window.grid()->topLevelItemCount(); ++i)
        texts << window.grid()->topLevelItem(i)->text(0);
    return texts;
}

// Walks the whole tree, so a property is found both under its category and at the top level. The
// first row with that text wins, and null comes back when there is none, which some tests use to
// show that a row has gone.
PropertyListViewItem *rowNamed(const PropertiesWindow &window, const QString &name)
{
    for (QTreeWidgetItemIterator it(window.grid()); *it; ++it)
        if ((*it)->text(0) == name)
            return PropertyListViewItem::fromItem(*it);
    return nullptr;
}

// Steps through the closed chooser with the keyboard, as a user does: every step activates the
// entry it lands on.
void stepChooser(QComboBox *box, int steps)
{
    // The sign picks the key and the size the number of presses: -1 is one Up, 2 would be two
    // Downs. Zero presses nothing.
    for (int i = 0; i < std::abs(steps); ++i)
        QTest::keyClick(box, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
}

// The tests that type or click in the grid need the window to be active, so this waits for it. A
// window that does not become active is recorded as a failure, but the test goes on.
void showActive(QWidget *window)
{
    window->show();
    QApplication::setActiveWindow(window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
}

// The list belongs to the settings, not to the caller. Asking twice for a name gives the same
// pointer, which the tests need when they compare shownList() or properties() with a second call.
// A missing or empty category is reported, and the pointer is still returned, null included.
PropertyValueList *category(const char *name)
{
    PropertyValueList *list = environmentPropertyCategories().value(QString::fromLatin1(name));
    EXPECT_TRUE(list && !list->isEmpty()) << name;
    return list;
}

// A value whose end the test sees.
class CountedValue : public PropertyValue
{
public:
    // The counter is the test's own variable and is written from the destructor, so it must
    // outlive every window and list that may still hold the value. The tests declare it before the
    // window for that reason.
    CountedValue(PropertyClass *cls, int *deleted) : PropertyValue(cls), m_deleted(deleted) { setAutoDelete(true); }
    ~CountedValue() override { ++*m_deleted; }
    void setValueText(const QString &text) override { m_text = text; }
    QString valueText() const override { return m_text; }

private:
    int *m_deleted;
    QString m_text;
};

// The context-menu entry of a project value set at its own level, as the project explorer offers it.
class InheritOperations : public PropertyOperations
{
public:
    // The cast leaves out values that are not project values, and an inherited value has nothing
    // at its own level to remove. Once the entry has run, the value is inherited and the entry is
    // no longer offered.
    QStringList operations(PropertyValue *value) override
    {
        return dynamic_cast<ProjectPropertyValue *>(value) && !value->isInherited()
                   ? QStringList{QStringLiteral("Use &Inherited Value")}
                   : QStringList();
    }
    // The static cast relies on operations() having offered an entry for project values alone. The
    // text is ignored because there is just one entry. Removing the value stored for this element
    // and configuration lets the inherited one show through.
    void execute(PropertyValue *value, const QString &) override
    {
        auto *projectValue = static_cast<ProjectPropertyValue *>(value);
        theProjectSystem->removePropertyValue(projectValue->element(), value->propertyClass(),
                                              projectValue->configuration());
    }
};

} // namespace

// Hears the edits of the set it owns. Like the project explorer, it can answer each edit with a
// fresh list of its element's values for the set's key; or, like a window whose selection is
// shown again, register that list anew.
class SetOwner : public QObject
{
    Q_OBJECT

public:
    // Left empty, the owner records edits and answers nothing. When set, it must return a fresh
    // list on each call, since the window may delete the list it replaces.
    std::function<PropertyValueList *()> rebuild;
    bool registerAnew = false;
    PropertyOperations *operations = nullptr;
    QString key;
    QStringList edited;
    QStringList texts;

public slots:
    // Name and value are copied before the answer, because either answer can delete the value
    // behind the item, and registering anew can delete the row too. The item must not be touched
    // after those calls.
    void valueChanged(PropertyListViewItem *item)
    {
        edited << item->propertyValue()->propertyClass()->name();
        texts << item->propertyValue()->value();
        if (!rebuild || !propertiesWindow)
            return;
        // Both branches hand over a new list under the same key. Registering anew builds new rows,
        // while an update keeps the current row and its editor and points them at the new values.
        if (registerAnew)
            propertiesWindow->setPropertySet(QPixmap(), key, this, key, rebuild(), true, operations);
        else
            propertiesWindow->updatePropertySet(key, rebuild(), operations);
    }
};

class PropertiesWindowTest : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        makeSettings<ARMKestrunEnvironmentSettings>();
    }

    // Makes the settings object a second time, as a new start of the program would, so that what a
    // test reads afterwards must come from what was stored.
    void restart() { makeSettings<ARMKestrunEnvironmentSettings>(); }
};

// The settings are written before the window is made, because the constructor is what has to pick
// them up. A new window is made for each case, so the global pointer and the named object must
// also follow the window that is alive now.
TEST_F(PropertiesWindowTest, StartsAsTheSettingsSayAndIsTheProgramsWindow)
{
    struct Case
    {
        const char *displayed;
        const char *details;
        bool alphabetic;
        bool described;
    };
    for (const Case &c : {Case{"Categorically", "Yes", false, true}, Case{"Alphabetically", "No", true, false},
                          Case{"", "", false, true}}) {
        SCOPED_TRACE(c.displayed);
        setting("Environment/General/Properties Displayed")->setValue(c.displayed);
        setting("Environment/General/Property View Details")->setValue(c.details);
        PropertiesWindow window;
        EXPECT_EQ(window.alphabeticButton()->isChecked(), c.alphabetic);
        EXPECT_EQ(window.categorizedButton()->isChecked(), !c.alphabetic);
        EXPECT_EQ(window.descriptionButton()->isChecked(), c.described);
        // The window is not shown here, and isVisible() would be false for any child of it.
        // isVisibleTo() tells whether the label would appear if the window did.
        EXPECT_EQ(window.descriptionLabel()->isVisibleTo(&window), c.described);
        EXPECT_EQ(window.descriptionLabel()->text(), QStringLiteral("<b>(No Property)</b>"));
        EXPECT_EQ(window.objectName(), QStringLiteral("$ide_properties_window"));
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Properties"));
        EXPECT_EQ(window.toolBar()->objectName(), QStringLiteral("properties-tool-bar"));
        EXPECT_EQ(window.focusProxy(), window.grid());
        EXPECT_EQ(propertiesWindow, &window);
        EXPECT_EQ(GUIBuilder::namedObject(QStringLiteral("PropertiesWindow")), &window);
    }
    // The destructor must reset the global pointer; SetOwner tests it before it answers an edit.
    EXPECT_EQ(propertiesWindow, nullptr);
}

// The keys are registered in the order m, b, t, which differs from their sorted order b, m, t. A
// chooser that followed the keys instead of the order of registration would fail the first
// comparison of texts.
TEST_F(PropertiesWindowTest, ChooserEntriesKeepTheirPlacesAndRemovalsShowTheFirstKey)
{
    PropertiesWindow window;
    const QPixmap icon = *iconDocument();
    window.setPropertySet(icon, QStringLiteral("m-environment"), nullptr, QStringLiteral("Environment Options"),
                          category("Environment"), true);
    const QStringList environmentRows = topRows(window);
    EXPECT_TRUE(environmentRows.contains(QStringLiteral("Properties Window Options"))) << environmentRows.join('|').toStdString();

    // Registered without showing: an entry, and the grid stays as it was.
    window.setPropertySet(icon, QStringLiteral("b-building"), nullptr, QStringLiteral("Build Options"),
                          category("Building"), false);
    window.setPropertySet(icon, QStringLiteral("t-editor"), nullptr, QStringLiteral("Editor Options"),
                          category("Text Editor"), false);
    EXPECT_EQ(chooserTexts(window), (QStringList{"Environment Options", "Build Options", "Editor Options"}));
    EXPECT_EQ(window.shownKey(), QStringLiteral("m-environment"));
    EXPECT_EQ(topRows(window), environmentRows);

    // The same key with the same list is only shown; with another list its entry keeps its place.
    window.setPropertySet(icon, QStringLiteral("b-building"), nullptr, QStringLiteral("Ignored"), category("Building"),
                          true);
    EXPECT_EQ(window.shownKey(), QStringLiteral("b-building"));
    EXPECT_EQ(window.setChooser()->currentIndex(), 1);
    window.setPropertySet(icon, QStringLiteral("b-building"), nullptr, QStringLiteral("Debug Options"),
                          category("Debugging"), false);
    EXPECT_EQ(chooserTexts(window), (QStringList{"Environment Options", "Debug Options", "Editor Options"}));
    // It was on show, so the grid shows its new list.
    EXPECT_EQ(window.shownList(), category("Debugging"));
    EXPECT_EQ(window.grid()->properties(), category("Debugging"));

    // A set in the middle goes: the first key is shown and the later entry still leads to its set.
    window.removePropertySet(QStringLiteral("b-building"));
    window.removePropertySet(QStringLiteral("no-such-key"));
    EXPECT_EQ(chooserTexts(window), (QStringList{"Environment Options", "Editor Options"}));
    EXPECT_EQ(window.shownKey(), QStringLiteral("m-environment"));
    window.setChooser()->setFocus();
    // The chooser stands at entry 0 after the removal, so one Down lands on entry 1. That is the
    // editor set, which was entry 2 before the middle one went; a position remembered from then
    // would lead to the wrong set or to none.
    stepChooser(window.setChooser(), 1);
    EXPECT_EQ(window.shownKey(), QStringLiteral("t-editor"));
    EXPECT_EQ(window.grid()->properties(), category("Text Editor"));

    // The shown set goes: the first remaining key is shown; the last one leaves nothing.
    window.removePropertySet(QStringLiteral("t-editor"));
    EXPECT_EQ(window.shownKey(), QStringLiteral("m-environment"));
    window.removePropertySet(QStringLiteral("m-environment"));
    // With the last set gone, the chooser, the grid, the shown list and the description must all
    // be reset together, or the window would still point at a list it has given up.
    EXPECT_EQ(window.setChooser()->count(), 0);
    EXPECT_EQ(window.grid()->topLevelItemCount(), 0);
    EXPECT_EQ(window.shownList(), nullptr);
    EXPECT_EQ(window.descriptionLabel()->text(), QStringLiteral("<b>(No Property)</b>"));
    // Nothing registered: a key or a title that is not there changes nothing.
    window.showPropertySet(QStringLiteral("m-environment"));
    EXPECT_EQ(window.grid()->topLevelItemCount(), 0);
}

// The entries are 0 Options (z-editor), 1 Build (b-building) and 2 Options (a-environment). Down
// from 0 shows b-building. Up lands on 0, but the title is looked up in key order and finds
// a-environment first, so the current index jumps to 2.
TEST_F(PropertiesWindowTest, ATitleChosenInTheChooserShowsTheFirstKeyOfThatTitle)
{
    PropertiesWindow window;
    const QPixmap icon = *iconDocument();
    window.setPropertySet(icon, QStringLiteral("z-editor"), nullptr, QStringLiteral("Options"), category("Text Editor"),
                          true);
    window.setPropertySet(icon, QStringLiteral("b-building"), nullptr, QStringLiteral("Build"), category("Building"),
                          false);
    window.setPropertySet(icon, QStringLiteral("a-environment"), nullptr, QStringLiteral("Options"),
                          category("Environment"), false);
    window.setChooser()->setFocus();
    stepChooser(window.setChooser(), 1);
    EXPECT_EQ(window.shownKey(), QStringLiteral("b-building"));
    // The first entry's title is also the third's: the set whose key comes first is shown, at its
    // own entry; the other is reached by its key.
    stepChooser(window.setChooser(), -1);
    EXPECT_EQ(window.shownKey(), QStringLiteral("a-environment"));
    EXPECT_EQ(window.setChooser()->currentIndex(), 2);
    window.showPropertySet(QStringLiteral("z-editor"));
    EXPECT_EQ(window.shownKey(), QStringLiteral("z-editor"));
    EXPECT_EQ(window.setChooser()->currentIndex(), 0);
}

// Each list made here holds one counted value, so the counter equals the number of lists deleted.
// Six are made: the first three and the one given to the hidden set bring it to 4, then the shared
// one and the last one bring it to 6.
TEST_F(PropertiesWindowTest, ListsOfTheWindowGoWhenReplacedOrRemovedAndOwnersKeepTheirs)
{
    int deleted = 0;
    PropertyClass cls(QStringLiteral("x"), PropertyClass::String, QStringLiteral("Group"), QStringLiteral("X"),
                      QStringLiteral("About x"));
    // The true passed to the list is what hands it to the window, which then deletes it on
    // replacement or removal. The environment's lists are registered the same way, yet stay with
    // their owner.
    const auto ownedList = [&] {
        auto *list = new PropertyValueList(true);
        list->append(new CountedValue(&cls, &deleted));
        return list;
    };
    {
        PropertiesWindow window;
        window.resize(320, 300);
        window.show();
        PropertyValueList *first = ownedList();
        window.setPropertySet(QPixmap(), QStringLiteral("k"), nullptr, QStringLiteral("K"), first, true);
        window.setPropertySet(QPixmap(), QStringLiteral("k"), nullptr, QStringLiteral("K"), first, true);
        // Registering the same pointer again must not count as a replacement. Deleting the old
        // list first would destroy the one just passed in.
        EXPECT_EQ(deleted, 0);
        // A QPointer turns null when the editor is destroyed, so a lost editor shows up as a
        // failed check and not as a read through a dangling pointer.
        QPointer<QWidget> editor = window.grid()->currentPropertyRow()->editorBox();
        ASSERT_TRUE(editor);

        // Replaced while on show, even when not asked to show: the grid moves to the new list.
        PropertyValueList *second = ownedList();
        window.setPropertySet(QPixmap(), QStringLiteral("k"), nullptr, QStringLiteral("K"), second, false);
        // The first list is gone at once, so the rows must already stand for the second one's
        // values when the call returns.
        EXPECT_EQ(deleted, 1);
        ASSERT_NE(rowNamed(window, QStringLiteral("X")), nullptr);
        EXPECT_EQ(rowNamed(window, QStringLiteral("X"))->propertyValue(), second->first());

        // An update keeps the current row with its editor.
        PropertyListViewItem *row = window.grid()->currentPropertyRow();
        ASSERT_NE(row, nullptr);
        editor = row->editorBox();
        PropertyValueList *third = ownedList();
        // The second list is deleted during this call while the row stays. The row must therefore
        // be moved to the value of the same property in the third list, or it would keep a pointer
        // to a deleted value.
        window.updatePropertySet(QStringLiteral("k"), third);
        EXPECT_EQ(deleted, 2);
        EXPECT_EQ(window.grid()->currentPropertyRow(), row);
        EXPECT_EQ(row->propertyValue(), third->first());
        EXPECT_EQ(row->editorBox(), editor.data());
        EXPECT_EQ(window.shownList(), third);

        // An update of a set that is not on show leaves the grid alone.
        window.setPropertySet(QPixmap(), QStringLiteral("e"), nullptr, QStringLiteral("E"), category("Environment"),
                              true);
        window.updatePropertySet(QStringLiteral("k"), ownedList());
        // The hidden set's old list is deleted even though the grid does not change. The
        // replacement is kept under its key and is what the grid shows once k comes back.
        EXPECT_EQ(deleted, 3);
        EXPECT_EQ(window.shownKey(), QStringLiteral("e"));
        EXPECT_EQ(window.grid()->properties(), category("Environment"));
        EXPECT_EQ(rowNamed(window, QStringLiteral("X")), nullptr);
        EXPECT_NE(rowNamed(window, QStringLiteral("Show Property Details")), nullptr);

        // The owner's list survives its removal; the window's list goes.
        window.removePropertySet(QStringLiteral("e"));
        // Reads through the list after its set was removed, which works only if the window left
        // both the list and its values alone.
        EXPECT_NE(category("Environment")->first()->propertyClass(), nullptr);
        EXPECT_EQ(window.shownKey(), QStringLiteral("k"));
        window.removePropertySet(QStringLiteral("k"));
        EXPECT_EQ(deleted, 4);

        // The same list under two keys goes once, with the last of them; what is left goes with the window.
        PropertyValueList *shared = ownedList();
        window.setPropertySet(QPixmap(), QStringLiteral("a"), nullptr, QStringLiteral("A"), shared, true);
        window.setPropertySet(QPixmap(), QStringLiteral("b"), nullptr, QStringLiteral("B"), shared, true);
        // The set under b still holds the shared list, so the count must stay at 4 here.
        window.removePropertySet(QStringLiteral("a"));
        EXPECT_EQ(deleted, 4);
        window.setPropertySet(QPixmap(), QStringLiteral("c"), nullptr, QStringLiteral("C"), ownedList(), false);
    }
    // The window went with b and c still registered. The shared list and c's own list add one
    // each: 4 + 2 = 6.
    EXPECT_EQ(deleted, 6);
}

TEST_F(PropertiesWindowTest, AnOwnerMayRegisterANewListFromInsideAnEdit)
{
    int deleted = 0;
    PropertyClass cls(QStringLiteral("x"), PropertyClass::String, QStringLiteral("Group"), QStringLiteral("X"),
                      QStringLiteral("About x"));
    // The window is declared after the owner, the class and the counter, so it is destroyed first.
    // The last list goes with it and still writes to the counter.
    SetOwner owner;
    owner.key = QStringLiteral("selection");
    owner.registerAnew = true;
    // The new value takes the text of the latest edit. Before any edit the index is -1, for which
    // value() returns an empty string, so the first list starts empty.
    owner.rebuild = [&] {
        auto *list = new PropertyValueList(true);
        auto *value = new CountedValue(&cls, &deleted);
        value->setValue(owner.texts.value(owner.texts.size() - 1));
        list->append(value);
        return list;
    };
    PropertiesWindow window;
    window.resize(320, 200);
    showActive(&window);
    window.setPropertySet(QPixmap(), owner.key, &owner, owner.key, owner.rebuild(), true);
    for (const char *typed : {"a", "b"}) {
        SCOPED_TRACE(typed);
        // The row is fetched anew in each round, since the one from the round before was replaced
        // by the owner's answer. The second key goes into an editor that already holds "a", which
        // is why the second text is "ab".
        PropertyListViewItem *row = window.grid()->currentPropertyRow();
        ASSERT_NE(row, nullptr);
        ASSERT_NE(row->lineEdit(), nullptr);
        // The row that commits is gone when the owner's answer returns; its editor goes later.
        QTest::keyClicks(row->lineEdit(), QString::fromLatin1(typed));
        // Deferred deletes otherwise wait for the event loop. Running them here destroys the old
        // editor between the two keys, so anything still using it would show up in the next round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(owner.texts, (QStringList{"a", "ab"}));
    // Three lists were built, one at the start and one for each key. Two have been replaced and
    // the third is still on show.
    EXPECT_EQ(deleted, 2);
    ASSERT_NE(window.grid()->currentPropertyRow(), nullptr);
    EXPECT_EQ(window.grid()->currentPropertyRow()->lineEdit()->text(), QStringLiteral("ab"));
}

TEST_F(PropertiesWindowTest, SettingsEditedInTheGridAreStoredAndTheWindowFollowsThem)
{
    // Without a rebuild function this owner just records, so the grid keeps its list and its row
    // pointers stay usable throughout the block.
    SetOwner owner;
    {
        PropertiesWindow window;
        window.resize(360, 420);
        showActive(&window);
        window.setPropertySet(*iconPropertiesWindow(), QStringLiteral("environment"), &owner,
                              QStringLiteral("Environment Options"), category("Environment"), true);

        // The description follows the current row; a category row has none.
        PropertyListViewItem *ring = rowNamed(window, QStringLiteral("Maximum Items Held In Ring"));
        ASSERT_NE(ring, nullptr);
        window.grid()->setCurrentItem(ring);
        EXPECT_EQ(window.descriptionLabel()->text(),
                  QStringLiteral("<b>Maximum Items Held In Ring</b><p>The maximum number of items held on the "
                                 "clipboard ring before they are recycled."));
        // The cast calls the tree item's own parent(), which is the category row the property
        // stands under.
        window.grid()->setCurrentItem(static_cast<QTreeWidgetItem *>(ring)->parent());
        EXPECT_EQ(window.descriptionLabel()->text(), QStringLiteral("<b>(No Property)</b>"));

        window.grid()->setCurrentItem(ring);
        ASSERT_NE(ring->spinBox(), nullptr);
        // The change of the spin box alone writes the setting; no Return and no loss of focus is
        // needed.
        ring->spinBox()->setValue(7);
        EXPECT_EQ(setting("Environment/Clipboard Ring/Max Entries")->intValue(), 7);

        // The window's own setting edited in the grid, as on the options page: the label goes.
        PropertyListViewItem *details = rowNamed(window, QStringLiteral("Show Property Details"));
        ASSERT_NE(details, nullptr);
        window.grid()->setCurrentItem(details);
        ASSERT_NE(details->comboBox(), nullptr);
        // The Up key below relies on the box standing at Yes, with No as the entry above it.
        ASSERT_EQ(details->comboBox()->currentText(), QStringLiteral("Yes"));
        QTest::keyClick(details->comboBox(), Qt::Key_Up);
        EXPECT_EQ(setting("Environment/General/Property View Details")->value(), QStringLiteral("No"));
        // The window was not told directly: it follows the setting, so the label and the button
        // change although the edit was made in a grid row.
        EXPECT_FALSE(window.descriptionLabel()->isVisible());
        EXPECT_FALSE(window.descriptionButton()->isChecked());
        EXPECT_EQ(owner.edited, (QStringList{"Environment/Clipboard Ring/Max Entries",
                                             "Environment/General/Property View Details"}));

        // The button brings it back and writes the setting.
        QTest::mouseClick(window.descriptionButton(), Qt::LeftButton);
        EXPECT_TRUE(window.descriptionLabel()->isVisible());
        EXPECT_EQ(setting("Environment/General/Property View Details")->value(), QStringLiteral("Yes"));

        QTest::mouseClick(window.alphabeticButton(), Qt::LeftButton);
        EXPECT_FALSE(window.grid()->isGrouped());
        // In alphabetic order there is one top-level row for each property and no category row, so
        // the count equals the size of the list. The change of order also drops the current row,
        // which resets the description.
        EXPECT_EQ(window.grid()->topLevelItemCount(), window.shownList()->size());
        EXPECT_FALSE(topRows(window).contains(QStringLiteral("Properties Window Options")));
        EXPECT_EQ(window.descriptionLabel()->text(), QStringLiteral("<b>(No Property)</b>"));
        window.grid()->setCurrentItem(rowNamed(window, QStringLiteral("Properties Displayed")));
        window.grid()->scrollToItem(window.grid()->currentItem());
        saveScreen(&window, QStringLiteral("properties-window-environment-alphabetic"));

        // Leaves the details switched off and the order alphabetic, which is what the window made
        // after the restart must start with. The first window is closed before the settings are
        // made anew.
        QTest::mouseClick(window.descriptionButton(), Qt::LeftButton);
        window.removePropertySet(QStringLiteral("environment"));
    }
    restart();
    EXPECT_EQ(setting("Environment/Clipboard Ring/Max Entries")->intValue(), 7);
    PropertiesWindow window;
    EXPECT_FALSE(window.descriptionLabel()->isVisibleTo(&window));
    EXPECT_TRUE(window.alphabeticButton()->isChecked());
    // Nothing registered: the buttons and the setting change, nothing else.
    QTest::mouseClick(window.categorizedButton(), Qt::LeftButton);
    EXPECT_TRUE(window.categorizedButton()->isChecked());
    EXPECT_FALSE(window.alphabeticButton()->isChecked());
    EXPECT_EQ(setting("Environment/General/Properties Displayed")->value(), QStringLiteral("Categorically"));
    EXPECT_EQ(window.grid()->topLevelItemCount(), 0);
    // The options dialog's change of the order reaches an open window.
    window.setPropertySet(QPixmap(), QStringLiteral("building"), nullptr, QStringLiteral("Build"), category("Building"),
                          true);
    // The setting is written directly, not through a button, so the button and the grid can change
    // only by following the setting.
    setting("Environment/General/Properties Displayed")->setValue("Alphabetically");
    EXPECT_TRUE(window.alphabeticButton()->isChecked());
    EXPECT_FALSE(window.grid()->isGrouped());
}

TEST_F(PropertiesWindowTest, ProjectEditsReachTheSolutionThroughItsOwnerAndTheRowsStay)
{
    QTemporaryDir work;
    // Works on a copy because the test saves the solution later, and the sample itself must stay
    // as it is.
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"),
                                                       QStringLiteral(KESTRUN_SOURCE_DIR "/samples/Hello"), work.path()}),
              0);
    const QString solution = work.filePath(QStringLiteral("Hello/Hello.vzp"));
    ARMProjectSystem projects;
    ARMBuildSystem build{QStringList()};
    projects.openSolution(solution);
    ProjectElement *hello = projects.findProjectByName(projects.root(), QStringLiteral("Hello"));
    ASSERT_NE(hello, nullptr);
    const QString configuration = QStringLiteral("ARM7TDMI Debug");

    InheritOperations operations;
    SetOwner owner;
    owner.key = QStringLiteral("project-settings");
    // Each call asks the project system for the values as they stand now, so the list built after
    // an edit already tells whether a value is set here or inherited.
    owner.rebuild = [&] { return projects.getElementProperties(hello, configuration); };
    owner.operations = &operations;
    PropertiesWindow window;
    window.resize(420, 560);
    showActive(&window);
    window.setPropertySet(*iconDocument(), owner.key, &owner, QStringLiteral("Hello Properties"), owner.rebuild(), true,
                          &operations);
    EXPECT_EQ(window.grid()->operations(), &operations);
    EXPECT_EQ(chooserTexts(window), QStringList{"Hello Properties"});
    EXPECT_TRUE(topRows(window).contains(QStringLiteral("Compiler Options"))) << topRows(window).join('|').toStdString();

    PropertyListViewItem *level = rowNamed(window, QStringLiteral("Optimization Level"));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->propertyValue()->value(), QStringLiteral("None"));
    EXPECT_TRUE(level->propertyValue()->isInherited());
    window.grid()->setCurrentItem(level);
    window.grid()->scrollToItem(level);
    EXPECT_EQ(window.descriptionLabel()->text(),
              QStringLiteral("<b>Optimization Level</b><p>Specifies the optimization level to use."));
    ASSERT_NE(level->comboBox(), nullptr);
    // Kept for comparison only, as the list may be deleted by the edit. The new list is built
    // while the window still holds this one, so the two addresses cannot coincide.
    PropertyValueList *before = window.shownList();
    QTest::keyClick(level->comboBox(), Qt::Key_Down);

    // The owner answered with a new list: the same row now shows a value set at this level.
    EXPECT_EQ(owner.edited, QStringList{"gcc_optimization_level"});
    EXPECT_NE(window.shownList(), before);
    EXPECT_EQ(window.grid()->currentPropertyRow(), level);
    EXPECT_TRUE(window.shownList()->contains(level->propertyValue()));
    EXPECT_FALSE(level->propertyValue()->isInherited());
    EXPECT_EQ(level->comboBox()->currentText(), QStringLiteral("Level 1"));
    // Taken from the current list but used again after that list has been replaced, so it relies
    // on the class not going with the list.
    const PropertyClass *cls = level->propertyValue()->propertyClass();
    EXPECT_EQ(projects.getLocalPropertyValue(hello, cls, configuration), QStringLiteral("Level 1"));
    // The edit belongs to one configuration of the project. The first check reads what is stored
    // at that level, this one the value that results for another configuration, which still is
    // None.
    EXPECT_EQ(projects.getPropertyValue(hello, cls, QStringLiteral("Cortex-M3 Debug")), QStringLiteral("None"));
    saveScreen(&window, QStringLiteral("properties-window-project"));

    projects.saveSolution();
    QFile file(solution);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(&file));
    // Stays empty when the project, the configuration or the attribute is not in the file, so the
    // comparison after the loops also fails if nothing was written.
    QString stored;
    for (QDomElement project = document.documentElement().firstChildElement(QStringLiteral("project"));
         !project.isNull(); project = project.nextSiblingElement(QStringLiteral("project")))
        for (QDomElement c = project.firstChildElement(QStringLiteral("configuration")); !c.isNull();
             c = c.nextSiblingElement(QStringLiteral("configuration")))
            if (project.attribute(QStringLiteral("Name")) == QLatin1String("Hello")
                && c.attribute(QStringLiteral("Name")) == configuration)
                stored = c.attribute(QStringLiteral("gcc_optimization_level"));
    EXPECT_EQ(stored, QStringLiteral("Level 1"));

    // The set's operations make the grid's context menu; its entry reaches the owner like an edit.
    static QStringList offered;
    // Stands in for the user: it records the entries and returns 0, the index of the first, so no
    // menu opens to block the test.
    PropertyListView::setMenuRunner([](PropertyListView *, const QStringList &entries, const QPoint &) {
        offered = entries;
        return 0;
    });
    // The rectangle is in viewport coordinates, so the event goes to the viewport. The row was
    // scrolled into view earlier, which puts the point inside the visible area.
    const QPoint at = window.grid()->visualItemRect(level).center();
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, window.grid()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(window.grid()->viewport(), &menu);
    // The runner is shared by all property lists, so it is reset before anything else can open a
    // menu.
    PropertyListView::setMenuRunner(nullptr);
    EXPECT_EQ(offered, QStringList{"Use &Inherited Value"});
    EXPECT_EQ(owner.edited, (QStringList{"gcc_optimization_level", "gcc_optimization_level"}));
    EXPECT_EQ(window.grid()->currentPropertyRow(), level);
    // With the local value removed, the owner's new list gives the same row the inherited None
    // again, and the project has nothing stored at its own level.
    EXPECT_TRUE(level->propertyValue()->isInherited());
    EXPECT_EQ(level->propertyValue()->value(), QStringLiteral("None"));
    EXPECT_TRUE(projects.getLocalPropertyValue(hello, cls, configuration).isEmpty());

    window.removePropertySet(owner.key);
    EXPECT_EQ(window.grid()->topLevelItemCount(), 0);
}

#include "PropertiesWindowTest.moc"
