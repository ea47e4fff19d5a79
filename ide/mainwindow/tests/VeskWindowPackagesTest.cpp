// Target-support packages: the version and variant checks, hostile and damaged packages, packages
// made by kettory and by an independent writer installed and removed by the main window, the
// include entries of the master files, and the generated package pages.

#include "PackageTestSupport.h"
#include "ide/mainwindow/VeskWindowPrivate.h"
#include "VeskWindowSolutionSupport.h"

#include "foundation/PackageArchive.h"
#include "ide/app/HelpDisplay.h"
#include "ide/mainwindow/PackageInstaller.h"
#include "ide/mainwindow/PackagePages.h"
#include "ide/mainwindow/VeskWindowPackages.h"
#include "ide/windows/tools/HelpView.h"
#include "ui/widgets/VeskStatusBar.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

QString writer() { return QStringLiteral(KESTRUN_MAINWINDOW_TEST_DATA "/write_package.py"); }
QString kettory() { return QStringLiteral(KESTRUN_STAGE_DIR "/bin/kettory"); }

// Every file below the folder with its bytes.
QMap<QString, QByteArray> treeOf(const QString &folder)
{
    // The map is ordered by relative path, so two trees can be compared with == whatever order the
    // iterator visits them in. Folders themselves are not entered, so an empty folder makes no
    // difference to the result.
    QMap<QString, QByteArray> files;
    // Hidden and system entries count as well. Linked folders are not followed, so whatever
    // arrives through a link has to be looked for at its target.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), fileBytesOf(path));
    }
    return files;
}

// A package of the given members (name, text, read-only, time) by the independent writer.
QString pythonPackage(const QString &file, const QList<std::tuple<QString, QString, int, qint64>> &members,
                      bool compressed = true)
{
    // Each member becomes a small JSON array, and the whole list travels as a single process
    // argument. No shell is involved, so the texts need no quoting.
    QJsonArray list;
    for (const auto &[name, text, readOnly, time] : members)
        list.append(QJsonArray{name, text, readOnly, time});
    QStringList args{writer(), file, QStringLiteral("--members"),
                     QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact))};
    if (!compressed)
        args << QStringLiteral("--plain");
    int status = -1;
    toolOutput(python(), args, &status);
    // The file name doubles as the success flag: it is empty when the writer ends with an error.
    return status == 0 ? file : QString();
}

// Returns -1 when xmllint fails, for instance on a file that is absent or not well formed. A list
// that cannot be read therefore differs from one that holds no matching element, which gives 0.
int xpathCount(const QString &file, const QString &expression)
{
    int status = -1;
    const QByteArray out = toolOutput(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), expression, file}, &status);
    return status == 0 ? out.trimmed().toInt() : -1;
}

// The modification time in whole seconds since 1970. When stat prints nothing the conversion gives
// 0.
qint64 statTime(const QString &file)
{
    return toolOutput(QStringLiteral("stat"), {QStringLiteral("-c"), QStringLiteral("%Y"), file}).trimmed().toLongLong();
}

bool sameBytes(const QString &a, const QString &b)
{
    int status = -1;
    toolOutput(QStringLiteral("cmp"), {a, b}, &status);
    // The tool cmp ends with 0 for equal files, 1 for different ones and a higher code when a file
    // cannot be read, so an unreadable file counts as different.
    return status == 0;
}

// Answers the installer's questions from a plan and records them.
struct RecordedQuestions : PackageInstallerQuestions
{
    // Questions in the order they were put, either as the message text or as the path of the file
    // in question.
    QStringList asked;
    // Each entry pairs true for adding or false for removing with "list file:entry", for example
    // "samples.xml:samples/Board/samples.xml".
    QList<QPair<bool, QString>> registered;
    // By default a newer file on disk is kept. Tests set this and goOn before they call the
    // installer.
    Overwrite overwrite = No;
    bool goOn = true;
    bool continueIncompatible(const QString &text) override
    {
        asked << text;
        return goOn;
    }
    Overwrite overwriteNewer(const QString &target) override
    {
        asked << target;
        return overwrite;
    }
    bool continueAfterWriteFailure(const QString &target) override
    {
        asked << target;
        return goOn;
    }
    // Records the request and reports success without touching a list file, so tests of the
    // installer alone can check what would be registered.
    bool registerIndex(bool add, const PackageMasterFile &master, const QString &entry) override
    {
        registered << qMakePair(add, QString::fromLatin1(master.fileName) + QLatin1Char(':') + entry);
        return true;
    }
};

} // namespace

