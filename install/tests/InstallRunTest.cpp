// The installer's runs without their pages: a run ended by a quit keeps its record, which a removal
// started as the installed uninstall cleans up.
#include "install/InstallItems.h"
#include "install/InstallLists.h"
#include "install/InstallStandardApplication.h"
#include "install/engine/InstallFileItems.h"
#include "install/engine/InstallMacros.h"
#include "install/engine/InstallOverwrite.h"
#include "install/engine/InstallSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

#include "install/tests/InstallTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The ASSERT ends only this helper, not the test that called it, so after a failed open the caller
// carries on with the file missing. An existing file is truncated, and the text is flushed when
// `file` goes out of scope.
void writeFile(const QString &path, const QByteArray &text)
{
    // QFile::open creates the file but not the folders above it, so they have to be made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// The installer's own items and one component of many files.
class SmallProduct : public InstallStandardInstallerConfigurationList
{
public:
    // Source and destination are passed as macro text, not paths, so the list depends on the
    // macros the fixture defines.
    SmallProduct()
    {
        component = new InstallArchiveConfigurationItem(QStringLiteral("$(SrcDir)/samples"), QString(),
                                                        QStringLiteral("$(DestDir)/samples"), this,
                                                        QStringLiteral("Sample Files"), QString(), 0, true,
                                                        AllPlatforms, 3);
    }
    // Kept so that a test can connect to the progress signal of this one item.
    InstallArchiveConfigurationItem *component;
};

// googletest builds a new fixture object for every test, so each starts with an empty temporary
// folder holding its layout, destination and settings.
class InstallRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Macros and overwrite answers live outside the fixture object and would otherwise carry
        // over from the previous test in the same process.
        clearInstallerMacros();
        resetOverwriteAnswers();
        // Settings and user data are redirected into the temporary folder before any installer
        // object exists, so a record left by one test is not found by the next.
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
        layout = dir.filePath(QStringLiteral("layout"));
        // The path contains a space and several folders that do not exist yet, so the runs have to
        // cope with both.
        destination = dir.filePath(QStringLiteral("opt/Company/Product 1.7"));
        writeFile(layout + QStringLiteral("/bin/setup"), "setup");
        writeFile(layout + QStringLiteral("/bin/brandle"), "brandle");
        // The number is padded to two digits, giving file00.c to file19.c, so order by name equals
        // order by number. The quit test depends on this when it treats file04.c as the fifth
        // file.
        for (int i = 0; i < 20; ++i)
            writeFile(layout + QStringLiteral("/samples/file%1.c").arg(i, 2, 10, QLatin1Char('0')), "int x;\n");
        // From here $(SrcDir) stands for the layout and $(DestDir) for the destination; the items
        // and the expected paths in the tests rely on that pairing.
        initInstallerMacros(QStringLiteral("Company"), QStringLiteral("Product"), QStringLiteral("1.7"), layout,
                            destination, QStringLiteral("$(Company)/$(Product) $(Version)"),
                            QStringLiteral("$(DestDir)/bin"), QStringLiteral("$(Company)/$(Product)"),
                            layout + QStringLiteral("/bin/setup"));
    }
    void TearDown() override { clearInstallerMacros(); }

    QTemporaryDir dir;
    QString layout;
    QString destination;
};

