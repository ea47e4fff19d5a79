// The main window's messages: errors on the status bar or in a box, the services it offers the
// targets, and the text form of splitter sizes.

#include "VeskWindowSolutionSupport.h"

#include "ide/mainwindow/VeskWindowRouting.h"
#include "ide/windows/tools/FindFilesDialog.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ide/windows/tools/OutputWindow.h"
#include "ui/widgets/ProgressLabel.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/VeskStatusBar.h"

#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QTimer>

using VeskWindowToolsTest = VeskWindowSolutionFixture;

// Closes each modal dialog as soon as it shows and records its class and title.
class ModalCloser : public QObject
{
public:
    ModalCloser()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                seen << QString::fromLatin1(dialog->metaObject()->className()) + QLatin1Char(':') + dialog->windowTitle();
                dialog->reject();
            }
        });
        m_timer.start(20);
    }
    QStringList seen;

private:
    QTimer m_timer;
};

TEST_F(VeskWindowToolsTest, ErrorsGoToTheStatusBarOnlyWhenItShowsAndTheSettingSaysSo)
{
    struct Case
    {
        const char *name;
        const char *mode;
        bool statusBarShown;
        bool onStatusBar;
    };
    const Case cases[] = {
        {"on status bar, shown", "On Status Bar", true, true},
        {"on status bar, hidden", "On Status Bar", false, false},
        {"dialog, shown", "Using Dialog", true, false},
    };
    VeskWindow &w = window();
    w.show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        environmentSettings->value(EnvironmentSetting::ErrorDisplayMode)->setValue(QString::fromLatin1(c.mode));
        w.veskStatusBar()->setVisible(c.statusBarShown);
        w.veskStatusBar()->clearMessage();
        answers.asked.clear();
        QPointer<ProgressLabel> progress = new ProgressLabel(w.veskStatusBar());
        w.displayError(QStringLiteral("a<p>b"));
        EXPECT_TRUE(progress.isNull());
        if (c.onStatusBar) {
            EXPECT_TRUE(answers.asked.isEmpty());
            EXPECT_EQ(w.veskStatusBar()->messageText(), QStringLiteral("a b"));
            EXPECT_EQ(w.veskStatusBar()->messageKind(), int(VeskStatusBar::Error));
        } else {
            ASSERT_EQ(answers.asked.size(), 1);
            EXPECT_EQ(answers.asked[0].title, QStringLiteral("Kestrun"));
            EXPECT_EQ(answers.asked[0].text, QStringLiteral("a<p>b"));
            EXPECT_EQ(answers.asked[0].answer, QStringLiteral("OK"));
        }
    }
}

TEST_F(VeskWindowToolsTest, MessageSlotsShowTheirKindOnTheStatusBar)
{
    VeskWindow &w = window();
    w.show();
    const std::pair<void (VeskWindow::*)(const QString &), int> cases[] = {
        {&VeskWindow::showNote, VeskStatusBar::Note},
        {&VeskWindow::showWarning, VeskStatusBar::Warning},
        {&VeskWindow::showError, VeskStatusBar::Error},
    };
    for (const auto &[slot, kind] : cases) {
        (w.*slot)(QStringLiteral("text %1").arg(kind));
        EXPECT_EQ(w.veskStatusBar()->messageKind(), kind);
        EXPECT_EQ(w.veskStatusBar()->messageText(), QStringLiteral("text %1").arg(kind));
    }
    w.showMessage(QStringLiteral("plain"));
    EXPECT_EQ(w.veskStatusBar()->currentMessage(), QStringLiteral("plain"));
}

TEST_F(VeskWindowToolsTest, ServicesAskThroughTheWindowsQuestions)
{
    VeskWindow &w = window();
    VeskWindowServices services(&w);
    EXPECT_TRUE(services.hasMainWindow());
    services.showError(QStringLiteral("Target"), QStringLiteral("Lost"));
    answers.plan = {"No"};
    EXPECT_FALSE(services.confirm(QStringLiteral("Erase"), QStringLiteral("Erase all?")));
    EXPECT_TRUE(services.confirm(QStringLiteral("Erase"), QStringLiteral("Erase all?")));
    ASSERT_EQ(answers.asked.size(), 3);
    EXPECT_EQ(answers.asked[0].title, QStringLiteral("Target"));
    EXPECT_EQ(answers.asked[0].text, QStringLiteral("Lost"));
    EXPECT_EQ(answers.asked[1].answer, QStringLiteral("No"));
    EXPECT_EQ(answers.asked[2].answer, QStringLiteral("Yes"));
}

TEST(VeskWindowIntLists, SplitterSizesAsText)
{
    const std::pair<const char *, QList<int>> split[] = {
        {"200,,300", {200, 300}}, {"x,5", {0, 5}}, {"", {}}, {"1,2,3", {1, 2, 3}}, {"-4", {-4}}};
    for (const auto &[text, list] : split)
        EXPECT_EQ(splitIntList(QString::fromLatin1(text)), list) << text;
    EXPECT_EQ(joinIntList({200, 0, 300}), QStringLiteral("200,0,300"));
    EXPECT_EQ(joinIntList({}), QString());
}

TEST_F(VeskWindowToolsTest, DialogCommandsRunTheirDialogModally)
{
    VeskWindow &w = window();
    w.show();
    ModalCloser closer;
    w.helpAboutClicked();
    w.keyboardMapClicked();
    ASSERT_EQ(closer.seen.size(), 2) << closer.seen.join(", ").toStdString();
    EXPECT_TRUE(closer.seen[0].startsWith(QStringLiteral("AboutDialog:")));
    EXPECT_TRUE(closer.seen[1].startsWith(QStringLiteral("KeyboardMapDialog:")));
}

