// Filling popup menus, menu bars and tool bars from definitions: every entry kind, every misuse
// with its warning, definitions that contain themselves, scripted items and window layouts.

#include "UiTestSupport.h"

#include "ide/ui/UiHost.h"
#include "ui/widgets/DropdownAction.h"
#include "ui/widgets/WidgetStrip.h"

#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>

namespace {

// Registered objects every fixture below can name.
struct Registered
{
    explicit Registered(QMainWindow *main)
    {
        open = new VeskAction(QStringLiteral("Open"), QStringLiteral("&Open..."), QKeySequence(), main, "FileOpenFile");
        save = new VeskAction(QStringLiteral("Save"), QStringLiteral("&Save%1"), QKeySequence(), main, "FileSave");
        recent = new VeskPopupMenu(main, "RecentFilesMenu");
        recent->addAction(QStringLiteral("&1 main.c"));
        GUIBuilder::registerObject(recent);
        label = new QLabel(QStringLiteral("label"), main);
        label->setObjectName(QStringLiteral("Label"));
        label->hide();   // kept hidden by its creator until a filling places it
        GUIBuilder::registerObject(label);
    }
    VeskAction *open;
    VeskAction *save;
    VeskPopupMenu *recent;
    QLabel *label;
};

enum class Target { Popup, MenuBar, ToolBar };

struct FillCase
{
    const char *title;
    Target target;
    const char *entries;   // the children of the definition "D"
    QStringList warnings;
    QStringList result;    // dump() of the filled widget
};

class FillTest : public BuilderFixture, public ::testing::WithParamInterface<FillCase>
{
};

const FillCase fillCases[] = {
    {"menu: registered menu keeps its entries and gains the element's", Target::Popup,
     "<menu name='RecentFilesMenu' caption='Recent &amp;Files'><action name='FileSave'/></menu>", {},
     {"Recent &Files", "  &1 main.c", "  &Save"}},
    {"menu: neither registered nor defined adds nothing", Target::Popup, "<menu name='Nowhere' caption='x'/>", {}, {}},
    {"menu: defined elsewhere takes the definition's caption", Target::Popup, "<menu name='Sub'/>", {},
     {"&Sub", "  &Open..."}},
    {"menu: caption attribute wins over the definition's", Target::Popup, "<menu name='Sub' caption='Other'/>", {},
     {"Other", "  &Open..."}},
    {"menu: without name and children adds nothing", Target::Popup, "<menu caption='Empty'/>", {}, {}},
    {"menu: without caption", Target::Popup, "<menu><action name='FileOpenFile'/></menu>", {"Empty menu caption"}, {}},
    {"menu: names a registered action", Target::Popup, "<menu name='FileSave' caption='x'/>",
     {"GUIBuilder::iterateAndPopulate(): FileSave used in <menu>, but isn't a menu."}, {}},
    {"menu: menu bar pads the caption", Target::MenuBar, "<menu caption='&amp;File'><action name='FileOpenFile'/></menu>",
     {}, {" &File ", "  &Open..."}},
    {"menu: on a tool bar", Target::ToolBar, "<menu caption='File'><action name='FileOpenFile'/></menu>",
     {"GUIBuilder::iterateAndPopulate(): adding a menu to a widget which isn't a popup menu nor menu bar "}, {}},
    {"action: without name gives both warnings", Target::Popup, "<action/><action name='FileSave'/>",
     {"GUIBuilder::iterateAndPopulate(): action without attribute name.",
      "GUIBuilder::iterateAndPopulate(): action  isn't an action or doesn't exist."},
     {"&Save"}},
    {"action: names a menu", Target::Popup, "<action name='RecentFilesMenu'/>",
     {"GUIBuilder::iterateAndPopulate(): action RecentFilesMenu isn't an action or doesn't exist."}, {}},
    {"action: unknown name, later entries still added", Target::ToolBar,
     "<action name='NoSuchAction'/><action name='FileOpenFile'/>",
     {"GUIBuilder::iterateAndPopulate(): action NoSuchAction isn't an action or doesn't exist."}, {"&Open..."}},
    {"tearoff: outside a menu", Target::ToolBar, "<tearoff/>",
     {"GUIBuilder::iterateAndPopulate(): tearoff cannot be added to anything other than a menu."}, {}},
    {"dropdown: no action attribute is reported before the wrong target", Target::Popup, "<dropdown/>",
     {"GUIBuilder::iterateAndPopulate(): dropdown without action name."}, {}},
    {"dropdown: no menu attribute", Target::ToolBar, "<dropdown action='FileOpenFile'/>",
     {"GUIBuilder::iterateAndPopulate(): dropdown without menu name."}, {}},
    {"dropdown: not on a tool bar", Target::Popup, "<dropdown action='FileOpenFile' menu='Sub'/>",
     {"GUIBuilder::iterateAndPopulate(): dropdown not on toolbar."}, {}},
    {"dropdown: unknown action", Target::ToolBar, "<dropdown action='Nope' menu='Sub'/>",
     {"GUIBuilder::iterateAndPopulate(): dropdown action Nope isn't an action or doesn't exist."}, {}},
    {"dropdown: menu names a widget", Target::ToolBar, "<dropdown action='FileOpenFile' menu='Label'/>",
     {"GUIBuilder::iterateAndPopulate(): dropdown menu Label isn't a menu."}, {}},
    {"dropdown: made with the element's texts", Target::ToolBar,
     "<dropdown action='FileOpenFile' menu='Sub' name='OpenDropdown' text='Open' menutext='&amp;Open'/>", {},
     {"&Open", "  &Open..."}},
    {"widget: unknown", Target::ToolBar, "<widget name='Nope'/>",
     {"GUIBuilder::iterateAndPopulate(): widget Nope isn't a widget or doesn't exist."}, {}},
    {"widget: names an action", Target::Popup, "<widget name='FileSave'/>",
     {"GUIBuilder::iterateAndPopulate(): widget FileSave isn't a widget or doesn't exist."}, {}},
    {"widget: in a tool bar", Target::ToolBar, "<widget name='Label'/>", {}, {"[Label]"}},
    {"widget: in a popup menu", Target::Popup, "<widget name='Label'/>", {}, {"[Label]"}},
    {"separator: in a menu bar", Target::MenuBar, "<separator/>",
     {"GUIBuilder::iterateAndPopulate(): bad widget for separator"}, {}},
    {"separator: in a tool bar", Target::ToolBar, "<action name='FileSave'/><separator/><action name='FileOpenFile'/>",
     {}, {"&Save", "---", "&Open..."}},
    {"item: outside a popup menu", Target::MenuBar, "<item text='x'/>",
     {"GUIBuilder::iterateAndPopulate(): <item> only valid for popup menus"}, {}},
    {"item: plain entry", Target::Popup, "<item text='Hello'/><item/>", {}, {"Hello", ""}},
    {"unknown tag, the rest is built", Target::Popup, "<bogus/><!-- note -->text<action name='FileSave'/>",
     {"GUIBuilder::iterateAndPopulate(): bad tag name <bogus>"}, {"&Save"}},
};

} // namespace