// The two halves sit in separate blocks, so the first list and installer are destroyed before the
// remover is built. What the remover knows of the earlier run must come from the record and
// settings, not from objects in memory.
TEST_F(InstallRun, AQuitDuringTheCopyKeepsARecordThatTheRemovalCleansUp)
{
    {
        // Declared before the installer that points to it, so it is destroyed after it.
        SmallProduct list;
        InstallStandardInstallerApplication installer({layout + QStringLiteral("/bin/setup")}, &list, QString());
        // Cancel confirmed on the progress page after the fifth file.
        QObject::connect(list.component, qOverload<const QString &>(&InstallConfigurationItem::progress), &installer,
                         [&](const QString &file) {
                             // A file is reported before it is in place: quitting at the report of
                             // file04.c leaves file03.c copied and file04.c absent, which the
                             // checks after the block confirm.
                             if (file == QLatin1String("file04.c"))
                                 installer.quit();
                         });
        // A run ended by a quit returns 1 although its result stays `done`, so the status alone
        // tells it from a finished one.
        EXPECT_EQ(installer.runUnattended(), 1);
        EXPECT_EQ(installer.result(), InstallStandardInstallerApplication::done); // so no remover starts
    }
    // Fatal, because without this record the removal below would have nothing to work from.
    ASSERT_TRUE(QFileInfo::exists(destination + QStringLiteral("/bin/IConf.xml")));
    EXPECT_TRUE(QFileInfo::exists(destination + QStringLiteral("/samples/file03.c")));
    EXPECT_FALSE(QFileInfo::exists(destination + QStringLiteral("/samples/file04.c")));

    // The removal, as the installed copy starts it; the recorded settings find the installation.
    setMacro(QStringLiteral("DestDir"), QStringLiteral("/somewhere/else"));
    {
        SmallProduct list;
        // No option is given; the program name `uninstall` alone selects the removal.
        InstallStandardInstallerApplication remover({destination + QStringLiteral("/bin/uninstall")}, &list,
                                                    QString());
        EXPECT_EQ(remover.mode(), InstallApplication::remove);
        EXPECT_EQ(remover.runUnattended(), 0);
        EXPECT_EQ(remover.result(), InstallStandardInstallerApplication::removed);
        // The paths are compared with their macros unexpanded. These are the two files the removal
        // leaves in the bin folder for the remover.
        EXPECT_EQ(remover.removerPaths(),
                  QStringList({QStringLiteral("$(InstallerDir)/uninstall"), QStringLiteral("$(InstallerDir)/brandle")}));
        remover.setResult(InstallStandardInstallerApplication::done); // no hand-off out of the test
    }
    // entryInfoList sorts by name by default, so the comparison does not depend on the order in
    // the file system. A leftover setup program or IConf.xml would show up here as an extra name.
    QStringList left;
    for (const QFileInfo &info : QDir(destination + QStringLiteral("/bin")).entryInfoList(QDir::Files))
        left.append(info.fileName());
    EXPECT_EQ(left, QStringList({QStringLiteral("brandle"), QStringLiteral("uninstall")})); // the remover's part
    // The folder itself must be gone, not just its files, even though the copy stopped part of the
    // way through it.
    EXPECT_FALSE(QFileInfo::exists(destination + QStringLiteral("/samples")));
    // Opened after the remover is destroyed, so it reads what was left on disk. A settings file
    // that does not exist also yields no keys and passes.
    QSettings store(installSettingsFile(), QSettings::IniFormat);
    EXPECT_TRUE(store.allKeys().isEmpty()) << store.allKeys().join(' ').toStdString();
}

TEST_F(InstallRun, TheModeComesFromTheNameAndTheFirstOption)
{
    // The first entry of the arguments is the program path. Its file name is matched without
    // regard to case (`Uninstall` removes), while options are case-sensitive (`-REMOVE` is ignored
    // and gives typical). An option in second place overrides the name, as `uninstall -modify`
    // gives modify, and later ones do not count: `x -remove` stays typical.
    const struct
    {
        QStringList arguments;
        InstallApplication::Mode mode;
    } cases[] = {
        {{"/media/setup"}, InstallApplication::typical},
        {{"/media/setup", "-remove"}, InstallApplication::remove},
        {{"/media/setup", "-REMOVE"}, InstallApplication::typical},
        {{"/opt/p/bin/Uninstall"}, InstallApplication::remove},
        {{"/opt/p/bin/uninstall", "-modify"}, InstallApplication::modify},
        {{"/media/setup", "-repair", "-remove"}, InstallApplication::repair},
        {{"/media/setup", "x", "-remove"}, InstallApplication::typical},
    };
    for (const auto &c : cases)
        EXPECT_EQ(InstallStandardInstallerApplication::modeFromArguments(c.arguments), c.mode)
            << c.arguments.join(' ').toStdString();
}

