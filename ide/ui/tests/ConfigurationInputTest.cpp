// Damaged and hostile configuration files: the load fails with start-up's message or the rest is
// built with warnings, and nothing crashes or hangs.

#include "UiTestSupport.h"

using ConfigurationInputTest = BuilderFixture;

TEST_F(ConfigurationInputTest, MissingOrMalformedFileFailsTheLoad)
{
    const ConfigurationFile notXml("<vesk><definemenu name='A'></vesk>");
    // The length is given because the data starts with a zero byte, which would otherwise end the
    // string at once: 3 bytes plus the 7 of the tag make 10.
    const ConfigurationFile binary(QByteArray("\x00\x01\xff<vesk/>", 10));
    const ConfigurationFile empty("");
    // The last path is the folder itself, which exists but cannot be read as a file.
    for (const QString &path : {notXml.path(), binary.path(), empty.path(), notXml.folder() + "/missing.xml",
                                notXml.folder()}) {
        GUIBuilder gui;
        EXPECT_FALSE(gui.load(path)) << qPrintable(path);
        // A failed load must not leave a layouts menu in the registry either.
        EXPECT_EQ(GUIBuilder::namedObject(QStringLiteral("WindowLayoutsMenu")), nullptr);
    }
    EXPECT_STREQ(cantFindConfigurationMessage, "Can't find 'vesk.xml' user interface configuration file.");
}

TEST_F(ConfigurationInputTest, TenMegabyteFileLoadsAndFillsFromItsEnd)
{
    QByteArray text("<vesk>");
    // The size ends the loop, and the counter only keeps the names distinct. No action called
    // Nothing is registered here, so filling any of this padding by mistake would show up as a
    // warning below.
    for (int i = 0; text.size() < 10 * 1024 * 1024; ++i)
        text += "<definemenu name='Pad" + QByteArray::number(i) + "' caption='pad'><action name='Nothing'/></definemenu>\n";
    // The one definition that matters comes last, so finding it means getting past all the
    // padding.
    text += "<definemenubar name='MainMenuBar'><menu caption='&amp;File'><action name='FileSave'/></menu>"
            "</definemenubar></vesk>";
    load(text);
    StandInMainWindow main;
    VeskAction save(QStringLiteral("Save"), QStringLiteral("&Save%1"), QKeySequence(), &main, "FileSave");
    WarningCatcher catcher;
    fillMainWindow(*builder, main);
    EXPECT_TRUE(catcher.warnings.isEmpty());
    EXPECT_EQ(dump(main.menuBar()), QStringList({" &File ", "  &Save"}));
}

TEST_F(ConfigurationInputTest, UnknownNamesAreWarnedAndLeftOut)
{
    load("<vesk><definemenubar name='MainMenuBar'><menu caption='&amp;File'><action name='NoSuchAction'/>"
         "<action name='FileSave'/><widget name='NoSuchWidget'/><menu name='NoSuchMenu' caption='x'/></menu>"
         "</definemenubar><definetoolbar name='T' caption='T'><dropdown action='FileSave' menu='NoSuchMenu'/>"
         "</definetoolbar><definelayout name='L'><window name='NoSuchWindow' location='Bottom'/></definelayout></vesk>");
    StandInMainWindow main;
    VeskAction save(QStringLiteral("Save"), QStringLiteral("&Save%1"), QKeySequence(), &main, "FileSave");
    WarningCatcher catcher;
    const QList<VeskToolBar *> bars = fillMainWindow(*builder, main);
    builder->layoutWindows(0);
    // The comparison is exact: only the unknown action and widget warn. The unknown menu, the
    // drop-down's missing menu and the layout's missing window are passed over silently.
    EXPECT_EQ(catcher.warnings,
              QStringList({"GUIBuilder::iterateAndPopulate(): action NoSuchAction isn't an action or doesn't exist.",
                           "GUIBuilder::iterateAndPopulate(): widget NoSuchWidget isn't a widget or doesn't exist."}));
    EXPECT_EQ(dump(main.menuBar()), QStringList({" &File ", "  &Save"}));
    ASSERT_EQ(bars.size(), 1);
    EXPECT_EQ(dump(bars[0]), QStringList({""}));   // the drop-down with its empty menu
    EXPECT_TRUE(main.placed.isEmpty());
}

