// File items, archives, the overwrite questions, setting keys and the remover, on real folders.
#include "install/InstallRemover.h"
#include "install/brandle/BrandleRemove.h"
#include "install/engine/InstallConfigurationItem.h"
#include "install/engine/InstallCore.h"
#include "install/engine/InstallFileItems.h"
#include "install/engine/InstallMacros.h"
#include "install/engine/InstallOverwrite.h"
#include "install/tests/InstallTestSupport.h"

#include "foundation/FileUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

void writeText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(text);
}

QStringList tree(const QString &root)
{
    QStringList entries;
    std::function<void(const QString &)> walk = [&](const QString &folder) {
        for (const QFileInfo &info :
             QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden,
                                        QDir::Name)) {
            entries.append(info.absoluteFilePath().mid(root.size() + 1) + (info.isDir() && !info.isSymLink() ? "/" : ""));
            if (info.isDir() && !info.isSymLink())
                walk(info.absoluteFilePath());
        }
    };
    walk(root);
    return entries;
}

class FileItems : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clearInstallerMacros();
        resetOverwriteAnswers();
        source = dir.filePath(QStringLiteral("source"));
        destination = dir.filePath(QStringLiteral("dest folder/Ferrovane 1.7"));
        setLiteralMacro(QStringLiteral("SrcDir"), source);
        setLiteralMacro(QStringLiteral("DestDir"), destination);
        writeText(source + QStringLiteral("/tools/bin/b.txt"), "bbb");
        writeText(source + QStringLiteral("/tools/A.txt"), "a");
        writeText(source + QStringLiteral("/tools/ñame with blank.txt"), "n");
        writeText(source + QStringLiteral("/tools/run.sh"), "#!/bin/sh\n");
        QFile::setPermissions(source + QStringLiteral("/tools/run.sh"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                  | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
        QFile::link(QStringLiteral("/bin/sh"), source + QStringLiteral("/tools/bin/sh-link"));
        QDir().mkpath(source + QStringLiteral("/tools/empty"));
        application.setMode(InstallApplication::typical);
    }
    void TearDown() override { clearInstallerMacros(); }

    InstallArchiveConfigurationItem *archive(const QString &filter = QString())
    {
        return new InstallArchiveConfigurationItem(QStringLiteral("$(SrcDir)/tools"), filter,
                                                   QStringLiteral("$(DestDir)/tools"), &list, QStringLiteral("Tools"),
                                                   QString(), 0, true, AllPlatforms, 3);
    }

    QTemporaryDir dir;
    QString source;
    QString destination;
    InstallApplication application;
    RecordingHost host;
    InstallConfigurationList list;
};

TEST_F(FileItems, AnArchiveCopiesTheTreeWithModesAndLinksAndRemovesExactlyItsFiles)
{
    InstallArchiveConfigurationItem *item = archive();
    ASSERT_TRUE(list.install());
    EXPECT_TRUE(host.questions.isEmpty());
    const QStringList expected{QStringLiteral("A.txt"),  QStringLiteral("bin/b.txt"),
                               QStringLiteral("bin/sh-link"), QStringLiteral("empty/"),
                               QStringLiteral("run.sh"), QStringLiteral("ñame with blank.txt")};
    EXPECT_EQ(item->files(), expected);
    const QString tools = destination + QStringLiteral("/tools");
    EXPECT_EQ(QFileInfo(tools + QStringLiteral("/bin/sh-link")).symLinkTarget(), QStringLiteral("/bin/sh"));
    EXPECT_TRUE(QFileInfo(tools + QStringLiteral("/empty")).isDir());
    EXPECT_EQ(QFile::permissions(tools + QStringLiteral("/run.sh")),
              QFile::permissions(source + QStringLiteral("/tools/run.sh")));
    EXPECT_EQ(item->installed(), fullyInstalled);

    // A file the user made stays, with its folders; everything the archive put there goes.
    writeText(tools + QStringLiteral("/bin/mine.txt"), "mine");
    QFile::remove(tools + QStringLiteral("/A.txt"));
    item->setInstalled(notInstalled);
    list.checkInstalled();
    EXPECT_EQ(item->installed(), partiallyInstalled);
    application.setMode(InstallApplication::remove);
    ASSERT_TRUE(list.uninstall());
    EXPECT_EQ(tree(dir.filePath(QStringLiteral("dest folder"))),
              QStringList({QStringLiteral("Ferrovane 1.7/"), QStringLiteral("Ferrovane 1.7/tools/"),
                           QStringLiteral("Ferrovane 1.7/tools/bin/"), QStringLiteral("Ferrovane 1.7/tools/bin/mine.txt")}));
    EXPECT_TRUE(QFileInfo(QStringLiteral("/bin/sh")).exists());

    // Without the user's file the emptied folders go up to the first that holds something.
    QFile::remove(tools + QStringLiteral("/bin/mine.txt"));
    item->setInstalled(fullyInstalled);
    ASSERT_TRUE(list.uninstall());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("dest folder"))));
    EXPECT_TRUE(QFileInfo::exists(source + QStringLiteral("/tools/A.txt")));
}