// The file type goes into the desktop's database while the files are copied; a run that ends before its
// item takes the type back, so nothing of it stays outside the prefix.
TEST_F(InstallRun, AFileTypeIsRegisteredBesideTheCopyAndTakenBackWhenTheRunEndsBeforeIt)
{
    // qgetenv returns a null array for an unset variable and a merely empty one for a variable set
    // to nothing. The restore step relies on that difference to choose between unsetting and
    // setting.
    std::vector<std::pair<const char *, QByteArray>> saved = {{"XDG_DATA_DIRS", qgetenv("XDG_DATA_DIRS")},
                                                               {"KESTRUN_SYSTEM_ROOT", qgetenv("KESTRUN_SYSTEM_ROOT")}};
    // The fixture redirects only the per-user folders. The shared data folders and the system root
    // are moved here, before the first lookup that uses them.
    qputenv("XDG_DATA_DIRS", dir.filePath(QStringLiteral("all")).toUtf8());
    qputenv("KESTRUN_SYSTEM_ROOT", dir.filePath(QStringLiteral("sys")).toUtf8());
    // The guard restores the variables on every way out of the test. It captures `saved` by
    // reference, so it must be declared after it and thereby run before `saved` is destroyed.
    const auto restore = qScopeGuard([&] {
        for (const auto &[name, value] : saved) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    });
    // Yields an empty string when the database file cannot be opened, so the checks that the type
    // is absent also hold when no database exists.
    const auto globs = [] {
        QFile file(dataFolder(true) + QStringLiteral("/mime/globs2"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    // Both cases share one temporary folder. The whole run goes first and is removed again, so a
    // type found after the failing run can only come from that run.
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "a component before it fails" : "a whole run");
        resetOverwriteAnswers();
        SmallProduct list;
        // The layout has no `missing` folder, so this item fails. It is added to the list before
        // the file type, which makes the run end before the type's own item is reached.
        if (failing)
            new InstallArchiveConfigurationItem(QStringLiteral("$(SrcDir)/missing"), QString(),
                                                QStringLiteral("$(DestDir)/missing"), &list, QStringLiteral("Missing"),
                                                QString(), 0, true, AllPlatforms, 3);
        auto *type = new InstallFileAssociationConfigurationItem(1, QStringLiteral(".vzp"), QStringLiteral("Project File"),
                                                                 QStringLiteral("Run Project File"), &list,
                                                                 QStringLiteral(".vzp File Association"), QString(), 0,
                                                                 true, AllPlatforms);
        // The program path is quoted because $(DestDir) expands to a path ending in `Product 1.7`,
        // whose space would otherwise split the command. %1 stays in the text literally, as no
        // arg() call follows.
        type->addVerb(QStringLiteral("&Open"), QStringLiteral("\"$(DestDir)/bin/kestrun\" \"%1\""));
        // The type is there before its item starts: the update ran beside the copy.
        bool typeBeforeItem = false;
        // The signal is filtered by item, since the other components start through it too. The
        // flag is checked only in the whole run; in the failing one the type's item does not
        // start.
        QObject::connect(&list, &InstallConfigurationList::starting, [&](InstallConfigurationItem *item) {
            if (item == type)
                typeBeforeItem = QFileInfo::exists(mimePackageFile(true, QStringLiteral("Run Project File")));
        });
        InstallStandardInstallerApplication installer({layout + QStringLiteral("/bin/setup")}, &list, QString());
        // googletest allows one stderr capture at a time, so every CaptureStderr needs its
        // GetCapturedStderr before the next begins. The captured text is shown if the status is
        // wrong.
        testing::internal::CaptureStderr();
        const int status = installer.runUnattended();
        const std::string output = testing::internal::GetCapturedStderr();
        // Read before the remover in the successful case takes the package file away again.
        const bool there = QFileInfo::exists(mimePackageFile(true, QStringLiteral("Run Project File")));
        if (failing) {
            EXPECT_EQ(status, 1) << output;
            // Three views of the same rollback: the item's own state, the package file and the
            // generated database must all show no trace of the type.
            EXPECT_EQ(type->installed(), notInstalled);
            EXPECT_FALSE(there);
            EXPECT_FALSE(globs().contains(QStringLiteral("*.vzp"))) << globs().toStdString();
        } else {
            EXPECT_EQ(status, 0) << output;
            EXPECT_TRUE(typeBeforeItem);
            EXPECT_EQ(type->installed(), fullyInstalled);
            EXPECT_TRUE(there);
            // The type name comes from `Run Project File`: lower case, hyphens for spaces, and
            // `application/x-` in front. Lines in globs2 begin with a weight, so the test looks
            // for the rest of the line instead of comparing it whole.
            EXPECT_TRUE(globs().contains(QStringLiteral("application/x-run-project-file:*.vzp"))) << globs().toStdString();
            // Taken away again for the next case.
            InstallStandardInstallerApplication remover({destination + QStringLiteral("/bin/uninstall")}, &list,
                                                        QString());
            testing::internal::CaptureStderr();
            EXPECT_EQ(remover.runUnattended(), 0);
            testing::internal::GetCapturedStderr();
            remover.setResult(InstallStandardInstallerApplication::done); // no hand-off out of the test
            EXPECT_FALSE(QFileInfo::exists(mimePackageFile(true, QStringLiteral("Run Project File"))));
            EXPECT_FALSE(globs().contains(QStringLiteral("*.vzp")));
        }
    }
}

// The driver's service found in place: its own from an earlier run over the same folder goes with the
// removal; another installation's stays, replaced only on Yes.
TEST_F(InstallRun, ADriverServiceFoundInPlaceStaysOnlyWhenItIsAnotherInstallations)
{
    // The using declarations make both steps public, so the test can call them directly on one
    // item without running an installer application.
    struct Driver : InstallNTDriverConfigurationItem
    {
        using InstallNTDriverConfigurationItem::InstallNTDriverConfigurationItem;
        using InstallNTDriverConfigurationItem::installItem;
        using InstallNTDriverConfigurationItem::uninstallItem;
    };
    const QByteArray saved = qgetenv("KESTRUN_SYSTEM_ROOT");
    qputenv("KESTRUN_SYSTEM_ROOT", dir.filePath(QStringLiteral("sys")).toUtf8());
    const auto restore = qScopeGuard([&] {
        if (saved.isNull())
            qunsetenv("KESTRUN_SYSTEM_ROOT");
        else
            qputenv("KESTRUN_SYSTEM_ROOT", saved);
    });
    // The same file that $(DestDir)/bin/wendrikd expands to. It is written straight into the
    // destination because no copy run takes place here.
    const QString program = destination + QStringLiteral("/bin/wendrikd");
    const QString other = dir.filePath(QStringLiteral("other/bin/wendrikd"));
    writeFile(program, "driver");
    // The template's ExecStart names /x, yet the cases expect the path of the driver program, so
    // the installation has to substitute it.
    writeFile(dir.filePath(QStringLiteral("wendrik.service")), "[Service]\nExecStart=/x --group lp\n");
    const QString unit = serviceUnitFile(QStringLiteral("Wendrik 1.16"));
    // Ownership is decided by the program path, then by content. The same path is installed again
    // without a question; another path with equal bytes (`driver` and `driver`) is left alone
    // without one; different bytes (`older`) raise a question, where No keeps the other service
    // and Yes takes it over.
    const struct
    {
        const char *name;
        QByteArray otherProgram; // registered first: empty for this installation's own program
        int answer;
        bool asked;
        bool alreadyInstalled;
        QString runs; // the program the service runs after the installation
    } cases[] = {
        {"its own, installed again", QByteArray(), InstallButton::No, false, false, program},
        {"another installation's, identical", "driver", InstallButton::No, false, true, other},
        {"another installation's, different, kept", "older", InstallButton::No, true, true, other},
        {"another installation's, different, replaced", "older", InstallButton::Yes, true, false, program},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Cases that leave the other installation's service alone end with the unit still present,
        // so each case clears it first. When there is none, remove() just returns false.
        QFile::remove(unit);
        // The items get no parent list, so the returned unique_ptr is their owner.
        const auto driver = [&](const QString &source) {
            auto *item = new Driver(source, QStringLiteral("Wendrik 1.16"), QStringLiteral("Wiggler"), 2, 0, nullptr,
                                    QStringLiteral("Driver"), QString(), 0, true, NTPlatforms);
            item->setServiceFiles(dir.filePath(QStringLiteral("wendrik.service")), QString());
            return std::unique_ptr<Driver>(item);
        };
        if (c.otherProgram.isEmpty()) {
            // The temporary item is destroyed at the end of the statement. The second item
            // therefore learns of the first installation only from what it left on disk.
            driver(QStringLiteral("$(DestDir)/bin/wendrikd"))->installItem();
        } else {
            writeFile(other, c.otherProgram);
            driver(other)->installItem();
        }
        ASSERT_TRUE(QFileInfo::exists(unit));
        // Created after the first installation, so that the recorded questions belong to the
        // second one; the answer must be in place before installItem asks.
        RecordingHost host;
        host.answers = {c.answer};
        const auto item = driver(QStringLiteral("$(DestDir)/bin/wendrikd"));
        item->installItem();
        EXPECT_EQ(host.questions.size(), c.asked ? 1 : 0);
        EXPECT_EQ(item->alreadyInstalled(), c.alreadyInstalled);
        EXPECT_EQ(serviceBinaryPath(QStringLiteral("Wendrik 1.16")), c.runs);
        item->uninstallItem();
        // The unit survives the removal exactly when the item had found it already installed. In
        // the first and last cases the service runs this installation's program and goes with it.
        EXPECT_EQ(QFileInfo::exists(unit), c.alreadyInstalled);
    }
}

// A plain TEST is enough: nextStep is static and works from the page, mode and facts passed in,
// with no files or settings.
TEST(InstallFlow, NextGoesToTheNextPageThatHasSomethingToShow)
{
    using A = InstallStandardInstallerApplication;
    using Step = A::NextStep;
    // For steps that show a page the result field is 0, and it takes part in the comparison.
    const auto show = [](int page) { return Step{Step::show, page, 0}; };
    A::PageFacts bare; // no licence, no rows, no optional parts
    A::PageFacts rich;
    rich.licencePage = true;
    rich.licenceAccepted = true;
    rich.optionalRows = 1;
    rich.associationRows = 2;
    rich.environmentRows = 1;
    rich.optionalParts = true;
    // Differs from `rich` in the acceptance alone, so a refusal can have no other cause.
    A::PageFacts refused = rich;
    refused.licenceAccepted = false;
    // Pages with nothing to show are skipped: with `bare` facts Welcome leads straight to
    // Destination, with `rich` ones to Licence. Custom setup depends on the mode instead, so
    // custom reaches it even with `bare`, while typical goes from Configuration on to
    // AssociateFiles. A default Step{} means that Next does nothing on that page.
    const struct
    {
        int page;
        InstallApplication::Mode mode;
        A::PageFacts facts;
        Step step;
    } cases[] = {
        // Nothing optional: welcome, destination, program folder, start.
        {A::Welcome, InstallApplication::typical, bare, show(A::Destination)},
        {A::Destination, InstallApplication::typical, bare, show(A::ProgramFolder)},
        {A::ProgramFolder, InstallApplication::typical, bare, show(A::StartInstallation)},
        {A::ProgramFolder, InstallApplication::custom, bare, show(A::CustomSetup)},
        // Every page with something on it, in turn.
        {A::Welcome, InstallApplication::typical, rich, show(A::Licence)},
        {A::Licence, InstallApplication::typical, rich, show(A::OptionalComponents)},
        {A::OptionalComponents, InstallApplication::typical, rich, show(A::Destination)},
        {A::ProgramFolder, InstallApplication::typical, rich, show(A::Configuration)},
        {A::Configuration, InstallApplication::typical, rich, show(A::AssociateFiles)},
        {A::Configuration, InstallApplication::custom, rich, show(A::CustomSetup)},
        {A::CustomSetup, InstallApplication::custom, rich, show(A::AssociateFiles)},
        {A::AssociateFiles, InstallApplication::full, rich, show(A::EnvironmentVariables)},
        {A::EnvironmentVariables, InstallApplication::minimal, rich, show(A::StartInstallation)},
        {A::StartInstallation, InstallApplication::typical, rich, Step{Step::install, 0, 0}},
        {A::Completed, InstallApplication::typical, rich, Step{Step::finish, 0, A::done}},
        {A::Failed, InstallApplication::typical, rich, Step{Step::finish, 0, A::failed}},
        {A::Help, InstallApplication::typical, rich, Step{}},
        // A removal: Remove runs it; Finish after it hands over to the remover only when it succeeded.
        {A::StartRemoval, InstallApplication::remove, rich, Step{Step::uninstall, 0, 0}},
        {A::Completed, InstallApplication::remove, rich, Step{Step::finish, 0, A::removed}},
        {A::Failed, InstallApplication::remove, rich, Step{Step::finish, 0, A::failed}},
        {A::Welcome, InstallApplication::remove, rich, Step{}},
    };
    for (const auto &c : cases) {
        const Step step = A::nextStep(c.page, c.mode, c.facts);
        EXPECT_TRUE(step == c.step) << "page " << c.page << " mode " << c.mode << ": action " << step.action
                                    << " page " << step.page << " result " << step.result;
    }
    // Leaving the licence unaccepted is refused, whichever page it was left from.
    for (int page : {int(A::Welcome), int(A::Licence)}) {
        // Both branches check the page, so neither outcome can pass for the wrong one. From
        // Welcome the call must return and show the licence; from Licence it must throw. A return
        // from Licence fails in the try block, and a throw from Welcome fails in the handler.
        try {
            A::NextStep step = A::nextStep(page, InstallApplication::typical, refused);
            EXPECT_TRUE(page == A::Welcome && step == show(A::Licence)) << page;
        } catch (const InstallException &e) {
            EXPECT_EQ(page, A::Licence);
            EXPECT_EQ(e.message(), QStringLiteral("License agreement not accepted"));
        }
    }
}

// The fixture sets a destination macro, but no run has recorded an installation in its fresh
// settings folder, so the removal has to stop with an error and not fall back on that macro.
TEST_F(InstallRun, AMaintenanceRunWithoutARecordSaysTheFolderIsNotLocated)
{
    SmallProduct list;
    InstallStandardInstallerApplication remover({QStringLiteral("/x/setup"), QStringLiteral("-remove")}, &list,
                                                QString());
    testing::internal::CaptureStderr();
    EXPECT_EQ(remover.runUnattended(), 1);
    const std::string output = testing::internal::GetCapturedStderr();
    // Searches for the message within the output, so other text on stderr does not break the test.
    EXPECT_NE(output.find("Installation Error: Product folder not located"), std::string::npos) << output;
}

} // namespace
