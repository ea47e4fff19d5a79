// Files handed over by a second instance, files routed by their type, and the new-project dialog.

#include "VeskWindowSolutionSupport.h"

#include "ide/app/SingleApplication.h"
#include "ide/mainwindow/VeskWindowRouting.h"
#include "project/FileType.h"
#include "project/NewProjectTemplate.h"
#include "project/ProjectSystem.h"

#include <QFileInfo>

// Records the packages it is asked to install.
class RoutingTestWindow : public VeskWindow
{
public:
    QStringList installed;
    void installPackage(const QString &fileName, bool interactive) override
    {
        installed << fileName + (interactive ? QStringLiteral(" interactive") : QString());
    }
};

class VeskWindowRoutingTest : public VeskWindowSolutionFixture
{
protected:
    std::unique_ptr<VeskWindow> makeWindow() override { return std::make_unique<RoutingTestWindow>(); }
    RoutingTestWindow &testWindow() { return static_cast<RoutingTestWindow &>(window()); }
};

TEST_F(VeskWindowRoutingTest, SecondInstanceMessagesOpenSolutionsAndAskBeforeInstallingPackages)
{
    const QString package = workFolder() + QStringLiteral("/board.vzq");
    writeFileBytes(package, "package");
    const QString doubled = workFolder() + QStringLiteral("/a.b.vzq");
    writeFileBytes(doubled, "package");
    QDir().mkpath(workFolder() + QStringLiteral("/in.vzp"));
    const QString inFolder = workFolder() + QStringLiteral("/in.vzp/plain");
    writeFileBytes(inFolder, "x");
    struct Case
    {
        const char *name;
        QString message;
        QStringList plan;
        bool opensSolution;
        QStringList installed;
        QStringList titles;
    };
    const Case cases[] = {
        {"solution", sampleSolution(), {}, true, {}, {}},
        {"package, agreed", package, {"Yes"}, false, {package + " interactive"}, {"Install Package"}},
        {"package, declined", package, {"No"}, false, {}, {"Install Package"}},
        {"complete extension b.vzq", doubled, {}, false, {}, {}},
        {"extension of a folder", inFolder, {}, false, {}, {}},
        {"garbage", QStringLiteral("\x01\x02 zz\n.vzp"), {}, false, {}, {}},
        {"relative", QStringLiteral("Hello/Hello.vzp"), {}, false, {}, {}},
        {"missing", workFolder() + QStringLiteral("/none.vzp"), {}, false, {}, {}},
        {"over-long", QLatin1Char('/') + QString(5000, QLatin1Char('a')) + QStringLiteral(".vzp"), {}, false, {}, {}},
        {"empty", QString(), {}, false, {}, {}},
    };
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(workFolder());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RoutingTestWindow &w = testWindow();
        w.show();
        w.installed.clear();
        answers.asked.clear();
        answers.plan = c.plan;
        w.handleMessage(c.message);
        EXPECT_EQ(theProjectSystem->hasSolution(), c.opensSolution);
        EXPECT_EQ(w.installed, c.installed);
        EXPECT_EQ(answers.titles(), c.titles);
        if (c.opensSolution)
            w.closeSolution();
    }
    QDir::setCurrent(cwd);
}

TEST_F(VeskWindowRoutingTest, EarlyMessagesWaitForTheWindowAndComeInOrder)
{
    const QString package = workFolder() + QStringLiteral("/board.vzq");
    writeFileBytes(package, "package");
    RoutingTestWindow &w = testWindow();
    answers.plan = {"Yes"};
    // Before the window shows: held.
    w.handleMessage(package);
    w.handleMessage(sampleSolution());
    waitUntil([] { return false; }, 150);
    EXPECT_TRUE(w.installed.isEmpty());
    EXPECT_FALSE(theProjectSystem->hasSolution());
    w.show();
    EXPECT_TRUE(waitUntil([] { return theProjectSystem->hasSolution(); }, 2000));
    EXPECT_EQ(w.installed, QStringList{package + QStringLiteral(" interactive")});
    w.closeSolution();
}

