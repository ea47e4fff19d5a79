// The project dialogs of the main window's project commands over a solution of two projects: a new
// file from the installed file templates.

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

// Sets up a solution with two projects, App and Lib, and drives the new-file dialog through its
// widgets without a user. The test feeds it three templates, checks how they are grouped, picks a
// group, types a name and accepts. It then follows the result to three places: the file on disk,
// the callback that opens it and the project's list of files. The fixture creates only App's
// folder, because that is where the new file is written.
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
    // The callback stands in for the editor: it only records the paths it is asked to open.
    NewFileDialog dialog(nullptr, app, [&](const QString &path) { opened << path; });
    EXPECT_EQ(dialog.folderEdit()->text(), file(QStringLiteral("app")));
    const QPixmap none;
    dialog.addTemplate(new NewFileTemplate(&owner, QStringLiteral("asm"), QStringLiteral("Creates an assembly language source file."),
                                           QStringLiteral("Assembly File"), QStringLiteral("Assembly"), none));
    dialog.addTemplate(new NewFileTemplate(&owner, QStringLiteral("s"), QStringLiteral("Creates an assembly language source file."),
                                           QStringLiteral("Assembly File"), QStringLiteral("Assembly"), none));
    dialog.addTemplate(new NewFileTemplate(&owner, QStringLiteral("h"), QStringLiteral("Creates a C/C++ header file."),
                                           QStringLiteral("Header File"), QStringLiteral("C C++"), none));
    // Three templates give two groups, as the two assembly ones share a group name.
    EXPECT_EQ(texts(dialog.groupList()), (QStringList{"Assembly", "C C++"}));
    dialog.setCurrentGroup(QStringLiteral("Assembly"));
    // Equal template names stay two rows; here only the extensions, asm and s, tell them apart.
    EXPECT_EQ(texts(dialog.templateList()), (QStringList{"Assembly File", "Assembly File"}));
    dialog.setCurrentGroup(QStringLiteral("C C++"));
    dialog.nameEdit()->setText(QStringLiteral("board"));
    // Folder "app", name "board" and the extension "h" of the group's one template give
    // app/board.h.
    EXPECT_EQ(dialog.filePath(), file(QStringLiteral("app/board.h")));
    dialog.show();
    saveScreen(&dialog, QStringLiteral("new-file-dialog"));
    dialog.accept();
    const QString made = QString::fromUtf8(readFile(QStringLiteral("app/board.h")));
    // The typed name reaches the template's text: "board" becomes the guard board_H.
    EXPECT_TRUE(made.contains(QStringLiteral("#ifndef board_H"))) << made.toStdString();
    EXPECT_EQ(opened, QStringList{file(QStringLiteral("app/board.h"))});
    QStringList inProject;
    for (ProjectElement *f : system.getFiles(app))
        inProject << f->fileName();
    EXPECT_EQ(inProject, QStringList{"board.h"});
}

} // namespace
