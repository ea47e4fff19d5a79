// The installer's engine: macros, the item tree and its walks, the installed-state file.
#include "install/engine/InstallConfigurationItem.h"
#include "install/engine/InstallCore.h"
#include "install/engine/InstallFileItems.h"
#include "install/engine/InstallMacros.h"
#include "install/tests/InstallTestSupport.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An item whose install and removal steps fail when told to, and which counts its calls.
class StepItem : public InstallConfigurationItem
{
public:
    StepItem(InstallConfigurationItem *parent, const QString &name, int level = 0, int mask = AllPlatforms)
        : InstallConfigurationItem(parent, name, QString(), level, true, mask)
    {
    }
    bool failInstall = false;
    bool failRemove = false;
    QStringList *log = nullptr;

protected:
    void installItem() override
    {
        if (log)
            log->append(QStringLiteral("install ") + name());
        if (failInstall)
            throw InstallException(QStringLiteral("Cannot copy file a to b"));
    }
    void uninstallItem() override
    {
        if (log)
            log->append(QStringLiteral("remove ") + name());
        if (failRemove)
            throw InstallException(QStringLiteral("Cannot remove"));
    }
};

class InstallerMacros : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clearInstallerMacros();
        initInstallerMacros(QStringLiteral("Tellwyn Associates Limited"), QStringLiteral("Ferrovane for ARM"),
                            QStringLiteral("1.7"), QStringLiteral("$(SrcInstallerDir)"),
                            QStringLiteral("/opt/$(Company)/$(Product) $(Version)"),
                            QStringLiteral("$(Company)/$(Product) $(Version)"), QStringLiteral("$(DestDir)/bin"),
                            QStringLiteral("$(Company)/$(Product)"), QStringLiteral("/media/cd/bin/setup"));
    }
    void TearDown() override { clearInstallerMacros(); }
};