TEST(PackageVersions, VariantAndVersionRangesAgainstTheIDE)
{
    struct Case
    {
        const char *attribute;
        bool variantMismatch;
        bool versionMismatch;
    };
    // The expectations are for variant 8, version 1.7.19. Parts left out of a bound match
    // everything: "1.7" and "-1.7" both take in 1.7.19, while "1.7.18" and "1.7.20-" do not. A
    // variant that is not a number raises no mismatch, but a version that is not a number does, as
    // "x:1.7" and "8:a.b" show.
    const Case cases[] = {
        {"8:1.7", false, false},        {"8:1.7.19", false, false},       {"8:1.7.18", false, true},
        {"8:1", false, false},          {"8:2", false, true},             {"8:1.6-1.8", false, false},
        {"8:1.7.20-", false, true},     {"8:-1.6", false, true},          {"8:1.7.19-1.7.19", false, false},
        {"8:1.8-", false, true},        {"8:-1.7", false, false},         {"8:1.7-2-9", false, false},
        {"9:1.7", true, false},         {"x:1.7", false, false},          {":1.7", false, false},
        {"9", true, false},             {"", false, false},               {"8:a.b", false, true},
    };
    for (const Case &c : cases) {
        // Variant and version are passed in as arguments, so the table stays valid whatever
        // version the build itself has.
        const PackageVersionCheck check = checkKestrunVersions(QString::fromLatin1(c.attribute), 8, 1, 7, 19);
        // The two flags are compared separately because they are independent: "9:1.7" fails on the
        // variant alone and "8:2" on the version alone.
        EXPECT_EQ(check.variantMismatch, c.variantMismatch) << c.attribute;
        EXPECT_EQ(check.versionMismatch, c.versionMismatch) << c.attribute;
    }
}

