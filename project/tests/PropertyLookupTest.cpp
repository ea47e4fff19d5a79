/*
 * These tests pin down how a property value is found in a tree of solution, project, folder and
 * files, each of which can hold values per configuration. The fixture builds one small tree with
 * values placed so that each lookup rule gives a different answer, and the tests read it through
 * the system, through ProjectPropertyValue and through the builder. A lookup visits the element
 * first and then its parents, trying on each node the requested configuration, the ones it
 * inherits and Common. Later tests change the tree by edits, removals and new inheritance and
 * check that the next lookup follows.
 */
#include "ProjectTestSupport.h"

#include "project/Builder.h"
#include "project/ProjectPropertyValue.h"

#include "foundation/PropertyClass.h"

#include <QThread>

#include <memory>

namespace {

// A solution tree with values at every level:
//   S:  Common opt=s-common list=s; Base opt=s-base; Debug inherits Base; Release; "Alpha Beta"
//       inherits Alpha;Beta
//   P:  Common opt=p-common list=p; Debug list=pd; Beta opt=p-beta
//   F (folder of P): Debug opt=f-debug list=fd
//   X (file of F): Base opt=x-base
//   Y (file of F): no configurations
class PropertyLookup : public ProjectTest
{
protected:
    void SetUp() override
    {
        S = system.newSolution(QStringLiteral("S"), dir());
        system.setRoot(S);
        // The configurations must exist on the solution before inheritance between them is set.
        // Common is not in the list, though values are stored under it below.
        for (const char *name : {"Debug", "Release", "Base", "Alpha", "Beta", "Alpha Beta"})
            system.newConfiguration(S, QString::fromLatin1(name), false);
        system.setInheritedConfigurations(S, QStringLiteral("Debug"), {QStringLiteral("Base")});
        system.setInheritedConfigurations(S, QStringLiteral("Alpha Beta"),
                                          {QStringLiteral("Alpha"), QStringLiteral("Beta")});
        P = system.newProject(S, QStringLiteral("P"), dir(), QStringLiteral("Executable"));
        F = system.newFolder(P, QStringLiteral("F"), QString(), false);
        X = system.addFile(F, file(QStringLiteral("x.c")), false);
        Y = system.addFile(F, file(QStringLiteral("y.c")), false);

        set(S, "Common", "opt", "s-common");
        set(S, "Common", "list", "s");
        set(S, "Base", "opt", "s-base");
        set(P, "Common", "opt", "p-common");
        set(P, "Common", "list", "p");
        set(P, "Debug", "list", "pd");
        set(P, "Beta", "opt", "p-beta");
        set(F, "Debug", "opt", "f-debug");
        set(F, "Debug", "list", "fd");
        set(X, "Base", "opt", "x-base");
    }

    // The arguments run configuration, name, value, while setPropertyValue takes the name before
    // the configuration. A configuration node that the element lacks is made on the way, as the
    // edit test relies on.
    void set(ProjectElement *e, const char *cfg, const char *name, const char *value)
    {
        system.setPropertyValue(e, QString::fromLatin1(name), QString::fromLatin1(cfg),
                                QString::fromLatin1(value));
    }
    QString value(ProjectElement *e, const PropertyClass &cls, const char *cfg)
    {
        return system.getPropertyValue(e, &cls, QString::fromLatin1(cfg));
    }