TEST_F(InstallerMacros, ExpandReferencesToAnyDepthAndLeaveUnknownNamesAlone)
{
    const struct
    {
        const char *text;
        const char *expected;
    } cases[] = {
        {"$(InstallerDir)/IConf.xml", "/opt/Tellwyn Associates Limited/Ferrovane for ARM 1.7/bin/IConf.xml"},
        {"$(SrcDir)/bin", "/media/cd/bin/bin"},
        {"no references", "no references"},
        {"$(Undefined) and $(product)", "$(Undefined) and $(product)"},
        {"$(Product", "$(Product"},
        {"$(Company)$(Version)", "Tellwyn Associates Limited1.7"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(expandMacros(QString::fromUtf8(c.text)).toStdString(), c.expected) << c.text;
}

TEST_F(InstallerMacros, ALaterValueChangesEveryLaterExpansion)
{
    setMacro(QStringLiteral("DestDir"), QStringLiteral("/home/u/ferro"));
    EXPECT_EQ(expandMacros(QStringLiteral("$(InstallerDir)")), QStringLiteral("/home/u/ferro/bin"));
}

TEST_F(InstallerMacros, ATypedFolderKeepsItsReferencesAsText)
{
    setLiteralMacro(QStringLiteral("DestDir"), QStringLiteral("/home/u/$(Product) $(DestDir)"));
    bool cycle = true;
    EXPECT_EQ(expandMacros(QStringLiteral("$(InstallerDir)/x"), &cycle),
              QStringLiteral("/home/u/$(Product) $(DestDir)/bin/x"));
    EXPECT_FALSE(cycle);
}

TEST_F(InstallerMacros, ACycleStopsAndIsReported)
{
    setMacro(QStringLiteral("DestDir"), QStringLiteral("$(InstallerDir)/x"));
    bool cycle = false;
    const QString text = expandMacros(QStringLiteral("$(DestDir)"), &cycle);
    EXPECT_TRUE(cycle);
    EXPECT_TRUE(text.contains(QLatin1String("/bin/x/bin/x"))) << text.toStdString();
    setMacro(QStringLiteral("Company"), QStringLiteral("A $(Company) B"));
    expandMacros(QStringLiteral("$(Company)"), &cycle);
    EXPECT_TRUE(cycle);
}

TEST_F(InstallerMacros, TheInstallerFolderIsTheProgramsFolder)
{
    EXPECT_EQ(expandMacros(QStringLiteral("$(SrcInstallerDir)")), QStringLiteral("/media/cd/bin"));
    EXPECT_FALSE(expandMacros(QStringLiteral("$(TmpDir)")).isEmpty());
}

class ItemTree : public InstallerMacros
{
protected:
    InstallApplication application;
    RecordingHost host;
};

TEST_F(ItemTree, WillInstallFollowsModeLevelSelectionAndPlatform)
{
    InstallConfigurationList list;
    StepItem *levels[4];
    for (int level = 0; level < 4; ++level)
        levels[level] = new StepItem(&list, QStringLiteral("level %1").arg(level), level);
    auto *otherSystem = new StepItem(&list, QStringLiteral("95 only"), 0, 1);
    auto *belowOther = new StepItem(otherSystem, QStringLiteral("below"));
    const struct
    {
        InstallApplication::Mode mode;
        bool expected[4];
    } cases[] = {
        {InstallApplication::minimal, {true, false, false, false}},
        {InstallApplication::typical, {true, true, false, false}},
        {InstallApplication::full, {true, true, true, false}},
        {InstallApplication::custom, {true, true, false, false}},
        {InstallApplication::remove, {false, false, false, false}},
    };
    for (const auto &c : cases) {
        application.setMode(c.mode);
        for (int level = 0; level < 4; ++level)
            EXPECT_EQ(levels[level]->willInstall(), c.expected[level]) << int(c.mode) << " level " << level;
        EXPECT_FALSE(otherSystem->willInstall());
        EXPECT_FALSE(belowOther->willInstall());
    }
    levels[3]->setInstall(true);
    application.setMode(InstallApplication::full);
    EXPECT_TRUE(levels[3]->willInstall());
    EXPECT_FALSE(otherSystem->isShown());
}

TEST_F(ItemTree, SelectingAnItemSelectsItsRequiredChildrenAndAModeChangeIsAnnounced)
{
    application.setMode(InstallApplication::custom);
    InstallConfigurationList list;
    QObject::connect(&application, &InstallApplication::modeChanged, &list, &InstallConfigurationItem::checkWillInstall);
    auto *parent = new StepItem(&list, QStringLiteral("parent"), 3);
    auto *required = new StepItem(parent, QStringLiteral("required"), 0);
    auto *full = new StepItem(parent, QStringLiteral("full"), 2);
    auto *optional = new StepItem(parent, QStringLiteral("optional"), 3);
    required->setInstall(false);
    parent->setInstall(true, false);
    EXPECT_TRUE(required->isSelected());
    EXPECT_FALSE(full->isSelected());
    EXPECT_FALSE(optional->isSelected());
    parent->setInstall(false, true);
    EXPECT_FALSE(required->isSelected());

    list.checkWillInstall();
    QSignalSpy below(required, &InstallConfigurationItem::willInstallChanged);
    application.setMode(InstallApplication::full); // the list itself still installs: nothing below is asked
    EXPECT_EQ(below.count(), 0);
}

TEST_F(ItemTree, AFailedComponentAsksAndNoGoesOnWhileYesEndsTheRun)
{
    InstallConfigurationList list;
    QStringList log;
    auto *first = new StepItem(&list, QStringLiteral("first"));
    auto *second = new StepItem(&list, QStringLiteral("second"));
    first->log = second->log = &log;
    first->failInstall = true;
    QSignalSpy finished(&list, &InstallConfigurationList::finished);

    host.answers = {InstallButton::No};
    EXPECT_TRUE(list.install());
    EXPECT_EQ(log, QStringList({QStringLiteral("install first"), QStringLiteral("install second")}));
    ASSERT_EQ(host.questions.size(), 1);
    EXPECT_EQ(host.questions[0].title, QStringLiteral("first Installation Failed"));
    EXPECT_EQ(host.questions[0].text,
              QStringLiteral("<p>The installation of the first component has failed.</p><p>Cannot copy file a to b."
                             "</p><p>Do you want to terminate the installation? Click Yes to terminate installation "
                             "or No to continue.</p>"));
    EXPECT_EQ(host.questions[0].defaultButton, InstallButton::Yes);
    EXPECT_EQ(first->installed(), notInstalled);
    EXPECT_EQ(second->installed(), fullyInstalled);
    EXPECT_EQ(finished.count(), 3); // the list, then both items

    // Installed items are passed over; the failing one asks again and Yes ends the walk at once.
    log.clear();
    finished.clear();
    host.answers = {InstallButton::Yes};
    EXPECT_THROW(list.install(), InstallUserCancelException);
    EXPECT_EQ(log, QStringList{QStringLiteral("install first")});
    EXPECT_EQ(finished.count(), 0);
}

TEST_F(ItemTree, RemovalGoesDeepestAndLastFirstAndRepairAsksNothing)
{
    InstallConfigurationList list;
    QStringList log;
    auto *a = new StepItem(&list, QStringLiteral("a"));
    auto *a1 = new StepItem(a, QStringLiteral("a1"));
    auto *b = new StepItem(&list, QStringLiteral("b"));
    for (StepItem *item : {a, a1, b}) {
        item->log = &log;
        item->setInstalled(fullyInstalled);
    }
    application.setMode(InstallApplication::remove);
    EXPECT_TRUE(list.uninstall());
    EXPECT_EQ(log, QStringList({QStringLiteral("remove b"), QStringLiteral("remove a1"), QStringLiteral("remove a")}));

    log.clear();
    a->setInstalled(fullyInstalled);
    a->failRemove = true;
    application.setMode(InstallApplication::repair);
    EXPECT_TRUE(list.uninstall());
    EXPECT_TRUE(host.questions.isEmpty());
    EXPECT_EQ(a->installed(), fullyInstalled);
}

TEST_F(ItemTree, AQuitDuringAWalkEndsItAtTheNextStep)
{
    InstallConfigurationList list;
    QStringList log;
    auto *first = new StepItem(&list, QStringLiteral("first"));
    auto *second = new StepItem(&list, QStringLiteral("second"));
    first->log = second->log = &log;
    // The progress page's Cancel, confirmed while the first item was on: only a flag crosses the loop.
    QObject::connect(&list, &InstallConfigurationList::finished, &application, [&](InstallConfigurationItem *item) {
        if (item == first)
            application.quit();
    });
    EXPECT_THROW(list.install(), InstallShutdownException);
    EXPECT_EQ(log, QStringList{QStringLiteral("install first")});
    EXPECT_EQ(first->installed(), fullyInstalled);
}

class StateFile : public ItemTree
{
protected:
    // Two archives below a group, as the product's list has them.
    struct Tree
    {
        InstallConfigurationList list;
        InstallConfigurationItem *group;
        InstallArchiveConfigurationItem *archive;
        InstallArchiveConfigurationItem *optional;
        Tree()
        {
            group = new InstallConfigurationItem(&list, QStringLiteral("group"), QString(), 0, true, AllPlatforms);
            archive = new InstallArchiveConfigurationItem(QStringLiteral("$(SrcDir)/a"), QString(),
                                                          QStringLiteral("$(DestDir)/a"), group,
                                                          QStringLiteral("A"), QString(), 0, true, AllPlatforms, 3);
            optional = new InstallArchiveConfigurationItem(QStringLiteral("$(SrcDir)/b"), QString(),
                                                           QStringLiteral("$(DestDir)/b"), group,
                                                           QStringLiteral("B"), QString(), 3, true, AllPlatforms, 3);
        }
    };
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("IConf.xml")); }
};