// A file list that leads out of the installation ("..", an absolute name) and a folder replaced by a
// link to a copy of it outside: the removal deletes nothing outside, says what it left and removes the rest.
TEST_F(FileItems, TheRemovalDeletesNothingOutsideTheInstallation)
{
    const QString victim = dir.filePath(QStringLiteral("victim.txt"));
    const QString absolute = dir.filePath(QStringLiteral("absolute.txt"));
    writeText(victim, "keep");
    writeText(absolute, "keep");
    const struct
    {
        const char *linked;     // the folder of the installation a link to its copy takes the place of
        int left;               // files the question counts
        QStringList remaining;  // in the installation afterwards
    } cases[] = {{"tools/bin", 4, {"tools/", "tools/bin"}}, {"tools", 8, {"tools"}}};
    for (const auto &c : cases) {
        InstallArchiveConfigurationItem *item = archive();
        application.setMode(InstallApplication::typical);
        ASSERT_TRUE(list.install());
        item->setFiles(item->files() + QStringList{QStringLiteral("../../../victim.txt"), absolute});
        const QString linked = destination + QLatin1Char('/') + QString::fromUtf8(c.linked);
        const QString outside = dir.filePath(QStringLiteral("outside"));
        ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), linked, outside}), 0);
        const QStringList copied = tree(outside);
        QDir(linked).removeRecursively();
        ASSERT_TRUE(QFile::link(outside, linked));
        host.questions.clear();
        application.setMode(InstallApplication::remove);
        ASSERT_TRUE(list.uninstall());
        EXPECT_EQ(tree(outside), copied) << c.linked;
        EXPECT_TRUE(QFileInfo::exists(victim) && QFileInfo::exists(absolute)) << c.linked;
        ASSERT_EQ(host.questions.size(), 1) << c.linked;
        EXPECT_EQ(host.questions[0].title, QStringLiteral("Files Left"));
        EXPECT_TRUE(host.questions[0].text.startsWith(QString::number(c.left) + QStringLiteral(" files of the Tools component")))
            << host.questions[0].text.toStdString();
        EXPECT_EQ(tree(destination), c.remaining) << tree(destination).join(' ').toStdString();
        QFile::remove(linked);
        QDir(destination).removeRecursively();
        QDir(outside).removeRecursively();
        delete item;
    }
}

TEST_F(FileItems, AFilterKeepsTheMatchingPathsOnly)
{
    InstallArchiveConfigurationItem *item = archive(QStringLiteral("^(?!bin/)"));
    ASSERT_TRUE(list.install());
    EXPECT_EQ(item->files(), QStringList({QStringLiteral("A.txt"), QStringLiteral("empty/"), QStringLiteral("run.sh"),
                                          QStringLiteral("ñame with blank.txt")}));
}

TEST_F(FileItems, AMissingSourceFailsTheComponentWithItsName)
{
    new InstallArchiveConfigurationItem(QStringLiteral("$(SrcDir)/tutorial"), QString(),
                                        QStringLiteral("$(DestDir)/tutorial"), &list, QStringLiteral("Tutorial Files"),
                                        QString(), 0, true, AllPlatforms, 3);
    host.answers = {InstallButton::Yes};
    EXPECT_THROW(list.install(), InstallUserCancelException);
    ASSERT_EQ(host.questions.size(), 1);
    EXPECT_TRUE(host.questions[0].text.contains(QLatin1String("Cannot find file 'tutorial'")))
        << host.questions[0].text.toStdString();
}