namespace {

// Each level puts its action before the next menu, so a nested menu is always the last entry of
// its parent. Depth 2 gives m0 holding FileSave and m1, and m1 holding FileSave alone. The walk in
// the menu limit test relies on this order.
QByteArray nestedMenus(int depth)
{
    QByteArray nested;
    for (int i = 0; i < depth; ++i)
        nested += "<menu caption='m" + QByteArray::number(i) + "'><action name='FileSave'/>";
    for (int i = 0; i < depth; ++i)
        nested += "</menu>";
    return "<vesk><definemenubar name='MainMenuBar'>" + nested + "</definemenubar></vesk>";
}

} // namespace

TEST_F(ConfigurationInputTest, TenThousandLevelsDeepIsRefusedWithAWarning)
{
    // With the root and the menu bar definition around them, the elements nest 10002 deep, far
    // over MaxDocumentDepth (256).
    const ConfigurationFile deep(nestedMenus(10000));
    WarningCatcher catcher;
    GUIBuilder gui;
    EXPECT_FALSE(gui.load(deep.path()));
    ASSERT_EQ(catcher.warnings.size(), 1);
    EXPECT_TRUE(catcher.warnings[0].endsWith("is nested too deeply"));

    // Markup inside comments, character data and attribute values is no nesting.
    const QByteArray opens = QByteArray("<x>").repeated(300);
    // 300 unclosed tags exceed the limit of 256, so counting them in the comment, the character
    // data or the processing instruction would refuse the file. The bare > in the caption must not
    // end its tag early.
    const ConfigurationFile quoted("<vesk><!-- " + opens + " --><definemenu name='M' caption='a>b' text=\"" + "&lt;"
                                   + "\"><![CDATA[" + opens + "]]></definemenu><?pi " + opens + "?></vesk>");
    GUIBuilder other;
    EXPECT_TRUE(other.load(quoted.path()));
    EXPECT_EQ(other.findDefinition(other.document(), QStringLiteral("M")).attribute("caption"), "a>b");
}

TEST_F(ConfigurationInputTest, MenusNestedDeeperThanTheLimitAreLeftOut)
{
    // 200 menus plus two enclosing elements make 202 levels, under the document limit of 256, so
    // the file loads and only the menu limit of 32 applies.
    load(nestedMenus(200));
    StandInMainWindow main;
    VeskAction save(QStringLiteral("Save"), QStringLiteral("&Save%1"), QKeySequence(), &main, "FileSave");
    WarningCatcher catcher;
    builder->populate(main.menuBar(), QStringLiteral("MainMenuBar"));
    // One warning is enough for 168 missing levels: the first menu over the limit is dropped with
    // everything inside it.
    EXPECT_EQ(catcher.warnings, QStringList({"GUIBuilder::iterateAndPopulate(): menus nested too deeply."}));
    int depth = 0;
    // Follows the last entry of each menu downwards. The innermost menu built ends with FileSave,
    // which has no submenu, so the walk stops there with a count of 32.
    for (QWidget *w = main.menuBar(); w && !w->actions().isEmpty() && w->actions().last()->menu();
         w = w->actions().last()->menu())
        ++depth;
    EXPECT_EQ(depth, GUIBuilder::MaxMenuDepth);
}

TEST_F(ConfigurationInputTest, FileIncludingItselfIsReportedAndReadOnce)
{
    // Set up before the load, because the cycle is reported while the file is being processed.
    WarningCatcher catcher;
    load("<vesk><include filename='vesk.xml'/><definetoolbar name='T' caption='T'/></vesk>");
    EXPECT_EQ(builder->toolBarNames(), QStringList({"T"}));
    ASSERT_EQ(catcher.warnings.size(), 1);
    EXPECT_TRUE(catcher.warnings[0].startsWith("XmlPP::processConditionals(): include cycle through"));
}
