// The registry of named objects and the lookup of definitions in the processed document.

#include "UiTestSupport.h"

#include "ui/widgets/DropdownAction.h"

using RegistryTest = BuilderFixture;

TEST_F(RegistryTest, LookupFindsTheLiveObjectEnteredLastAndComparesCase)
{
    QObject first, second;
    GUIBuilder::registerObject(&first, QStringLiteral("Name"));
    GUIBuilder::registerObject(&second, QStringLiteral("Name"));
    EXPECT_EQ(GUIBuilder::namedObject(QStringLiteral("Name")), &second);
    EXPECT_EQ(GUIBuilder::namedObject(QStringLiteral("name")), nullptr);
    EXPECT_EQ(GUIBuilder::namedObject(QStringLiteral("Other")), nullptr);

    QObject unnamed;
    GUIBuilder::registerObject(&unnamed);
    EXPECT_EQ(GUIBuilder::namedObject(QStringLiteral("unnamed")), &unnamed);
}

TEST_F(RegistryTest, DestroyedObjectsAreNeverHandedOut)
{
    QObject keeper;
    GUIBuilder::registerObject(&keeper, QStringLiteral("Menu"));
    auto *gone = new QObject;
    GUIBuilder::registerObject(gone, QStringLiteral("Menu"));
    delete gone;
    EXPECT_EQ(GUIBuilder::namedObject(QStringLiteral("Menu")), &keeper);
    auto *alone = new QObject;
    GUIBuilder::registerObject(alone, QStringLiteral("Alone"));
    delete alone;
    EXPECT_EQ(GUIBuilder::namedObject(QStringLiteral("Alone")), nullptr);
}

TEST_F(RegistryTest, ActionsEnterThemselvesThroughTheHost)
{
    StandInMainWindow main;
    VeskAction action(QStringLiteral("Build"), QStringLiteral("&Build%1"), QKeySequence(), &main, "BuildBuildProject");
    DropdownAction dropdown(&main, nullptr, "NewDropdown");
    EXPECT_EQ(GUIBuilder::namedObject(QStringLiteral("BuildBuildProject")), &action);
    EXPECT_EQ(GUIBuilder::namedObject(QStringLiteral("NewDropdown")), &dropdown);
}

TEST_F(RegistryTest, DefinitionsAreFoundAnywhereFirstInDocumentOrder)
{
    load("<ui><group><definelayout name='L'><definemenu name='Inner' caption='inner'/></definelayout></group>"
         "<definemenu name='Twice' caption='first'/><definetoolbar name='Twice' caption='second'/>"
         "<Definemenu name='Case' caption='not a definition'/><defineanything name='Any' caption='any'/></ui>");
    const QDomDocument doc = builder->document();
    EXPECT_EQ(builder->findDefinition(doc, QStringLiteral("Inner")).attribute("caption"), "inner");
    EXPECT_EQ(builder->findDefinition(doc, QStringLiteral("Twice")).attribute("caption"), "first");
    EXPECT_EQ(builder->findDefinition(doc, QStringLiteral("Any")).attribute("caption"), "any");
    EXPECT_EQ(builder->findDefinition(doc, QStringLiteral("L")).tagName(), "definelayout");
    EXPECT_TRUE(builder->findDefinition(doc, QStringLiteral("Case")).isNull());
    EXPECT_TRUE(builder->findDefinition(doc, QStringLiteral("Missing")).isNull());
}

TEST_F(RegistryTest, ToolBarNamesKeepDocumentOrderWithoutEmptyNames)
{
    load("<ui><definetoolbar name='B'/><x><definetoolbar name='A'/></x><definetoolbar/>"
         "<definetoolbar name=''/><definetoolbar name='B'/></ui>");
    EXPECT_EQ(builder->toolBarNames(), QStringList({"B", "A", "B"}));
}

TEST_F(RegistryTest, DefinitionsDependOnThePreprocessorSymbols)
{
    load("<ui><if platform='ARM'><definemenu name='M' caption='arm'/></if>"
         "<ifnot platform='ARM'><definemenu name='M' caption='other'/></ifnot></ui>");
    EXPECT_EQ(builder->findDefinition(builder->document(), QStringLiteral("M")).attribute("caption"), "arm");
}