TEST_P(FillTest, EntryGivesItsWarningAndTheRestIsBuilt)
{
    const FillCase &c = GetParam();
    load(QByteArray("<ui><definemenu name='Sub' caption='&amp;Sub'><action name='FileOpenFile'/></definemenu>"
                    "<definemenu name='D'>")
         + c.entries + "</definemenu></ui>");
    StandInMainWindow main;
    Registered registered(&main);
    std::unique_ptr<QWidget> target;
    if (c.target == Target::Popup)
        target = std::make_unique<VeskPopupMenu>();
    else if (c.target == Target::MenuBar)
        target = std::make_unique<QMenuBar>();
    else
        target = std::make_unique<VeskToolBar>(&main, "Bar");
    WarningCatcher catcher;
    builder->populate(target.get(), QStringLiteral("D"));
    EXPECT_EQ(catcher.warnings, c.warnings) << c.title;
    EXPECT_EQ(dump(target.get()), c.result) << c.title;
}

INSTANTIATE_TEST_SUITE_P(Entries, FillTest, ::testing::ValuesIn(fillCases));

TEST_F(BuilderFixture, CaptionAndWorkspacesComeFromTheDefinition)
{
    load("<ui><definetoolbar name='Bar' caption='Debug' workspaces='edit, debug'><tearoff/></definetoolbar></ui>");
    StandInMainWindow main;
    VeskToolBar bar(&main, "Bar");
    WarningCatcher catcher;
    builder->populate(&bar, QStringLiteral("Bar"));
    EXPECT_EQ(bar.windowTitle(), "Debug");
    EXPECT_EQ(catcher.warnings,
              QStringList({"VeskToolBar::setWorkspaceVisibility: bad workspace name  debug",
                           "GUIBuilder::iterateAndPopulate(): tearoff cannot be added to anything other than a menu."}));
}