TEST_F(VeskWindowRoutingTest, FileTypesRouteSolutionsPackagesAndSources)
{
    RoutingTestWindow &w = testWindow();
    documentWindow();
    FileTypeRegistry &types = w.fileTypes();
    // The window's own types where it has them; plain ones of the same shape otherwise.
    const auto typeFor = [&](const char *extension, bool binary, uint32_t operations) {
        if (FileType *type = types.find(QString::fromLatin1(extension)))
            return type;
        auto *type = new FileType(QStringLiteral("test"), binary, operations, operations, true, &w);
        FileType::registerFileType(types, QString::fromLatin1(extension), type);
        return type;
    };
    FileType *solution = typeFor("vzp", false, FileType::Load);
    FileType *package = typeFor("vzq", false, FileType::View);
    FileType *source = typeFor("c", false, FileType::Edit | FileType::View);

    EXPECT_TRUE(solution->open(Path(sampleSolution()), 0));
    EXPECT_TRUE(theProjectSystem->hasSolution());
    w.closeSolution();

    const QString file = workFolder() + QStringLiteral("/x.vzq");
    writeFileBytes(file, "package");
    EXPECT_TRUE(package->view(Path(file), 0));
    EXPECT_EQ(w.installed, QStringList{file + QStringLiteral(" interactive")});
    EXPECT_TRUE(codeEditors().isEmpty());

    const QString main = sampleFolder() + QStringLiteral("/src/main.c");
    EXPECT_TRUE(source->view(Path(main), 0));
    EXPECT_EQ(codeEditors().keys(), QStringList{QStringLiteral("main.c")});
    EXPECT_FALSE(source->view(Path(workFolder() + QStringLiteral("/none.c")), 0));
}

TEST_F(VeskWindowRoutingTest, NewProjectDialogGetsTheBuiltInEntriesAndTheEntryToSelect)
{
    QList<NewProjectDialogRequest> requests;
    QStringList names;
    setNewProjectDialogRunner([&](QWidget *, const NewProjectDialogRequest &request) {
        requests << request;
        for (NewProjectTemplate *t : request.templates)
            names << t->group() + QLatin1Char('/') + t->templateName() + QLatin1Char('/') + t->projectType() + QLatin1Char('/')
                         + t->description();
    });
    window().runNewProjectDialog(nullptr, true);
    window().runNewProjectDialog(nullptr, false);
    setNewProjectDialogRunner(nullptr);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].page, QStringLiteral("(Other Projects)"));
    EXPECT_EQ(requests[0].entry, QStringLiteral("Empty Solution"));
    EXPECT_EQ(requests[1].entry, QStringLiteral("Executable"));
    EXPECT_EQ(names.mid(0, 3),
              (QStringList{"(Other Projects)/Empty Solution/Empty Solution/Create an empty solution containing no projects.",
                           "(Other Projects)/Staging/Staging/A project for copying files to a target directory.",
                           "(Other Projects)/Combining/Combining/A project for running a custom build when files have "
                           "changed."}));
}

TEST(VeskWindowRoutingRules, InstanceMessagesAndExtensionsFollowTheFileName)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/a.b.vzp");
    writeFileBytes(file, "x");
    EXPECT_EQ(instanceMessageFile(file), file);
    EXPECT_EQ(instanceMessageFile(dir.path()), QString());
    EXPECT_EQ(instanceMessageFile(QStringLiteral("a.b.vzp")), QString());
    EXPECT_EQ(instanceMessageFile(file + QStringLiteral("\n")), QString());
    const std::pair<const char *, const char *> extensions[] = {
        {"/x/app.vzp", "vzp"}, {"/x/a.b.vzq", "b.vzq"}, {"/x.vzp/plain", ""}, {"/x/.vzp", "vzp"}, {"", ""}};
    for (const auto &[path, extension] : extensions)
        EXPECT_EQ(SingleApplication::completeExtension(QString::fromLatin1(path)), QString::fromLatin1(extension)) << path;
}
