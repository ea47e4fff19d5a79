// The project dialogs of the main window's project commands over a solution of two projects: a new
// file from the installed file templates, dependencies and build order, configurations, macros and
// the batch-build configurations.

#include "OptionsTestSupport.h"
#include "ProjectTestSupport.h"

#include "foundation/FileUtil.h"
#include "ide/windows/project/ProjectDialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

class ProjectDialogs : public ProjectTest
{
protected:
    void SetUp() override
    {
        initInstallDirs(KESTRUN_STAGE_DIR "/bin/kestrun", 1);
        solution = system.newSolution(QStringLiteral("S"), dir());
        system.setRoot(solution);
        app = system.newProject(solution, QStringLiteral("App"), file(QStringLiteral("app")), QStringLiteral("Executable"));
        lib = system.newProject(solution, QStringLiteral("Lib"), file(QStringLiteral("lib")), QStringLiteral("Library"));
        QDir().mkpath(file(QStringLiteral("app")));
    }
    QStringList texts(const QListWidget *list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }

    ProjectElement *solution = nullptr;
    ProjectElement *app = nullptr;
    ProjectElement *lib = nullptr;
    AnsweringDialogs dialogs;
};

TEST_F(ProjectDialogs, ANewFileGetsItsTemplatesTextIsOpenedAndJoinsTheProject)
{
    QObject owner;
    QStringList opened;
    NewFileDialog dialog(nullptr, app, [&](const QString &path) { opened << path; });
    EXPECT_EQ(dialog.folderEdit()->text(), file(QStringLiteral("app")));
    const QPixmap none;
    dialog.addTemplate(new NewFileTemplate(&owner, QStringLiteral("asm"), QStringLiteral("Creates an assembly language source file."),
                                           QStringLiteral("Assembly File"), QStringLiteral("Assembly"), none));
    dialog.addTemplate(new NewFileTemplate(&owner, QStringLiteral("s"), QStringLiteral("Creates an assembly language source file."),
                                           QStringLiteral("Assembly File"), QStringLiteral("Assembly"), none));
    dialog.addTemplate(new NewFileTemplate(&owner, QStringLiteral("h"), QStringLiteral("Creates a C/C++ header file."),
                                           QStringLiteral("Header File"), QStringLiteral("C C++"), none));
    EXPECT_EQ(texts(dialog.groupList()), (QStringList{"Assembly", "C C++"}));
    dialog.setCurrentGroup(QStringLiteral("Assembly"));
    EXPECT_EQ(texts(dialog.templateList()), (QStringList{"Assembly File", "Assembly File"}));
    dialog.setCurrentGroup(QStringLiteral("C C++"));
    dialog.nameEdit()->setText(QStringLiteral("board"));
    EXPECT_EQ(dialog.filePath(), file(QStringLiteral("app/board.h")));
    dialog.show();
    saveScreen(&dialog, QStringLiteral("new-file-dialog"));
    dialog.accept();
    const QString made = QString::fromUtf8(readFile(QStringLiteral("app/board.h")));
    EXPECT_TRUE(made.contains(QStringLiteral("#ifndef board_H"))) << made.toStdString();
    EXPECT_EQ(opened, QStringList{file(QStringLiteral("app/board.h"))});
    QStringList inProject;
    for (ProjectElement *f : system.getFiles(app))
        inProject << f->fileName();
    EXPECT_EQ(inProject, QStringList{"board.h"});
}

TEST_F(ProjectDialogs, DependenciesAreWrittenOnOkAndGiveTheBuildOrder)
{
    {
        ProjectDependenciesDialog dialog(nullptr, app, false);
        EXPECT_EQ(dialog.pages()->currentIndex(), 1);
        EXPECT_EQ(dialog.projectBox()->currentText(), QStringLiteral("App"));
        ASSERT_EQ(dialog.dependencyList()->topLevelItemCount(), 1);
        dialog.dependencyList()->topLevelItem(0)->setCheckState(0, Qt::Checked);
        dialog.reject();
    }
    EXPECT_TRUE(system.getProjectDependencies(app, QStringLiteral("Common")).isEmpty());
    {
        ProjectDependenciesDialog dialog(nullptr, app, true);
        EXPECT_EQ(dialog.pages()->currentIndex(), 0);
        dialog.dependencyList()->topLevelItem(0)->setCheckState(0, Qt::Checked);
        dialog.accept();
    }
    EXPECT_EQ(system.getProjectDependencies(app, QStringLiteral("Common")), QList<ProjectElement *>{lib});
    ProjectDependenciesDialog dialog(nullptr, app, false);
    EXPECT_EQ(texts(dialog.buildOrderList()), (QStringList{"Lib", "App"}));
}

TEST_F(ProjectDialogs, ConfigurationsAreAddedRenamedAndRemovedButCommonStays)
{
    ProjectConfigurationsDialog dialog(nullptr, app);
    EXPECT_TRUE(dialog.addConfiguration(QStringLiteral("Debug")));
    EXPECT_FALSE(dialog.addConfiguration(QStringLiteral("Debug")));
    EXPECT_FALSE(dialog.addConfiguration(QStringLiteral("Common")));
    dialogs.textAnswer = QStringLiteral("Release");
    for (QPushButton *b : dialog.findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("&Add..."))
            b->click();
    EXPECT_EQ(texts(dialog.configurationList()), (QStringList{"Debug", "Release"}));
    EXPECT_TRUE(dialog.renameConfiguration(QStringLiteral("Debug"), QStringLiteral("Checked")));
    EXPECT_FALSE(dialog.renameConfiguration(QStringLiteral("Checked"), QStringLiteral("Release")));
    dialog.removeConfiguration(QStringLiteral("Release"));
    dialog.removeConfiguration(QStringLiteral("Common"));
    EXPECT_EQ(texts(dialog.configurationList()), QStringList{"Checked"});
    EXPECT_NE(system.findConfigurationChild(solution, QStringLiteral("Checked")), nullptr);
    EXPECT_NE(system.findConfigurationChild(app, QStringLiteral("Common")), nullptr);
}

TEST_F(ProjectDialogs, MacrosAndBatchBuildConfigurationsAreStoredOnOk)
{
    {
        MacroDialog dialog(nullptr, app);
        dialog.editor()->setPlainText(QStringLiteral("Board=Blinky\n\n  Rate=9600  \n"));
        dialog.accept();
    }
    MacroDialog again(nullptr, app);
    EXPECT_EQ(again.editor()->toPlainText(), QStringLiteral("Board=Blinky\nRate=9600"));

    system.newConfiguration(solution, QStringLiteral("Debug"), false);
    system.newConfiguration(solution, QStringLiteral("Release"), false);
    {
        BatchBuildConfigurationsDialog dialog(nullptr);
        ASSERT_EQ(texts(dialog.configurationList()), (QStringList{"Debug", "Release"}));
        dialog.configurationList()->item(1)->setCheckState(Qt::Checked);
        dialog.accept();
    }
    EXPECT_EQ(system.getBatchBuildConfigurations(solution, QStringLiteral("Common")), QStringList{"Release"});
}

} // namespace