    // The last argument is the default, chosen to differ from every stored value so that a
    // fall-through to it is easy to see.
    PropertyClass opt{QStringLiteral("opt"), PropertyClass::String, QStringLiteral("G"),
                      QStringLiteral("Opt"), QStringLiteral("help"), QStringLiteral("dflt")};
    PropertyClass list{QStringLiteral("list"), PropertyClass::StringList, QStringLiteral("G"),
                       QStringLiteral("List"), QStringLiteral("help"), QStringLiteral("ldflt")};
    ProjectElement *S = nullptr, *P = nullptr, *F = nullptr, *X = nullptr, *Y = nullptr;
};

TEST_F(PropertyLookup, EffectiveValuesOverNodesAndConfigurations)
{
    // For X in Debug the lookup tries X's Debug, then Base, and stops at x-base, so the node's
    // inherited configuration also wins over the folder's own Debug value f-debug. For the list of
    // Y in Debug it collects fd from F, pd and then p from P, and s from S, giving fd;pd;p;s. An
    // unknown configuration such as Nowhere still finds the Common values.
    struct Case
    {
        ProjectElement *node;
        const PropertyClass *cls;
        const char *configuration;
        const char *expected;
    } cases[] = {
        // the file's inherited configuration beats the project's Common
        {X, &opt, "Debug", "x-base"},
        // a node without configurations is skipped
        {Y, &opt, "Debug", "f-debug"},
        {Y, &opt, "Release", "p-common"},
        {Y, &opt, "Common", "p-common"},
        {Y, &opt, "Nowhere", "p-common"},
        {S, &opt, "Release", "s-common"},
        {S, &opt, "Debug", "s-base"},
        // inheritance is one level: Base is not inherited by Release
        {X, &opt, "Release", "p-common"},
        {P, &opt, "Alpha Beta", "p-beta"},
        // list values join every level in lookup order
        {Y, &list, "Debug", "fd;pd;p;s"},
        {Y, &list, "Common", "p;s"},
        {X, &list, "Release", "p;s"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(value(c.node, *c.cls, c.configuration), QString::fromLatin1(c.expected))
            << c.node->displayName().toStdString() << " " << c.configuration;

    // An element with no parent and no values leaves only the default of the property class, for
    // lists as well as for single values.
    ProjectElement lone(QStringLiteral("project"));
    EXPECT_EQ(value(&lone, opt, "Debug"), QStringLiteral("dflt"));
    EXPECT_EQ(value(&lone, list, "Debug"), QStringLiteral("ldflt"));
}

TEST_F(PropertyLookup, TraceNamesWhereValuesCameFrom)
{
    QList<PropertyInheritanceItem> trace;
    system.getPropertyValue(X, &opt, QStringLiteral("Debug"), &trace);
    // A plain string stops at the first match, so the trace has one item. It names Base, where the
    // value is stored, and not Debug, which was asked for.
    ASSERT_EQ(trace.size(), 1);
    EXPECT_EQ(trace[0].value, QStringLiteral("x-base"));
    EXPECT_EQ(trace[0].configuration, QStringLiteral("Base"));
    EXPECT_EQ(trace[0].element, X);

    // Emptied so that the size below counts the second lookup alone.
    trace.clear();
    ProjectElement lone(QStringLiteral("project"));
    system.getPropertyValue(&lone, &opt, QStringLiteral("Debug"), &trace);
    ASSERT_EQ(trace.size(), 1);
    EXPECT_EQ(trace[0].value, QStringLiteral("dflt"));
    // A null element marks a value that came from the class default and not from a node.
    EXPECT_EQ(trace[0].element, nullptr);
}

TEST_F(PropertyLookup, LocalValueAndDefiningConfiguration)
{
    EXPECT_EQ(system.getLocalPropertyValue(P, &opt, QStringLiteral("Debug")), QString());
    // QString treats null and empty as equal, so the comparison above cannot tell them apart. Null
    // means that P has no value in Debug itself; Common is not consulted for a local value.
    EXPECT_TRUE(system.getLocalPropertyValue(P, &opt, QStringLiteral("Debug")).isNull());
    EXPECT_EQ(system.getLocalPropertyValue(P, &opt, QStringLiteral("Common")),
              QStringLiteral("p-common"));
    EXPECT_EQ(system.findDefiningConfiguration(X, &opt, QStringLiteral("Debug")),
              QStringLiteral("Base"));
    EXPECT_EQ(system.findDefiningConfiguration(P, &opt, QStringLiteral("Debug")),
              QStringLiteral("Common"));
    // The search goes through inherited configurations and Common but stays on the element. Y has
    // no configurations, so the result is null even though its effective value is f-debug.
    EXPECT_TRUE(system.findDefiningConfiguration(Y, &opt, QStringLiteral("Debug")).isNull());
}

TEST_F(PropertyLookup, ConfigurationNamesByFlags)
{
    // On a solution the value lands on the configuration node itself, which hides it.
    system.setPropertyValue(S, QStringLiteral("hidden"), QStringLiteral("Base"), QString());
    // The names come back sorted, not in the order they were made, and belong to the solution even
    // when asked through a file. With 4 the hidden Base and Common are left out, 5 adds Common,
    // and 2 gives the hidden one alone.
    EXPECT_EQ(system.getConfigurationNames(X, 4),
              QStringList({"Alpha", "Alpha Beta", "Beta", "Debug", "Release"}));
    EXPECT_EQ(system.getConfigurationNames(X, 5),
              QStringList({"Alpha", "Alpha Beta", "Beta", "Common", "Debug", "Release"}));
    EXPECT_EQ(system.getConfigurationNames(X, 2), QStringList({"Base"}));

    ProjectElement empty(QStringLiteral("solution"));
    // Without any configurations the answer is Common, even though 4 leaves it out above.
    EXPECT_EQ(system.getConfigurationNames(&empty, 4), QStringList({"Common"}));
}

TEST_F(PropertyLookup, BatchBuildMatchesNamesIgnoringCase)
{
    set(S, "Common", "batch_build_configurations", "release;DEBUG;Nowhere");
    // The result keeps the order of the stored text but uses the spelling of the real
    // configurations; Nowhere matches none and is dropped.
    EXPECT_EQ(system.getBatchBuildConfigurations(S, QStringLiteral("Common")),
              QStringList({"Release", "Debug"}));
    system.setBatchBuildConfigurations(S, QStringLiteral("Common"), {QStringLiteral("Common")});
    EXPECT_EQ(system.getBatchBuildConfigurations(S, QStringLiteral("Common")),
              QStringList({"Common"}));
}

TEST_F(PropertyLookup, NodeMadeForAValueDuringAnEditBelongsToTheEdit)
{
    // P must not have this node yet, or the test would not cover a node created by the edit
    // itself.
    ASSERT_EQ(P->configurationElement(QStringLiteral("Release")), nullptr);
    // Building the fixture counts as a modification, so the flags are cleared to let the checks
    // below see the edit alone.
    S->clearModified(true, true);

    system.beginEdit();
    set(P, "Release", "opt", "edited");
    EXPECT_EQ(value(P, opt, "Release"), QStringLiteral("edited"));
    system.cancelEdit();
    // Cancelling removes the node as well as its value. An empty node left behind would still show
    // up as a change to the project.
    EXPECT_EQ(P->configurationElement(QStringLiteral("Release")), nullptr);
    EXPECT_EQ(value(P, opt, "Release"), QStringLiteral("p-common"));
    EXPECT_FALSE(S->isModified(true));

    system.beginEdit();
    set(P, "Release", "opt", "edited");
    system.commitEdit();
    ASSERT_NE(P->configurationElement(QStringLiteral("Release")), nullptr);
    EXPECT_EQ(value(P, opt, "Release"), QStringLiteral("edited"));
    EXPECT_TRUE(S->isModified(true));

    // Values of nodes that existed before the edit follow the edit as well.
    system.beginEdit();
    set(P, "Common", "opt", "changed");
    system.cancelEdit();
    EXPECT_EQ(value(P, opt, "Common"), QStringLiteral("p-common"));
}

TEST_F(PropertyLookup, ProjectPropertyValueShowsOwnLevelOfListsOnly)
{
    ProjectPropertyValue ownList(&list, QStringLiteral("Debug"), F);
    // The effective value would be fd;pd;p;s; the property value shows only what the folder itself
    // adds.
    EXPECT_EQ(ownList.valueText(), QStringLiteral("fd"));
    ProjectPropertyValue inherited(&opt, QStringLiteral("Debug"), Y);
    EXPECT_EQ(inherited.valueText(), QStringLiteral("f-debug"));
    EXPECT_TRUE(inherited.isInherited());
    // Writing stores the value on Y in Debug, so it stops being inherited while the folder's
    // f-debug stays as it was.
    inherited.setValueText(QStringLiteral("own"));
    EXPECT_FALSE(inherited.isInherited());
    EXPECT_EQ(value(Y, opt, "Debug"), QStringLiteral("own"));

    // This property can be edited only in Common, so the same class is read-only when shown for
    // Debug.
    PropertyClass *commonOnly = system.nodeProperty(ProjectSystem::ProjectType);
    EXPECT_TRUE(ProjectPropertyValue(commonOnly, QStringLiteral("Debug"), P).isReadOnly());
    EXPECT_FALSE(ProjectPropertyValue(commonOnly, QStringLiteral("Common"), P).isReadOnly());
}

TEST_F(PropertyLookup, ProjectDirectoryRelativeToSolution)
{
    // The expected paths are built from the absolute form of the folder. With a solution in
    // /tmp/s, an empty value gives /tmp/s, ../lib gives /tmp/lib, and an absolute path is kept as
    // it is.
    const QString solutionDir = QFileInfo(dir()).absoluteFilePath();
    struct Case
    {
        QString stored;
        QString expected;
    } cases[] = {
        {QString(), solutionDir},
        {QStringLiteral("../lib"), QFileInfo(solutionDir).absolutePath() + QStringLiteral("/lib")},
        {QStringLiteral("/opt/abs"), QStringLiteral("/opt/abs")},
    };
    for (const Case &c : cases) {
        set(P, "Common", "project_directory", c.stored.toLatin1().constData());
        EXPECT_EQ(ProjectSystem::getProjectDirectory(P), c.expected) << c.stored.toStdString();
    }
}

// Keeps the info messages and ignores every other call, so a test can check exactly what was
// reported.
class RecordingBuilder : public Builder
{
public:
    void beginElement(ProjectElement *, const QString &, bool) override {}
    void endElement(ProjectElement *) override {}
    void clear() override {}
    void setWorkingDirectory(const QString &) override {}
    void setCommandLine(const QStringList &) override {}
    void setEnvironment(const QStringList &) override {}
    void setOutputFiles(const QStringList &) override {}
    void setIntermediateFiles(const QStringList &) override {}
    void execute() override {}
    void error(const QString &) override {}
    void info(const QString &text) override { infos.append(text); }
    QStringList infos;
};

TEST_F(PropertyLookup, ChangedPropertiesAreReportedToTheBuilder)
{
    // The fixture has just stored its values, which is later than the reference time used below.
    // Without clearing the change times the first check would already report a change.
    S->clearModified(true, true);
    S->clearChangeTimes();
    for (ProjectElement *e : {P, F, X, Y})
        for (ProjectElement *c : e->children())
            c->clearChangeTimes();

    // Ten seconds back leaves a clear gap, so a change made now is later than this whatever the
    // clock's resolution.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-10);
    RecordingBuilder builder;
    EXPECT_TRUE(system.isPropertyUnchanged(Y, &opt, QStringLiteral("Debug"), before, &builder, false));

    set(F, "Debug", "opt", "new");
    EXPECT_FALSE(system.isPropertyUnchanged(Y, &opt, QStringLiteral("Debug"), before, &builder, false));
    // The change was made on the folder but counts for Y, whose value comes from there. The
    // message uses the short description Opt, not the name opt.
    EXPECT_EQ(builder.infos, QStringList({"Opt property has changed."}));
    // The last argument silences the report: the answer is the same, but no second message is
    // added.
    EXPECT_FALSE(system.isPropertyUnchanged(Y, &opt, QStringLiteral("Debug"), before, &builder, true));
    EXPECT_EQ(builder.infos.size(), 1);
    // Measured against a time in the future, the same change is old and the property counts as
    // unchanged.
    EXPECT_TRUE(system.isUnchangedSince(Y, &opt, QStringLiteral("Debug"),
                                        QDateTime::currentDateTimeUtc().addSecs(10)));
}

} // namespace

// Values are kept between lookups; every kind of change to the model must show in the next one.
TEST_F(PropertyLookup, KeptValuesFollowEveryChangeOfTheModel)
{
    // This first lookup matters: it gives the system a value to keep, which the change on the next
    // line must then replace.
    EXPECT_EQ(value(Y, opt, "Release"), QStringLiteral("p-common"));
    set(P, "Common", "opt", "p-changed");
    EXPECT_EQ(value(Y, opt, "Release"), QStringLiteral("p-changed"));

    // A configuration given to the file itself now comes first.
    set(Y, "Release", "opt", "y-release");
    EXPECT_EQ(value(Y, opt, "Release"), QStringLiteral("y-release"));
    // The property is removed on the node directly, not through the system, so kept values must
    // notice changes made that way too.
    Y->configurationElement(QStringLiteral("Release"))->removeProperty(QStringLiteral("opt"));
    EXPECT_EQ(value(Y, opt, "Release"), QStringLiteral("p-changed"));

    // Inheritance changes are model changes too.
    EXPECT_EQ(value(Y, opt, "Alpha Beta"), QStringLiteral("p-beta"));
    // With Beta gone from the inherited list, p-beta is out of reach and the lookup falls back to
    // Common on P.
    system.setInheritedConfigurations(S, QStringLiteral("Alpha Beta"), {QStringLiteral("Alpha")});
    EXPECT_EQ(value(Y, opt, "Alpha Beta"), QStringLiteral("p-changed"));

    // Pending edits are seen while editing and dropped on cancel.
    P->beginEdit();
    // The edit is opened on the element and not on the system, and the new value reaches the file
    // Y below it before any commit.
    P->configurationElement(QStringLiteral("Common"))->setProperty(QStringLiteral("opt"), QStringLiteral("edited"));
    EXPECT_EQ(value(Y, opt, "Release"), QStringLiteral("edited"));
    P->cancelEdit();
    EXPECT_EQ(value(Y, opt, "Release"), QStringLiteral("p-changed"));

    // A default that changes is read as it is now.
    P->configurationElement(QStringLiteral("Common"))->removeProperty(QStringLiteral("opt"));
    // Both Common values have to go before the default can show. The s-base value on S does not
    // count, since Release does not inherit Base.
    S->configurationElement(QStringLiteral("Common"))->removeProperty(QStringLiteral("opt"));
    EXPECT_EQ(value(Y, opt, "Release"), QStringLiteral("dflt"));
    opt.setDefaultValue(QStringLiteral("new default"));
    EXPECT_EQ(value(Y, opt, "Release"), QStringLiteral("new default"));

    // An element made where a removed one was is looked up afresh.
    F->removeChild(Y);
    // Once removed from its parent the element is the test's to delete. The new file may land at
    // the same address, so a value kept by pointer alone could be mistaken for its own.
    delete Y;
    Y = system.addFile(F, file(QStringLiteral("y2.c")), false);
    EXPECT_EQ(value(Y, opt, "Debug"), QStringLiteral("f-debug"));
}