TEST_F(VeskWindowToolsTest, FindInProjectFolderSearchesTheSelectedProjectElseTheActiveOne)
{
    VeskWindow &w = window();
    SelectingSolutionWindow explorer(&w);
    w.setSolutionWindow(&explorer);
    auto *dialog = new FindFilesDialog(&w);
    w.setFindFilesDialog(dialog);
    w.openSolution(sampleSolution());
    w.setActiveProject(QStringLiteral("Hello"));
    ASSERT_EQ(w.activeProjectText(), QStringLiteral("Hello"));
    const auto folder = [dialog] { return QDir::cleanPath(QDir::fromNativeSeparators(dialog->folder())); };

    // A file of the other project is selected: its project's folder.
    explorer.current = theProjectSystem->findElementByFile(theProjectSystem->root(),
                                                           Path(sampleFolder() + QStringLiteral("/board/board.xml")));
    ASSERT_NE(explorer.current, nullptr);
    w.findInProjectDirectoryFiles();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(folder(), sampleFolder() + QStringLiteral("/board"));

    explorer.current = nullptr;
    w.findInProjectDirectoryFiles();
    EXPECT_EQ(folder(), sampleFolder());

    // Without a solution the folder stays.
    dialog->hide();
    w.closeSolution();
    w.findInProjectDirectoryFiles();
    EXPECT_EQ(folder(), sampleFolder());
    dialog->hide();
    w.setSolutionWindow(nullptr);
}

TEST_F(VeskWindowToolsTest, AddNewProjectGoesToTheSolutionHoldingTheSelection)
{
    const QString linkedFile = workFolder() + QStringLiteral("/Other.vzp");
    writeFileBytes(linkedFile, "<!DOCTYPE Kestrun_Project_File>\n<solution Name=\"Other\" version=\"1\">\n"
                               "  <project Name=\"Lib\">\n"
                               "    <configuration Name=\"Common\" project_type=\"Library\"/>\n"
                               "  </project>\n</solution>\n");
    VeskWindow &w = window();
    SelectingSolutionWindow explorer(&w);
    w.setSolutionWindow(&explorer);
    QList<ProjectElement *> solutions;
    setNewProjectDialogRunner([&](QWidget *, const NewProjectDialogRequest &request) { solutions << request.solution; });

    w.addNewProjectToSolution();
    w.openSolution(sampleSolution());
    ProjectElement *root = theProjectSystem->root();
    ProjectElement *linked = theProjectSystem->linkSolution(root, linkedFile);
    ASSERT_NE(linked, nullptr);
    ASSERT_NE(linked, root);
    explorer.current = theProjectSystem->findProjectByName(linked, QStringLiteral("Lib"));
    ASSERT_NE(explorer.current, nullptr);
    w.addNewProjectToSolution();
    explorer.current = theProjectSystem->findProjectByName(root, QStringLiteral("Board"));
    w.addNewProjectToSolution();
    explorer.current = nullptr;
    w.addNewProjectToSolution();
    setNewProjectDialogRunner(nullptr);

    EXPECT_EQ(solutions, (QList<ProjectElement *>{nullptr, linked, root, root}));
    w.setSolutionWindow(nullptr);
}

TEST(VeskWindowQuestions, WithoutAnAskerTheBoxesShowAndCloseAsDeclined)
{
    setWindowAsker(nullptr);
    ModalCloser closer;
    QWidget parent;
    parent.show();
    const int answer = askWindowQuestion(&parent, WindowQuestion::Warning, QStringLiteral("Save Solution"),
                                         QStringLiteral("Save?"), VeskMessageBox::Yes | VeskMessageBox::Default,
                                         VeskMessageBox::No, VeskMessageBox::Cancel | VeskMessageBox::Escape);
    EXPECT_EQ(answer, int(VeskMessageBox::Cancel));
    VeskWindowServices services(&parent);
    EXPECT_FALSE(services.confirm(QStringLiteral("Erase"), QStringLiteral("Erase all?")));
    services.showError(QStringLiteral("Target"), QStringLiteral("Lost"));
    EXPECT_EQ(closer.seen, (QStringList{QStringLiteral("VeskMessageBox:Save Solution"),
                                        QStringLiteral("ConfirmDialog:Erase"), QStringLiteral("VeskMessageBox:Target")}));
}

TEST_F(VeskWindowToolsTest, LogMenuListsTheOutputPagesAndMarksTheOneShown)
{
    VeskWindow &w = window();
    auto *output = new OutputWindow(&w);
    output->addLog(QStringLiteral("&Build Log"), new QWidget);
    output->addLog(QStringLiteral("&Target Log"), new QWidget);
    output->showLog(QStringLiteral("&Target Log"));
    auto *menu = w.findChild<VeskPopupMenu *>(QStringLiteral("LogMenu"));
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    QStringList items;
    for (QAction *a : menu->actions())
        items << a->text() + (a->isChecked() ? QStringLiteral("*") : QString());
    EXPECT_EQ(items, QStringList({QStringLiteral("&Build Log"), QStringLiteral("&Target Log*")}));
    menu->actions()[0]->trigger();
    EXPECT_TRUE(output->isCurrentLog(QStringLiteral("&Build Log")));
}