TEST_F(FileItems, AnUnwritableDestinationFailsTheComponentAndTouchesNothingElse)
{
    const struct
    {
        const char *name;
        std::function<void()> prepare;
        const char *message;
    } cases[] = {
        {"a file in place of the folder",
         [&] { writeText(destination, "file"); },
         "Cannot create folder "},
        {"a folder nobody may write",
         [&] {
             QDir().mkpath(destination);
             QFile::setPermissions(destination, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
         },
         "Cannot create folder "},
    };
    for (const auto &c : cases) {
        if (::geteuid() == 0 && std::string(c.name) == "a folder nobody may write")
            continue; // root writes anyway
        QDir(dir.filePath(QStringLiteral("dest folder"))).removeRecursively();
        c.prepare();
        InstallConfigurationList one;
        auto *item = new InstallArchiveConfigurationItem(QStringLiteral("$(SrcDir)/tools"), QString(),
                                                         QStringLiteral("$(DestDir)/tools"), &one,
                                                         QStringLiteral("Tools"), QString(), 0, true, AllPlatforms, 3);
        host.questions.clear();
        host.answers = {InstallButton::No};
        EXPECT_TRUE(one.install()) << c.name;
        ASSERT_EQ(host.questions.size(), 1) << c.name;
        EXPECT_TRUE(host.questions[0].text.contains(QLatin1String(c.message))) << host.questions[0].text.toStdString();
        EXPECT_EQ(item->installed(), notInstalled) << c.name;
        EXPECT_EQ(item->files().size(), 6) << c.name; // recorded, so a removal knows them
        QFile::setPermissions(destination, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

TEST_F(FileItems, ReplacingAskByTimeAndToAllAnswersHoldForTheRun)
{
    const QString target = destination + QStringLiteral("/tools/A.txt");
    writeText(target, "old and longer");
    const QDateTime sourceTime = QFileInfo(source + QStringLiteral("/tools/A.txt")).lastModified();
    const struct
    {
        const char *name;
        qint64 offset; // destination time relative to the source, seconds
        qint64 size;
        const char *title;
        int defaultButton;
    } cases[] = {
        {"same time, other size", 0, 1, "A.txt already exists", InstallButton::No},
        {"older destination", -100, 1, "Older version of A.txt already exists", InstallButton::Yes},
        {"newer destination", 100, 1, "Newer version of A.txt already exists", InstallButton::No},
    };
    for (const auto &c : cases) {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(sourceTime.addSecs(c.offset), QFileDevice::FileModificationTime);
        file.close();
        host.questions.clear();
        host.answers = {InstallButton::No};
        EXPECT_FALSE(confirmOverwrite(sourceTime, c.size, target)) << c.name;
        ASSERT_EQ(host.questions.size(), 1) << c.name;
        EXPECT_EQ(host.questions[0].title.toStdString(), c.title);
        EXPECT_EQ(host.questions[0].defaultButton, c.defaultButton) << c.name;
        EXPECT_EQ(host.questions[0].buttons, 0x133);
    }
    // The same file is left without a question.
    host.questions.clear();
    EXPECT_FALSE(confirmOverwrite(QFileInfo(target).lastModified(), QFileInfo(target).size(), target));
    EXPECT_TRUE(host.questions.isEmpty());

    host.answers = {InstallButton::YesToAll};
    EXPECT_TRUE(confirmOverwrite(sourceTime.addSecs(5), 1, target));
    EXPECT_TRUE(confirmOverwrite(sourceTime.addSecs(9), 1, target));
    EXPECT_EQ(host.questions.size(), 1);
    resetOverwriteAnswers();
    host.answers = {InstallButton::NoToAll};
    EXPECT_FALSE(confirmOverwrite(sourceTime.addSecs(5), 1, target));
    EXPECT_FALSE(confirmOverwrite(sourceTime.addSecs(9), 1, target));
    EXPECT_EQ(host.questions.size(), 2);
    resetOverwriteAnswers();
    host.answers = {InstallButton::Cancel};
    EXPECT_THROW(confirmOverwrite(sourceTime.addSecs(5), 1, target), InstallUserCancelException);
}

TEST_F(FileItems, AReadOnlyFileIsAskedForAndMadeWritable)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes read-only files";
    const QString target = destination + QStringLiteral("/ro.txt");
    writeText(target, "read only");
    setFileWritable(target, false);
    const QDateTime older = QFileInfo(target).lastModified().addSecs(100);
    host.answers = {InstallButton::Yes, InstallButton::Yes};
    EXPECT_TRUE(confirmOverwrite(older, 1, target));
    ASSERT_EQ(host.questions.size(), 2);
    EXPECT_EQ(host.questions[1].title, QStringLiteral("ro.txt is a read only file"));
    EXPECT_TRUE(QFileInfo(target).isWritable());
}

TEST_F(FileItems, SettingKeysAreWrittenCheckedAndRemoved)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    setMacro(QStringLiteral("ProductRegKey"), QStringLiteral("Tellwyn Associates Limited/Ferrovane for ARM"));
    auto *settings = new InstallSettingKeyConfigurationItem(QStringLiteral("$(ProductRegKey)/Installer/1.7"), &list,
                                                            QStringLiteral("Installer Settings"), QString(), 0, false);
    settings->addKey(QStringLiteral("DestDir"));
    settings->addKey(QStringLiteral("SrcDir"));
    settings->writeValue(QStringLiteral("DestDir"), QStringLiteral("$(DestDir)"));
    EXPECT_EQ(settings->readValue(QStringLiteral("DestDir"), QString()), destination);
    EXPECT_EQ(settings->readValue(QStringLiteral("SrcDir"), QStringLiteral("$(SrcDir)")), source);
    EXPECT_THROW(settings->writeValue(QStringLiteral("Other"), QString()), InstallException);
    list.checkInstalled();
    EXPECT_EQ(settings->installed(), partiallyInstalled);
    settings->writeValue(QStringLiteral("SrcDir"), QStringLiteral("x"));
    list.checkInstalled();
    EXPECT_EQ(settings->installed(), fullyInstalled);
    application.setMode(InstallApplication::remove);
    list.uninstall();
    QSettings store(installSettingsFile(), QSettings::IniFormat);
    EXPECT_TRUE(store.allKeys().isEmpty()) << store.allKeys().join(' ').toStdString();
    for (const auto &[text, key] : {std::pair{"a\\b", "/a/b"}, std::pair{"/a/b", "/a/b"}, std::pair{"", "/"}})
        EXPECT_EQ(settingsKey(QString::fromUtf8(text)).toStdString(), key);
}

TEST_F(FileItems, TheRemovalPromptRetriesUntilIgnored)
{
    // A file in a folder nobody may write cannot be deleted (but by root).
    if (::geteuid() == 0)
        GTEST_SKIP() << "root deletes anyway";
    InstallFileRemovalConfigurationItem removal(&list, QStringLiteral("Remover"), QString(), 0, false);
    const QString locked = dir.filePath(QStringLiteral("locked/file.txt"));
    writeText(locked, "x");
    QFile::setPermissions(dir.filePath(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    removal.addPath(locked);
    removal.setInstalled(fullyInstalled);
    application.setMode(InstallApplication::remove);
    host.answers = {InstallButton::Retry, InstallButton::Retry, InstallButton::Ignore};
    EXPECT_TRUE(list.uninstall());
    EXPECT_EQ(host.questions.size(), 3);
    EXPECT_TRUE(QFileInfo::exists(locked));
    QFile::setPermissions(dir.filePath(QStringLiteral("locked")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(Remover, RecognisesItsBlockOnlyWithItsValues)
{
    QTemporaryDir dir;
    const QByteArray block = removerIdentificationBlock();
    ASSERT_EQ(block, QByteArray(reinterpret_cast<const char *>(removerIdentification), RemoverIdentificationSize));
    QByteArray other = block;
    other[36] = 4;
    const struct
    {
        const char *name;
        QByteArray content;
        bool expected;
    } cases[] = {
        {"the block inside a program", QByteArray(100, 'x') + block + QByteArray(7, 'y'), true},
        {"too short", block.left(39), false},
        {"other values first", other + block, false},
        {"nothing of it", QByteArray(200, 'z'), false},
    };
    for (const auto &c : cases) {
        writeText(dir.filePath(QStringLiteral("r")), c.content);
        EXPECT_EQ(isRemoverFile(dir.filePath(QStringLiteral("r")), block), c.expected) << c.name;
    }
    EXPECT_FALSE(isRemoverFile(dir.filePath(QStringLiteral("missing")), block));
}

TEST(Remover, OnlyTheHandedOverCopyDeletesItself)
{
    const struct
    {
        const char *program;
        const char *keep;
        bool handedOver;
    } cases[] = {
        {"/tmp/brandle-a1B2c3/brandle", "/tmp", true},
        {"/tmp/brandle-a1B2c3/brandle", nullptr, false},
        {"/opt/Company/Product 1.7/bin/brandle", "/opt", false},
        {"/tmp/brandle-toolong/brandle", "/tmp", false},
        {"brandle", "/tmp", false},
        {"/brandle", "/tmp", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isHandedOverCopy(c.program, c.keep), c.handedOver) << c.program;

    // The real program: started by hand it stays; as the installer starts it, it goes with its folder.
    QTemporaryDir dir;
    const QString byHand = dir.filePath(QStringLiteral("bin/brandle"));
    const QString copy = dir.filePath(QStringLiteral("brandle-Xy12Zw/brandle"));
    for (const QString &path : {byHand, copy}) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(QFile::copy(QStringLiteral(KESTRUN_STAGE_DIR "/bin/brandle"), path));
    }
    QProcess run;
    run.start(byHand, {});
    ASSERT_TRUE(run.waitForFinished(10000));
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_TRUE(QFileInfo::exists(byHand));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KESTRUN_REMOVER_KEEP"), dir.path());
    run.setProcessEnvironment(environment);
    run.start(copy, {});
    ASSERT_TRUE(run.waitForFinished(10000));
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(copy).absolutePath()));
}

TEST(Remover, DeletesThePathsAndTheEmptiedFoldersUpToAKeptOne)
{
    QTemporaryDir dir;
    const QString opt = dir.filePath(QStringLiteral("opt"));
    const QString bin = opt + QStringLiteral("/Company/Product 1.7/bin");
    writeText(bin + QStringLiteral("/uninstall"), "u");
    writeText(bin + QStringLiteral("/brandle"), "b");
    writeText(opt + QStringLiteral("/Company/other/keep"), "k");
    QByteArray a = (bin + QStringLiteral("/uninstall")).toUtf8();
    QByteArray b = (bin + QStringLiteral("/brandle")).toUtf8();
    QByteArray missing = (bin + QStringLiteral("/not there")).toUtf8();
    char *argv[] = {nullptr, a.data(), missing.data(), b.data(), nullptr};
    const QByteArray keep = opt.toUtf8();
    EXPECT_EQ(removePaths(4, argv, keep.constData(), 3, 1), 1);
    EXPECT_FALSE(QFileInfo::exists(opt + QStringLiteral("/Company/Product 1.7")));
    EXPECT_TRUE(QFileInfo::exists(opt + QStringLiteral("/Company/other/keep")));

    QFile::remove(opt + QStringLiteral("/Company/other/keep"));
    writeText(opt + QStringLiteral("/Company/other/last"), "l");
    QByteArray last = (opt + QStringLiteral("/Company/other/last")).toUtf8();
    char *second[] = {nullptr, last.data(), nullptr};
    removePaths(2, second, keep.constData(), 3, 1);
    EXPECT_FALSE(QFileInfo::exists(opt + QStringLiteral("/Company")));
    EXPECT_TRUE(QFileInfo(opt).isDir());
    char *none[] = {nullptr};
    EXPECT_EQ(removePaths(1, none, nullptr, 3, 1), 1);
}

} // namespace