TEST_F(BuilderFixture, RegisteredMenuNamedTwiceHoldsBothElementsChildren)
{
    load("<ui><definemenubar name='Bar'><menu caption='A'><menu name='RecentFilesMenu' caption='R'>"
         "<action name='FileSave'/></menu></menu><menu caption='B'><menu name='RecentFilesMenu' caption='R'>"
         "<action name='FileOpenFile'/></menu></menu></definemenubar></ui>");
    StandInMainWindow main;
    Registered registered(&main);
    QMenuBar bar;
    builder->populate(&bar, QStringLiteral("Bar"));
    EXPECT_EQ(dump(&bar), QStringList({" A ", "  R", "    &1 main.c", "    &Save", "    &Open...", " B ", "  R",
                                       "    &1 main.c", "    &Save", "    &Open..."}));
}

TEST_F(BuilderFixture, DefinitionsBuiltAgainHaveTheSameEntriesAndTheOtherDefinitionsStay)
{
    load("<ui><definemenubar name='Bar'><menu caption='&amp;File \"&lt;x&gt;\"'><action name='FileSave'/>"
         "<menu name='Sub'/></menu><menu caption='B'><action name='FileOpenFile'/></menu></definemenubar>"
         "<definemenu name='Sub' caption='&amp;Sub'><action name='FileOpenFile'/></definemenu>"
         "<definetoolbar name='T2' caption='Second'><action name='FileSave'/></definetoolbar>"
         "<definetoolbar name='T1' caption='First'><action name='FileOpenFile'/><separator/></definetoolbar>"
         "<definemenubar name='Outer'><menu caption='O'><action name='FileSave'/></menu>"
         "<definemenu name='Inner' caption='I'/></definemenubar></ui>");
    StandInMainWindow main;
    Registered registered(&main);
    const QStringList expected{" &File \"<x>\" ", "  &Save", "  &Sub", "    &Open...", " B ", "  &Open..."};
    for (int i = 0; i < 3; ++i) {
        QMenuBar bar;
        builder->populate(&bar, QStringLiteral("Bar"));
        EXPECT_EQ(dump(&bar), expected) << "build " << i;
        EXPECT_EQ(dump(builder->makeMenu(QStringLiteral("Sub")).get()), QStringList{"&Open..."}) << "build " << i;
        EXPECT_EQ(builder->toolBarNames(), QStringList({"T2", "T1"})) << "build " << i;
        for (const char *name : {"T2", "T1"}) {
            VeskToolBar toolBar(&main, name);
            builder->populate(&toolBar, QString::fromLatin1(name));
            EXPECT_EQ(toolBar.windowTitle(), name[1] == '1' ? "First" : "Second") << "build " << i;
            EXPECT_EQ(toolBar.actions().size(), name[1] == '1' ? 2 : 1) << "build " << i;
        }
        // Built definitions are still found whole, in their places.
        const QDomElement definition = builder->findDefinition(builder->document(), QStringLiteral("Bar"));
        EXPECT_EQ(definition.tagName(), "definemenubar") << "build " << i;
        EXPECT_EQ(definition.elementsByTagName(QStringLiteral("action")).size(), 2) << "build " << i;
        EXPECT_EQ(builder->findDefinition(builder->document(), QStringLiteral("T1")).attribute("caption"), "First")
            << "build " << i;
        EXPECT_EQ(builder->elementNames(QStringLiteral("definetoolbar")), QStringList({"T2", "T1"})) << "build " << i;
        EXPECT_EQ(builder->elementNames(QStringLiteral("action")),
                  QStringList({"FileSave", "FileOpenFile", "FileOpenFile", "FileSave", "FileOpenFile", "FileSave"}))
            << "build " << i;
    }

    // A menu bar holding a definition stays where the lookups find the one inside.
    QMenuBar outer;
    {
        WarningCatcher catcher;
        builder->populate(&outer, QStringLiteral("Outer"));
    }
    EXPECT_EQ(builder->findDefinition(builder->document(), QStringLiteral("Inner")).attribute("caption"), "I");
    EXPECT_EQ(builder->findDefinition(builder->document(), QStringLiteral("Outer")).tagName(), "definemenubar");
}