TEST_F(StateFile, RoundTripsStatesSelectionAndNonAsciiFileNames)
{
    const QStringList names{QStringLiteral("bin/setup"), QStringLiteral("doc/Ünïcode ñame.txt"),
                            QStringLiteral("doc/日本語.html"), QStringLiteral("with blank/x y")};
    {
        Tree tree;
        tree.archive->setFiles(names);
        tree.archive->setInstalled(fullyInstalled);
        tree.optional->setInstalled(partiallyInstalled);
        ASSERT_TRUE(tree.list.saveState(path()));
    }
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("<!DOCTYPE Install>\n<configuration>")) << bytes.left(80).data();
    EXPECT_TRUE(bytes.contains(QStringLiteral("日本語").toUtf8()));
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path()});
    ASSERT_TRUE(xmllint.waitForFinished());
    EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().data();

    Tree fresh;
    ASSERT_TRUE(fresh.list.loadState(path()));
    EXPECT_EQ(fresh.archive->files(), names);
    EXPECT_EQ(fresh.archive->installed(), fullyInstalled);
    EXPECT_EQ(fresh.optional->installed(), partiallyInstalled);
    EXPECT_TRUE(fresh.archive->isSelected());
    EXPECT_FALSE(fresh.optional->isSelected());
}

TEST_F(StateFile, ADamagedOrForeignFileLeavesTheBuiltValues)
{
    const struct
    {
        const char *name;
        QByteArray content;
        bool loads;
        bool firstRestored;
    } cases[] = {
        {"not XML", "<configuration><InstallConfigurationList", false, false},
        {"another document type", "<!DOCTYPE Other><configuration><InstallConfigurationList installed=\"2\"/></configuration>",
         false, false},
        {"another item class", "<!DOCTYPE Install><configuration><InstallShortcutConfigurationItem installed=\"2\"/>"
                               "</configuration>",
         false, false},
        {"the last element missing",
         "<!DOCTYPE Install><configuration><InstallConfigurationList><InstallConfigurationItem "
         "installed=\"2\"><InstallArchiveConfigurationItem installed=\"2\" files=\"x\"/></InstallConfigurationItem>"
         "</InstallConfigurationList></configuration>",
         false, true},
        {"an element more",
         "<!DOCTYPE Install><configuration><InstallConfigurationList><InstallConfigurationItem><"
         "InstallArchiveConfigurationItem installed=\"2\"/><InstallArchiveConfigurationItem/><InstallFoo/>"
         "</InstallConfigurationItem></InstallConfigurationList></configuration>",
         true, true},
        {"a state out of range",
         "<!DOCTYPE Install><configuration><InstallConfigurationList installed=\"7\"/></configuration>", false, false},
        {"an older file with a UTF-8 declaration",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE Install><configuration><InstallConfigurationList>"
         "<InstallConfigurationItem><InstallArchiveConfigurationItem installed=\"2\"/><InstallArchiveConfigurationItem/>"
         "</InstallConfigurationItem></InstallConfigurationList></configuration>",
         true, true},
        {"Latin-1 without declaration",
         "<!DOCTYPE Install><configuration><InstallConfigurationList><InstallConfigurationItem><"
         "InstallArchiveConfigurationItem installed=\"2\" files=\"\xe9t\xe9\"/><InstallArchiveConfigurationItem/>"
         "</InstallConfigurationItem></InstallConfigurationList></configuration>",
         true, true},
    };
    for (const auto &c : cases) {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        Tree tree;
        EXPECT_EQ(tree.list.loadState(path()), c.loads) << c.name;
        EXPECT_EQ(tree.archive->installed(), c.firstRestored ? fullyInstalled : notInstalled) << c.name;
        EXPECT_EQ(tree.list.installed(), notInstalled) << c.name;
    }
    Tree tree;
    EXPECT_FALSE(tree.list.loadState(dir.filePath(QStringLiteral("missing.xml"))));
    // The Latin-1 name came back as it was written.
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(cases[7].content);
    file.close();
    ASSERT_TRUE(tree.list.loadState(path()));
    EXPECT_EQ(tree.archive->files(), QStringList{QStringLiteral("été")});
}

TEST_F(StateFile, AFailedWriteKeepsTheOldFile)
{
    Tree tree;
    tree.archive->setFiles({QStringLiteral("kept")});
    ASSERT_TRUE(tree.list.saveState(path()));
    const QString folder = dir.filePath(QStringLiteral("nowhere/IConf.xml"));
    EXPECT_FALSE(tree.list.saveState(folder));
    Tree fresh;
    ASSERT_TRUE(fresh.list.loadState(path()));
    EXPECT_EQ(fresh.archive->files(), QStringList{QStringLiteral("kept")});
}

} // namespace