TEST(PackageInstallerTest, HostileNamesAndDamagedArchivesAreRefusedBeforeAnyWrite)
{
    ScopedInstallation inst;
    QTemporaryDir outside;
    QDir().mkpath(inst.file(QStringLiteral("targets/B")));
    // A link inside the installation that leads out of it.
    QFile::link(outside.path(), inst.file(QStringLiteral("targets/link")));
    // Taken after the folder and the link are set up, so any later difference comes from the
    // installer.
    const QMap<QString, QByteArray> before = treeOf(inst.path());
    // The packages sit beside the outside folder and not in it, because that folder must still be
    // empty at the end. Its unique temporary name is reused to keep this path unique too.
    const QString packages = outside.path() + QStringLiteral("/../pkgs-") + QFileInfo(outside.path()).fileName();
    QDir().mkpath(packages);
    struct Case
    {
        const char *name;
        const char *member;
        const char *reason;
    };
    // From targets/B, two steps up reach the installation folder and the third leaves it.
    // Backslashes count as separators, so targets\..\.. leaves it as well. The link case contains
    // no "..", so it shows only once links are resolved. The last two names lie inside the
    // installation but belong to its own lists, and a leading "./" does not hide that.
    const Case cases[] = {
        {"absolute", "/tmp/kestrun-evil", "absolute path"},
        {"parent", "../kestrun-evil", "leaves the destination folder"},
        {"parent inside", "targets/B/../../../kestrun-evil", "leaves the destination folder"},
        {"backslashes", "targets\\..\\..\\kestrun-evil", "leaves the destination folder"},
        {"link out", "targets/link/evil.txt", "leaves the destination folder"},
        {"master file", "targets/project_templates.xml", "would replace a list of the installation"},
        {"installed list", "./packages/installed_packages.xml", "would replace a list of the installation"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every name is tried in a compressed and in a plain package, so the refusal must not
        // depend on how the package is stored.
        for (bool compressed : {true, false}) {
            const QString file = pythonPackage(packages + QStringLiteral("/p.vzq"),
                                               {{"targets/B/ok.txt", "fine", 0, 1000000000},
                                                {QString::fromUtf8(c.member), "evil", 0, 1000000000}},
                                               compressed);
            RecordedQuestions q;
            PackageInstaller installer(inst.path(), q);
            EXPECT_EQ(installer.install(file), PackageInstaller::Failed);
            EXPECT_TRUE(installer.error().contains(QLatin1String(c.reason))) << installer.error().toStdString();
            EXPECT_TRUE(q.registered.isEmpty());
            // Removal must turn down the same names, since it would otherwise delete files by
            // them.
            EXPECT_EQ(installer.remove(file), PackageInstaller::Failed);
        }
    }
    // Cut short, damaged or no package at all.
    const QString good = pythonPackage(packages + QStringLiteral("/good.vzq"),
                                       {{"targets/B/ok.txt", "fine", 0, 1000000000},
                                        {"targets/B/big.bin", QString(5000, QLatin1Char('z')), 0, 1000000000}},
                                       false);
    const QByteArray bytes = fileBytesOf(good);
    const QString bad = packages + QStringLiteral("/bad.vzq");
    const QList<QPair<const char *, QByteArray>> damaged = {
        {"cut in a member", bytes.left(bytes.size() - 100)},
        {"cut in the table", bytes.left(1500)},
        {"no package", QByteArray("just some text")},
        {"empty", QByteArray()},
    };
    for (const auto &[name, data] : damaged) {
        SCOPED_TRACE(name);
        // The same file is overwritten for each case, and each case gets a new installer, so no
        // error text can carry over from the case before.
        writeFileBytes(bad, data);
        RecordedQuestions q;
        PackageInstaller installer(inst.path(), q);
        EXPECT_EQ(installer.install(bad), PackageInstaller::Failed);
        EXPECT_FALSE(installer.error().isEmpty());
    }
    const QString packed = pythonPackage(packages + QStringLiteral("/packed.vzq"),
                                         {{"targets/B/ok.txt", QString(3000, QLatin1Char('q')), 0, 1000000000}});
    QByteArray zipped = fileBytesOf(packed);
    // One byte is changed near the start, in the middle or six bytes before the end, and each
    // change alone must be enough to fail the installation.
    for (qsizetype at : {qsizetype(20), zipped.size() / 2, zipped.size() - 6}) {
        QByteArray broken = zipped;
        // Exclusive-or with a value other than zero alters the byte whatever it held, so each of
        // these copies really differs from the good package.
        broken[at] = char(broken[at] ^ 0x5a);
        writeFileBytes(bad, broken);
        RecordedQuestions q;
        PackageInstaller installer(inst.path(), q);
        EXPECT_EQ(installer.install(bad), PackageInstaller::Failed) << at;
    }
    // Losing its last ten bytes leaves a compressed package incomplete, and this must be reported
    // as an unpacking error.
    writeFileBytes(bad, zipped.left(zipped.size() - 10));
    RecordedQuestions q;
    PackageInstaller installer(inst.path(), q);
    EXPECT_EQ(installer.install(bad), PackageInstaller::Failed);
    EXPECT_TRUE(installer.error().contains(QStringLiteral("cannot be unpacked")));
    // Nothing written inside or outside.
    EXPECT_EQ(treeOf(inst.path()), before);
    // The tree of the installation does not follow targets/link, so the folder the link leads to
    // is checked on its own.
    EXPECT_TRUE(treeOf(outside.path()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/kestrun-evil")));
    // This folder lies outside both temporary folders, so nothing else would delete it.
    QDir(packages).removeRecursively();
}

TEST(PackageInstallerTest, AFolderThatCannotBeWrittenIsReportedBeforeAnyWrite)
{
    ScopedInstallation inst;
    QTemporaryDir work;
    // A plain file where the package needs a folder.
    inst.write("targets/Board", "not a folder");
    // The first member could be written and the second could not. That samples/first.txt is absent
    // afterwards shows that the folders were checked for the whole package before the first write.
    const QString file = pythonPackage(work.path() + QStringLiteral("/p.vzq"),
                                       {{"samples/first.txt", "first", 0, 1000000000},
                                        {"targets/Board/board.xml", "<x/>", 0, 1000000000}});
    RecordedQuestions q;
    PackageInstaller installer(inst.path(), q);
    EXPECT_EQ(installer.install(file), PackageInstaller::Failed);
    EXPECT_TRUE(installer.error().startsWith(QStringLiteral("Cannot install into "))) << installer.error().toStdString();
    EXPECT_FALSE(QFileInfo::exists(inst.file(QStringLiteral("samples/first.txt"))));
}

TEST(PackageInstallerTest, TimesDecideWhatIsWrittenAndRemovalKeepsChangedFiles)
{
    ScopedInstallation inst;
    QTemporaryDir work;
    // The package's files all carry this time; the files already on disk are placed at it, 100
    // seconds after it and 100 seconds before it.
    const qint64 t = 1500000000;
    const QString file = pythonPackage(work.path() + QStringLiteral("/p.vzq"),
                                       {{"samples/Board/same.txt", "package", 0, t},
                                        {"samples/Board/newer.txt", "package", 0, t},
                                        {"samples/Board/older.txt", "package", 1, t},
                                        {"samples/Board/samples.xml", "<x/>", 0, t}});
    QDir().mkpath(inst.file(QStringLiteral("samples/Board")));
    const auto put = [&](const char *name, const QByteArray &text, qint64 time) {
        const QString path = inst.file(QStringLiteral("samples/Board/") + QLatin1String(name));
        // The assertion leaves just this lambda. The false argument makes the file writable, and
        // the time is set explicitly because the test depends on it.
        ASSERT_TRUE(writeFileWithTime(path, text.size(), text.constData(), false, time));
    };
    put("same.txt", "mine", t);
    put("newer.txt", "mine", t + 100);
    put("older.txt", "mine", t - 100);
    RecordedQuestions q;
    q.overwrite = PackageInstallerQuestions::No;
    PackageInstaller installer(inst.path(), q);
    // A file of the same age is left alone without a question, a newer one is asked about and kept
    // because the answer is No, and an older one is replaced without a question. The file
    // samples.xml was not there before, so it is written and its index entry registered.
    ASSERT_EQ(installer.install(file), PackageInstaller::Done) << installer.error().toStdString();
    EXPECT_EQ(fileBytesOf(inst.file(QStringLiteral("samples/Board/same.txt"))), QByteArray("mine"));
    EXPECT_EQ(fileBytesOf(inst.file(QStringLiteral("samples/Board/newer.txt"))), QByteArray("mine"));
    EXPECT_EQ(fileBytesOf(inst.file(QStringLiteral("samples/Board/older.txt"))), QByteArray("package"));
    EXPECT_EQ(q.asked, QStringList{inst.file(QStringLiteral("samples/Board/newer.txt"))});
    EXPECT_EQ(q.registered, (QList<QPair<bool, QString>>{{true, "samples.xml:samples/Board/samples.xml"}}));
    // Cancel in the question ends it.
    q.overwrite = PackageInstallerQuestions::Cancel;
    // The newer file still carries t + 100, so the same question comes up again. Cancel ends the
    // run with a result of its own, distinct from Failed.
    EXPECT_EQ(installer.install(file), PackageInstaller::Cancelled);
    // Removal: only what is still as installed goes.
    q.registered.clear();
    // The file same.txt has the package's time but holds "mine" instead of "package", so a
    // matching time alone does not make a file count as installed. It is kept along with
    // newer.txt, while older.txt, which now holds the package's bytes, is deleted although it was
    // installed read-only.
    ASSERT_EQ(installer.remove(file), PackageInstaller::Done);
    EXPECT_EQ(installer.keptFiles(), (QStringList{inst.file(QStringLiteral("samples/Board/same.txt")),
                                                  inst.file(QStringLiteral("samples/Board/newer.txt"))}));
    EXPECT_FALSE(QFileInfo::exists(inst.file(QStringLiteral("samples/Board/older.txt"))));
    EXPECT_EQ(q.registered, (QList<QPair<bool, QString>>{{false, "samples.xml:samples/Board/samples.xml"}}));
}

class VeskWindowPackagesTest : public VeskWindowSolutionFixture
{
protected:
    void SetUp() override
    {
        VeskWindowSolutionFixture::SetUp();
        // Each test gets an installation of its own, made before the help windows and package
        // pages are prepared.
        m_inst = std::make_unique<ScopedInstallation>();
        installHelpWindowMakers();
        // The pages object is shared by all tests and may still hold pages made from another
        // installation, so it is told to build them anew.
        PackagePages::instance().markStale();
    }
    void TearDown() override
    {
        // The chooser is a lambda that refers to a test's local variables, so it has to go when
        // the test is over.
        setPackageFileChooser(nullptr);
        setHelpWindowMakers({});
        VeskWindowSolutionFixture::TearDown();
        // The installation is dropped after the base fixture has taken down its window, and the
        // pages are marked stale last, since they described that installation.
        m_inst.reset();
        PackagePages::instance().markStale();
    }
    ScopedInstallation &inst() { return *m_inst; }
    QString statusText() { return window().veskStatusBar()->messageText(); }

    // A board's package source: its description, templates, samples and a read-only file.
    QString boardSource(const QString &board, const QString &descriptionAttributes)
    {
        const QString root = workFolder() + QStringLiteral("/src-") + board;
        const auto put = [&](const QString &name, const QByteArray &text, qint64 time) {
            const QString path = root + QLatin1Char('/') + name;
            // The parent folders are made here for each file, so the calls below can name any path
            // under the root.
            QDir().mkpath(QFileInfo(path).absolutePath());
            writeFileWithTime(path, text.size(), text.constData(), false, time);
            return path;
        };
        // The board's attributes come from the caller, so that one package can give a title and
        // another just a board name.
        put(QStringLiteral("packages/%1_package.xml").arg(board),
            "<package " + descriptionAttributes.toUtf8() + "><file file_name=\"$(SamplesDir)/" + board.toUtf8() +
                "/x.vzp\" title=\"Sample\"/><history><version name=\"1.0\"><description>First</description></version>"
                "</history></package>",
            1600000000);
        // Each file gets a different time, so a time applied to the wrong file would show up in
        // the comparison after installation.
        put(QStringLiteral("targets/%1/project_templates.xml").arg(board), "<projects/>", 1600000001);
        put(QStringLiteral("samples/%1/samples.xml").arg(board), "<examples/>", 1600000002);
        const QString ro = put(QStringLiteral("targets/%1/readonly.h").arg(board), "#define RO 1\n", 1600000003);
        // Write permission is taken away after the content and time have been written. The package
        // should carry this state over to the installed file.
        QFile::setPermissions(ro, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        return root;
    }

    // Held by pointer so that SetUp and TearDown decide when the installation appears and goes,
    // and not the order of construction.
    std::unique_ptr<ScopedInstallation> m_inst;
};

TEST_F(VeskWindowPackagesTest, PackagesByKettoryAndByAnotherWriterInstallExactlyAndRemoveCleanly)
{
    VeskWindow &w = documentWindow();
    const QString kettorySource = boardSource(QStringLiteral("Alpha"), QStringLiteral("title=\"Alpha Board\""));
    const QString pythonSource = boardSource(QStringLiteral("Beta"), QStringLiteral("board_name=\"Beta\""));
    const QString alpha = workFolder() + QStringLiteral("/alpha.vzq");
    // The name has a dot before its suffix. The message expected later is 'be.ta', so just the
    // last suffix is cut off.
    const QString beta = workFolder() + QStringLiteral("/be.ta.vzq");
    int status = -1;
    {
        QProcess p;
        // The three folders are given as relative names, so the tool must run inside the source
        // folder for the members to start with packages, targets and samples.
        p.setWorkingDirectory(kettorySource);
        p.start(kettory(), {QStringLiteral("-c"), alpha, QStringLiteral("packages"), QStringLiteral("targets"),
                            QStringLiteral("samples")});
        ASSERT_TRUE(p.waitForFinished(30000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    }
    toolOutput(python(), {writer(), beta, pythonSource}, &status);
    ASSERT_EQ(status, 0);

    // The second round installs the same packages over themselves. It must ask nothing, because
    // the files on disk have the package's own times, and it must not enter any include twice.
    for (int round = 0; round < 2; ++round) {
        w.installPackage(alpha, true);
        EXPECT_EQ(statusText(), QStringLiteral("Installed package 'alpha'"));
        w.installPackage(beta, true);
        EXPECT_EQ(statusText(), QStringLiteral("Installed package 'be.ta'"));
    }
    EXPECT_TRUE(answers.asked.isEmpty());
    for (const QString &source : {kettorySource, pythonSource}) {
        // The relative names in the source tree are also the names under the installation, so one
        // key finds both files.
        for (const QString &name : treeOf(source).keys()) {
            SCOPED_TRACE(name.toStdString());
            const QString installed = inst().file(name);
            EXPECT_TRUE(sameBytes(source + QLatin1Char('/') + name, installed));
            EXPECT_EQ(statTime(installed), statTime(source + QLatin1Char('/') + name));
            // Just the file readonly.h may lack the owner's write permission; every other file
            // must have kept it.
            EXPECT_EQ(bool(QFileInfo(installed).permissions() & QFile::WriteOwner),
                      !name.endsWith(QLatin1String("readonly.h")));
        }
    }
    // One include per index file after two installations of each package.
    const QString installedList = inst().file(QStringLiteral("packages/installed_packages.xml"));
    EXPECT_EQ(xpathCount(installedList, QStringLiteral("count(/packages/include)")), 2);
    EXPECT_EQ(xpathCount(installedList, QStringLiteral("count(/packages/include[@filename='Alpha_package.xml'])")), 1);
    const QString templates = inst().file(QStringLiteral("targets/project_templates.xml"));
    EXPECT_EQ(xpathCount(templates, QStringLiteral("count(/projects/include[@filename='Alpha/project_templates.xml'])")), 1);
    // One include belongs to the list itself and one to each board, which makes three here and
    // leaves one after the removal.
    EXPECT_EQ(xpathCount(templates, QStringLiteral("count(/projects/include)")), 3);
    EXPECT_EQ(xpathCount(inst().file(QStringLiteral("samples/samples.xml")), QStringLiteral("count(/examples/include)")), 2);

    // Removing both: a changed file stays and is listed; every include of theirs goes.
    const QString changed = inst().file(QStringLiteral("samples/Beta/samples.xml"));
    // With other content the file no longer matches the package, so removing the package must
    // leave it in place.
    writeFileBytes(changed, "<examples><mine/></examples>");
    // Replaces the file dialog, checks the caption and button text the command passes, and hands
    // over both packages in one go.
    setPackageFileChooser([&](QWidget *, const QString &caption, const QString &accept, const QString &) {
        EXPECT_EQ(caption, QStringLiteral("Remove Target Support Packages"));
        EXPECT_EQ(accept, QStringLiteral("&Remove"));
        return QStringList{alpha, beta};
    });
    w.unInstallPackage();
    EXPECT_EQ(statusText(), QStringLiteral("Removed 2 packages"));
    // Both packages are removed with one message in total, and the changed file is named in it.
    ASSERT_EQ(answers.asked.size(), 1);
    EXPECT_TRUE(answers.asked[0].text.contains(changed));
    EXPECT_EQ(xpathCount(installedList, QStringLiteral("count(/packages/include)")), 0);
    EXPECT_EQ(xpathCount(templates, QStringLiteral("count(/projects/include)")), 1);
    // The samples list goes from two includes to one, while the templates list above loses two.
    EXPECT_EQ(xpathCount(inst().file(QStringLiteral("samples/samples.xml")), QStringLiteral("count(/examples/include)")), 1);
    EXPECT_TRUE(QFileInfo::exists(changed));
    EXPECT_FALSE(QFileInfo::exists(inst().file(QStringLiteral("targets/Alpha/readonly.h"))));
    // The removal ends on the package index, which no longer lists them.
    ASSERT_NE(w.d->existingHelpWindow(), nullptr);
    EXPECT_TRUE(w.d->existingHelpWindow()->plainText().contains(QStringLiteral("There are no packages currently installed.")));
}

TEST_F(VeskWindowPackagesTest, InstallCommandCountsOnlyWhatWasInstalled)
{
    VeskWindow &w = documentWindow();
    QStringList files;
    for (const char *name : {"one", "two", "three"}) {
        // Just "two" states a version range, for variant 9, which does not fit. The others have no
        // such attribute and, like the empty entry in the version table above, raise no question.
        const QString versions = QLatin1String(name) == QLatin1String("two") ? QStringLiteral(" kestrun_versions=\"9:1.7\"")
                                                                           : QString();
        files << pythonPackage(workFolder() + QStringLiteral("/%1.vzq").arg(QLatin1String(name)),
                               {{QStringLiteral("packages/%1_package.xml").arg(QLatin1String(name)),
                                 QStringLiteral("<package title=\"%1\"%2/>").arg(QLatin1String(name), versions), 0,
                                 1600000000}});
    }
    setPackageFileChooser([&](QWidget *, const QString &caption, const QString &accept, const QString &) {
        EXPECT_EQ(caption, QStringLiteral("Install Target Support Packages"));
        EXPECT_EQ(accept, QStringLiteral("&Install"));
        return files;
    });
    // One answer is enough, since a single package asks. Cancel skips that package and the command
    // carries on with the next one.
    answers.plan = {"Cancel"};
    w.installPackage();
    // Three files were chosen and one was cancelled, so the count covers what was really
    // installed.
    EXPECT_EQ(statusText(), QStringLiteral("Installed 2 packages"));
    ASSERT_EQ(answers.titles(), QStringList{QStringLiteral("Install Package")});
    EXPECT_TRUE(answers.asked[0].text.contains(QStringLiteral("incompatible with this variant")));
    // The command remembers the folder of the chosen files in the settings.
    EXPECT_EQ(settings().value(EnvironmentSetting::PackageDirectory)->valueText(), workFolder());
    // The index then shows the two, in order of their titles.
    const QString index = w.d->existingHelpWindow()->plainText();
    EXPECT_LT(index.indexOf(QStringLiteral("one")), index.indexOf(QStringLiteral("three")));
    // The cancelled package must not appear in the index at all.
    EXPECT_EQ(index.indexOf(QStringLiteral("two")), -1);
}

TEST_F(VeskWindowPackagesTest, MasterFilesAreEditedOnlyWhenSoundAndErrorsAskWhetherToGoOn)
{
    VeskWindow &w = documentWindow();
    const QString samples = inst().file(QStringLiteral("samples/samples.xml"));
    EXPECT_TRUE(w.registerInclude(true, "samples", "samples.xml", "examples", "samples/B/samples.xml", false));
    // The entry is given relative to the installation, "samples/B/samples.xml", but stored
    // relative to the list's own folder as "B/samples.xml". Adding it again succeeds without a
    // second include.
    EXPECT_TRUE(w.registerInclude(true, "samples", "samples.xml", "examples", "samples/B/samples.xml", false));
    EXPECT_EQ(xpathCount(samples, QStringLiteral("count(/examples/include[@filename='B/samples.xml'])")), 1);
    // Removing what is not registered rewrites the same elements.
    const QByteArray before = fileBytesOf(samples);
    EXPECT_TRUE(w.registerInclude(false, "samples", "samples.xml", "examples", "samples/C/samples.xml", false));
    // The comparison covers the bytes and not just the elements, so layout and white space must
    // survive as well.
    EXPECT_EQ(fileBytesOf(samples), before);
    struct Case
    {
        const char *name;
        QByteArray content; // null: the file is missing
        const char *rootTag;
        QString message;
    };
    const QString target = inst().file(QStringLiteral("targets/target_support.xml"));
    const Case cases[] = {
        {"missing", QByteArray(), "target_support", QStringLiteral("Cannot access ") + target},
        {"not XML", "<target_support><", "target_support", QStringLiteral("Failed to load xml file ") + target},
        {"other root", "<other/>", "target_support", QStringLiteral("Failed to find xml tag target_support")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears away what the case before left, so that a case with null content really starts
        // without the file.
        QFile::remove(target);
        if (!c.content.isNull())
            writeFileBytes(target, c.content);
        // Both answers are tried on each case. Cancel makes the call return false and OK makes it
        // return true, but in neither case may the unsuitable list file be altered.
        for (const char *answer : {"Cancel", "OK"}) {
            // Emptied for each answer so that the check below counts the question of this call
            // alone.
            answers.asked.clear();
            answers.plan = {QString::fromLatin1(answer)};
            EXPECT_EQ(w.registerInclude(true, "targets", "target_support.xml", c.rootTag, "targets/B/target_support.xml",
                                        false),
                      QLatin1String(answer) == QLatin1String("OK"));
            ASSERT_EQ(answers.asked.size(), 1);
            EXPECT_EQ(answers.asked[0].title, QStringLiteral("Install Package"));
            EXPECT_EQ(answers.asked[0].text, c.message);
            // For a file that does not exist, fileBytesOf gives the text "<missing>". The first
            // case thus also shows that the list is not created when the last argument is false.
            EXPECT_EQ(fileBytesOf(target), c.content.isNull() ? QByteArray("<missing>") : c.content);
        }
    }
    // The list of installed packages is made when missing.
    EXPECT_TRUE(w.registerInclude(true, "packages", "installed_packages.xml", "packages", "packages/B_package.xml", true));
    EXPECT_EQ(xpathCount(inst().file(QStringLiteral("packages/installed_packages.xml")),
                         QStringLiteral("count(/packages/include[@filename='B_package.xml'])")),
              1);
}

TEST_F(VeskWindowPackagesTest, GeneratedPagesEscapeHostileTextsAndPassTidy)
{
    VeskWindow &w = documentWindow();
    // The title contains a quote, closing tags, a script element, an unfinished tag and an entity
    // that is already escaped, so each would disturb a page that inserted it unchanged.
    const QString hostile = QStringLiteral("Evil \"</a></td><script>alert(1)</script>&amp; <b");
    // Escaped once to make the package file well formed. Reading the XML undoes that, so the page
    // generator receives the raw text and has to escape it itself.
    const QString escapedTitle = hostile.toHtmlEscaped();
    inst().write("packages/evil_package.xml",
                 "<package title=\"" + escapedTitle.toUtf8() + "\" version=\"&lt;1&gt;\" description=\"&lt;img src=x&gt;\">"
                 "<file file_name=\"/x/&quot;&gt;y.c\" title=\"&lt;/p&gt;\"/><group title=\"&lt;h1&gt;\"/>"
                 "<file file_name=\"/x/doc.htm\" title=\"Doc\"/><documentation><section name=\"&lt;i&gt;\">"
                 "<p>Plain <b>markup</b></p></section></documentation><history><version name=\"&lt;v&gt;\">"
                 "<description>&lt;tr&gt;</description></version></history></package>");
    // This package has no title, so its page is named from the manufacturer and the board name
    // followed by "Support Package". Its files are grouped by suffix: x.vzp under Solution Files,
    // readme.htm under Documentation and x.c under Other Files.
    inst().write("packages/board_package.xml",
                 "<package cpu_manufacturer=\"Acme\" board_name=\"Widget Board\"><file file_name=\"/s/x.vzp\" "
                 "title=\"Solution\"/><file file_name=\"/s/readme.htm\" title=\"Read me\"/><file file_name=\"/s/x.c\" "
                 "title=\"Code\"/></package>");
    inst().write("packages/installed_packages.xml",
                 "<packages><include filename=\"evil_package.xml\"/><include filename=\"board_package.xml\"/></packages>");
    PackagePages &pages = PackagePages::instance();
    // The package files were written directly and not through an installation, so the pages have
    // to be told that their source has changed.
    pages.markStale();
    const QString index = pages.page(QStringLiteral("Installed Packages"));
    const QString board = pages.page(QStringLiteral("Acme Widget Board Support Package"));
    // Pages are looked up by the raw title, not by its escaped form.
    const QString evil = pages.page(hostile);
    ASSERT_FALSE(evil.isEmpty());
    // The word itself may appear in escaped form; what must not appear is an opening tag.
    EXPECT_FALSE(evil.contains(QStringLiteral("<script")));
    EXPECT_FALSE(index.contains(QStringLiteral("<script")));
    EXPECT_TRUE(board.contains(QStringLiteral("<h3>Solution Files</h3>")));
    EXPECT_TRUE(board.contains(QStringLiteral("<h3>Documentation</h3>")));
    EXPECT_TRUE(board.contains(QStringLiteral("<h3>Other Files</h3>")));
    EXPECT_TRUE(board.startsWith(QStringLiteral("<p>This package contains project templates, system files and example "
                                                "programs for the <b>Acme Widget Board</b>.</p>")));
    // An unknown title gives an empty text, which is why the page of the odd title is first
    // checked not to be empty.
    EXPECT_TRUE(pages.page(QStringLiteral("No such package")).isEmpty());
    const QString tidyDir = workFolder() + QStringLiteral("/tidy");
    QDir().mkpath(tidyDir);
    int n = 0;
    for (const QString &text : {index, board, evil}) {
        const QString file = tidyDir + QStringLiteral("/page%1.htm").arg(n++);
        // The generator returns just the body's content, so a document type, head and body are put
        // around it to give tidy a complete page.
        writeFileBytes(file, "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                             "\"http://www.w3.org/TR/html4/loose.dtd\">\n<html><head><title>t</title></head><body>" +
                                 text.toUtf8() + "</body></html>\n");
        QProcess tidy;
        tidy.start(QStringLiteral("tidy"), {QStringLiteral("-q"), QStringLiteral("-e"), file});
        ASSERT_TRUE(tidy.waitForFinished(30000));
        // No error and no warning but HTML 4's wish for a table summary, which the fixed layout has not.
        const QString report = QString::fromUtf8(tidy.readAllStandardError());
        // Tidy ends with 1 for warnings and 2 for errors. Warnings pass here and are then examined
        // line by line, so that a single known kind is accepted.
        EXPECT_LE(tidy.exitCode(), 1) << report.toStdString();
        for (const QString &line : report.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            EXPECT_TRUE(line.endsWith(QLatin1String("lacks \"summary\" attribute"))) << line.toStdString() << "\n"
                                                                                     << text.toStdString();
    }
    // The index links reach the pages through the window, whatever the title holds.
    w.resize(900, 640);
    w.show();
    w.viewPackages();
    // Lets the window lay itself out and paint before the picture is taken.
    QApplication::processEvents();
    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
    EXPECT_TRUE(w.grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/package-index.png")));
    w.helpLinkClicked(PackagePages::pageLink(hostile));
    // The plain text holds what a reader sees. Had the description been taken as markup, the image
    // tag would have vanished from it instead of showing as characters.
    EXPECT_TRUE(w.d->existingHelpWindow()->plainText().contains(QStringLiteral("<img src=x>")));
    w.helpLinkClicked(PackagePages::pageLink(QStringLiteral("Acme Widget Board Support Package")));
    EXPECT_TRUE(w.d->existingHelpWindow()->plainText().contains(QStringLiteral("Read me")));
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/package-page.png")));
}

TEST_F(VeskWindowPackagesTest, FailedAndRefusedInstallationsAreReportedAndNotNoted)
{
    VeskWindow &w = documentWindow();
    // A master file that is missing: Cancel in its box fails the installation.
    QFile::remove(inst().file(QStringLiteral("samples/samples.xml")));
    const QString board = pythonPackage(workFolder() + QStringLiteral("/board.vzq"),
                                        {{"samples/B/samples.xml", "<examples/>", 0, 1600000000}});
    // The plan answers the first box, about the list file that cannot be reached. The failure this
    // causes is then reported in a second box.
    answers.plan = {"Cancel"};
    w.installPackage(board, true);
    ASSERT_EQ(answers.asked.size(), 2);
    EXPECT_EQ(answers.asked[0].text, QStringLiteral("Cannot access ") + inst().file(QStringLiteral("samples/samples.xml")));
    EXPECT_EQ(answers.asked[1].title, QStringLiteral("Install Package"));
    EXPECT_EQ(answers.asked[1].text, QStringLiteral("Installation Failed"));
    // The success message must not appear in the status bar after a failed installation.
    EXPECT_NE(statusText(), QStringLiteral("Installed package 'board'"));
    // A hostile package says why it is refused.
    answers.asked.clear();
    const QString evil = pythonPackage(workFolder() + QStringLiteral("/evil.vzq"), {{"../evil.txt", "x", 0, 1600000000}});
    w.installPackage(evil, true);
    // Unlike the case above there is one box, and it gives the reason itself, because the package
    // is turned down before any list is touched.
    ASSERT_EQ(answers.asked.size(), 1);
    EXPECT_EQ(answers.asked[0].title, QStringLiteral("Install Package"));
    EXPECT_TRUE(answers.asked[0].text.contains(QStringLiteral("leaves the destination folder")));
    // One step up from the installation is its parent folder, so that is where this member would
    // have landed.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(inst().path()).absolutePath() + QStringLiteral("/evil.txt")));
    EXPECT_NE(statusText(), QStringLiteral("Installed package 'evil'"));
}