TEST_F(BuilderFixture, StretchableOnlyForTheExactWords)
{
    load("<ui><definetoolbar name='T'><widget name='W0' stretchable='true'/><widget name='W1' stretchable='yes'/>"
         "<widget name='W2' stretchable='TRUE'/><widget name='W3' stretchable='1'/></definetoolbar></ui>");
    StandInMainWindow main;
    QList<QLabel *> labels;
    for (int i = 0; i < 4; ++i) {
        labels.append(new QLabel(QStringLiteral("w"), &main));
        labels.last()->setObjectName(QStringLiteral("W%1").arg(i));
        GUIBuilder::registerObject(labels.last());
    }
    VeskToolBar bar(&main, "T");
    builder->populate(&bar, QStringLiteral("T"));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(labels[i]->sizePolicy().horizontalPolicy() == QSizePolicy::Expanding, i < 2) << i;
}

TEST_F(BuilderFixture, DefinitionContainingItselfIsReportedAndFilledOnce)
{
    load("<ui><definemenu name='A' caption='A'><action name='FileSave'/><menu name='A'/>"
         "<menu name='B' caption='B'/></definemenu>"
         "<definemenu name='B'><action name='FileOpenFile'/><menu caption='C'><menu name='A' caption='again'/>"
         "</menu></definemenu></ui>");
    StandInMainWindow main;
    Registered registered(&main);
    VeskPopupMenu menu;
    WarningCatcher catcher;
    builder->populate(&menu, QStringLiteral("A"));
    EXPECT_EQ(catcher.warnings, QStringList({"GUIBuilder::populate(): definition A contains itself.",
                                             "GUIBuilder::populate(): definition A contains itself."}));
    EXPECT_EQ(dump(&menu), QStringList({"&Save", "B", "  &Open..."}));

    // A registered menu filled from a definition that names the menu itself, directly or inside
    // a submenu of its own.
    load("<ui><definemenu name='RecentFilesMenu'><menu name='RecentFilesMenu' caption='loop'/>"
         "<menu caption='Sub'><action name='FileSave'/><menu name='RecentFilesMenu' caption='loop'/></menu>"
         "</definemenu></ui>");
    WarningCatcher again;
    builder->populate(registered.recent, QStringLiteral("RecentFilesMenu"));
    EXPECT_EQ(again.warnings, QStringList({"GUIBuilder::iterateAndPopulate(): menu RecentFilesMenu contains itself.",
                                           "GUIBuilder::iterateAndPopulate(): menu RecentFilesMenu contains itself."}));
    EXPECT_EQ(dump(registered.recent), QStringList({"&1 main.c", "Sub", "  &Save"}));
}

namespace {

class RecordingScriptHost : public UiHost
{
public:
    void runMenuScript(const QString &source) override { scripts.append(source); }
    QStringList scripts;
};

} // namespace

TEST_F(BuilderFixture, ScriptedItemsCarryTheirOwnScriptAtEveryShowing)
{
    load("<ui><definemenu name='StatusBarMenu'><item text='One' script='one()'/><item text='Two' script='two()'/>"
         "<item text='Plain'/></definemenu></ui>");
    RecordingScriptHost hook;
    setWindowHost(&hook);
    for (int showing = 0; showing < 3; ++showing) {
        std::unique_ptr<VeskPopupMenu> menu = builder->makeMenu(QStringLiteral("StatusBarMenu"));
        ASSERT_EQ(menu->actions().size(), 3);
        menu->actions()[1]->trigger();
        menu->actions()[0]->trigger();
        menu->actions()[2]->trigger();
        EXPECT_EQ(menu->actions()[0]->data().toString(), "one()");
        EXPECT_FALSE(menu->actions()[2]->data().isValid());
    }
    setWindowHost(nullptr);
    EXPECT_EQ(hook.scripts, QStringList({"two()", "one()", "two()", "one()", "two()", "one()"}));
}

