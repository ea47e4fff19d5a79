/*
 * These tests cover property value groups: named entries in an XML file that each set several
 * properties at once. The fixture writes a sample file, loads it through the file list and takes
 * the group called cpu, which the tests then read as an enumeration, apply to a project or query
 * entry by entry. The last test checks that loading a changed file makes a new object while
 * classes from the earlier one stay valid.
 */
#include "ProjectTestSupport.h"

#include "project/PropertyValueGroupClass.h"
#include "project/PropertyValueGroupFile.h"
#include "project/PropertyValueGroupValue.h"

#include "foundation/PropertyClass.h"

namespace {

// The sample holds the awkward cases: a property and a define tied to one configuration, an entry
// inside an ifdef whose symbol is not defined, and an element that is not a group. Hidden and
// skipped must therefore never turn up.
const QByteArray kGroups = R"(<groups>
  <group name="cpu" group="Target" short="CPU" long="The core." default="ARM7">
    <groupEntry name="ARM7">
      <property name="arch" value="v4t"/>
      <property name="opt" value="dbg" configuration="Debug"/>
      <cdefine name="CPU" value="7"/>
    </groupEntry>
    <ifdef name="NoSuchSymbol"><groupEntry name="Hidden"/></ifdef>
    <groupEntry name="M3">
      <property name="arch" value="v7m"/>
      <cdefine name="CPU" value="3" configuration="Release"/>
      <cdefine name="FPU" value="0"/>
    </groupEntry>
  </group>
  <other name="skipped"/>
</groups>
)";

class PropertyValueGroups : public ProjectTest
{
protected:
    void SetUp() override
    {
        writeFile(QStringLiteral("groups.xml"), kGroups);
        S = system.newSolution(QStringLiteral("S"), dir());
        system.setRoot(S);
        P = system.newProject(S, QStringLiteral("P"), dir(), QStringLiteral("Executable"));
        files.load(file(QStringLiteral("groups.xml")));
        cpu = files.findGroup(QStringLiteral("cpu"));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use cpu
        // without checking it.
        ASSERT_NE(cpu, nullptr);
    }
    // Reads only what is stored on the project itself, without inheritance. A missing
    // configuration node gives a null string, the same as a missing property.
    QString local(const char *name, const char *configuration)
    {
        ProjectElement *node = P->configurationElement(QString::fromLatin1(configuration));
        return node ? node->getProperty(QString::fromLatin1(name)) : QString();
    }

    PropertyValueGroupFileList files;
    PropertyValueGroupClass *cpu = nullptr;
    ProjectElement *S = nullptr;
    ProjectElement *P = nullptr;
};

TEST_F(PropertyValueGroups, GroupBecomesAnEnumerationOfItsEntries)
{
    EXPECT_EQ(cpu->name(), QStringLiteral("cpu"));
    EXPECT_EQ(cpu->group(), QStringLiteral("Target"));
    EXPECT_EQ(cpu->shortDescription(), QStringLiteral("CPU"));
    EXPECT_EQ(cpu->defaultValue(), QStringLiteral("ARM7"));
    EXPECT_EQ(cpu->type(), PropertyClass::Enumeration);
    EXPECT_EQ(cpu->enumerates(), QStringList({"ARM7", "M3"}));
    EXPECT_EQ(files.currentFile()->groups().size(), 1);
    EXPECT_EQ(files.findGroup(QStringLiteral("skipped")), nullptr);
}

TEST_F(PropertyValueGroups, ApplyingAnEntryStoresItsProperties)
{
    PropertyValueGroupValue value(cpu, P, QStringLiteral("Common"));
    // One assignment stores the choice under cpu and also the properties of the entry, here arch.
    value.setValueText(QStringLiteral("M3"));
    EXPECT_EQ(local("cpu", "Common"), QStringLiteral("M3"));
    EXPECT_EQ(local("arch", "Common"), QStringLiteral("v7m"));
    EXPECT_EQ(value.valueText(), QStringLiteral("M3"));

    // An entry that is not there stands for the default, whose Debug value lands in Debug.
    value.applyGroupEntry(QStringLiteral("Nope"), false);
    EXPECT_EQ(local("cpu", "Common"), QStringLiteral("ARM7"));
    EXPECT_EQ(local("arch", "Common"), QStringLiteral("v4t"));
    EXPECT_EQ(local("opt", "Debug"), QStringLiteral("dbg"));

    // Going back to the inherited value also clears what the entry had set, including opt, which
    // was stored in Debug although the value works on Common.
    value.useInheritedValue();
    EXPECT_TRUE(local("cpu", "Common").isNull());
    EXPECT_TRUE(local("arch", "Common").isNull());
    EXPECT_TRUE(local("opt", "Debug").isNull());
    EXPECT_TRUE(value.isInherited());
}

TEST_F(PropertyValueGroups, EntryChildReads)
{
    const XMLElement *m3 = cpu->findEntry(QStringLiteral("M3"));
    ASSERT_NE(m3, nullptr);
    // Entry names are matched with their case.
    EXPECT_EQ(cpu->findEntry(QStringLiteral("m3")), nullptr);
    EXPECT_EQ(groupEntryChildNames(m3, QStringLiteral("cdefine")), QStringList({"CPU", "FPU"}));
    // The configuration is passed in and may be changed by the call. The CPU define of M3 is tied
    // to Release, so asking with Debug returns 3 and sets it to Release; FPU names no
    // configuration, so Debug stays.
    QString configuration = QStringLiteral("Debug");
    EXPECT_EQ(groupEntryChildValue(m3, QStringLiteral("cdefine"), QStringLiteral("CPU"), configuration),
              QStringLiteral("3"));
    EXPECT_EQ(configuration, QStringLiteral("Release"));
    configuration = QStringLiteral("Debug");
    EXPECT_EQ(groupEntryChildValue(m3, QStringLiteral("cdefine"), QStringLiteral("FPU"), configuration),
              QStringLiteral("0"));
    EXPECT_EQ(configuration, QStringLiteral("Debug"));
    EXPECT_TRUE(groupEntryChildValue(m3, QStringLiteral("cdefine"), QStringLiteral("X"), configuration).isNull());
    EXPECT_TRUE(groupEntryChildNames(nullptr, QStringLiteral("cdefine")).isEmpty());
}

TEST_F(PropertyValueGroups, CacheReloadsChangedFilesAndKeepsTheOldOnes)
{
    PropertyValueGroupFile *first = files.currentFile();
    files.load(file(QStringLiteral("groups.xml")));
    // The file has not changed, so the second load returns the object already held.
    EXPECT_EQ(files.currentFile(), first);

    QFile f(file(QStringLiteral("groups.xml")));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The time is moved two minutes ahead so that the file counts as changed even where file times
    // are coarse. The content stays the same.
    f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(120), QFileDevice::FileModificationTime);
    f.close();
    files.load(file(QStringLiteral("groups.xml")));
    ASSERT_NE(files.currentFile(), nullptr);
    EXPECT_NE(files.currentFile(), first);
    EXPECT_EQ(cpu->enumerates(), QStringList({"ARM7", "M3"}));   // old class still usable
    EXPECT_NE(cpu->findEntry(QStringLiteral("ARM7")), nullptr);

    // The name None stands for no file: nothing is current and no group can be found, just as with
    // a path that does not exist.
    files.load(QStringLiteral("None"));
    EXPECT_EQ(files.currentFile(), nullptr);
    EXPECT_EQ(files.findGroup(QStringLiteral("cpu")), nullptr);
    files.load(file(QStringLiteral("missing.xml")));
    EXPECT_EQ(files.currentFile(), nullptr);
}

} // namespace