TEST_F(BuilderFixture, LayoutsMenuListsEveryLayoutAndAppliesIt)
{
    load("<ui><definelayout name='Edit' caption='&amp;Editing' whatsthis='Help'><window name='Out' location='Bottom'/>"
         "<window name='Tree' location='TopRight'/><window name='Out' location='MiddleLeft'/>"
         "<window name='Gone' location='Bottom'/><window name='Tree'/><other/></definelayout>"
         "<x><definelayout name='Float'><window name='Out' location='Floating'/></definelayout></x>"
         "<definelayout caption='Same name'/></ui>");
    StandInMainWindow main;
    QWidget *out = new QWidget(&main);
    out->setObjectName(QStringLiteral("Out"));
    QWidget *tree = new QWidget(&main);
    tree->setObjectName(QStringLiteral("Tree"));
    GUIBuilder::registerObject(out);
    GUIBuilder::registerObject(tree);

    auto *menu = qobject_cast<VeskPopupMenu *>(GUIBuilder::namedObject(QStringLiteral("WindowLayoutsMenu")));
    ASSERT_TRUE(menu);
    EXPECT_EQ(dump(menu), QStringList({"&Editing", "", "Same name"}));
    EXPECT_EQ(menu->actions()[0]->whatsThis(), "Help");

    menu->actions()[0]->trigger();
    EXPECT_EQ(main.placed, (QList<QPair<QString, int>>{{"Out", 3}, {"Tree", 4}, {"Out", 1}}));
    EXPECT_TRUE(main.sites[1]->isAncestorOf(out));
    EXPECT_TRUE(main.sites[4]->isAncestorOf(tree));

    main.placed.clear();
    WarningCatcher catcher;
    builder->layoutWindows(QStringLiteral("Float"));
    builder->layoutWindows(7);
    builder->layoutWindows(-1);
    builder->layoutWindows(QStringLiteral("NoSuchLayout"));
    EXPECT_EQ(catcher.warnings, QStringList({"layoutWindows: bad dock position Floating"}));
    EXPECT_TRUE(main.placed.isEmpty());
    EXPECT_TRUE(main.sites[1]->isAncestorOf(out));
}

TEST_F(BuilderFixture, FileWithOnlyARootGivesEmptyMenusAndTheDisabledLayoutsEntry)
{
    load("<vesk/>");
    StandInMainWindow main;
    const QList<VeskToolBar *> bars = fillMainWindow(*builder, main);
    EXPECT_TRUE(bars.isEmpty());
    EXPECT_TRUE(main.menuBar()->actions().isEmpty());
    auto *menu = qobject_cast<QMenu *>(GUIBuilder::namedObject(QStringLiteral("WindowLayoutsMenu")));
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), "(No items)");
    EXPECT_FALSE(menu->actions()[0]->isEnabled());
}

TEST_F(BuilderFixture, WidgetStripGetsAButtonPerActionAndNothingElse)
{
    load("<ui><definemenu name='Strip'><action name='FileSave'/><separator/><action name='FileOpenFile'/>"
         "<item text='x'/></definemenu></ui>");
    StandInMainWindow main;
    Registered registered(&main);
    WidgetStrip strip;
    WarningCatcher catcher;
    builder->populate(&strip, QStringLiteral("Strip"));
    EXPECT_EQ(catcher.warnings, QStringList({"GUIBuilder::iterateAndPopulate(): bad widget for separator",
                                             "GUIBuilder::iterateAndPopulate(): <item> only valid for popup menus"}));
    const QList<QToolButton *> buttons = strip.findChildren<QToolButton *>();
    ASSERT_EQ(buttons.size(), 2);
    QSignalSpy saved(registered.save, &VeskAction::activated);
    buttons[0]->click();
    EXPECT_EQ(saved.count(), 1);
}
