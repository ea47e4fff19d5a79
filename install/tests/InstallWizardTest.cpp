// The installer's wizard on the offscreen platform: every page in its texts with a picture of it, an
// installation walked page by page, the maintenance starts, the overwrite questions, Cancel during the
// copy and the hand-over of a second start.
#include "install/InstallItems.h"
#include "install/InstallLists.h"
#include "install/InstallWizardApplication.h"
#include "install/engine/InstallFileItems.h"
#include "install/engine/InstallMacros.h"
#include "install/engine/InstallOverwrite.h"
#include "install/wizard/InstallFeaturePages.h"
#include "install/wizard/InstallPages.h"
#include "install/wizard/InstallSelectionPages.h"
#include "install/wizard/InstallWizard.h"
#include "tools/testsupport/AnotherUserListener.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

void writeLayoutFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

void saveScreen(QWidget *widget, const QString &name)
{
    const QString folder = QStringLiteral(KESTRUN_SCREENS_DIR);
    QDir().mkpath(folder);
    if (!QFileInfo(folder).isWritable())
        return; // run as another user: the pictures are the owner's
    EXPECT_TRUE(widget->grab().toImage().save(folder + QStringLiteral("/install-") + name + QStringLiteral(".png")))
        << name.toStdString();
}

// The question boxes the next modal loops show, answered in turn: the answer is a button bit, or 0 to
// close the box through its frame. What was asked is kept.
class BoxAnswers : public QObject
{
public:
    struct Asked
    {
        QString title;
        QString text;
        QStringList buttons;
        QString defaultButton;
    };

    explicit BoxAnswers(QList<int> answers, std::function<void(QDialog *)> seen = {})
        : m_answers(std::move(answers))
        , m_seen(std::move(seen))
    {
        connect(&m_timer, &QTimer::timeout, this, &BoxAnswers::poll);
        m_timer.start(10);
    }
    QList<Asked> asked;

private:
    void poll()
    {
        auto *box = qobject_cast<InstallCheckMessageBox *>(QApplication::activeModalWidget());
        if (!box || box == m_last)
            return;
        m_last = box;
        Asked question;
        question.title = box->findChild<QLabel *>(QStringLiteral("title"))->text();
        question.text = box->findChild<QLabel *>(QStringLiteral("text"))->text();
        for (QPushButton *button : box->findChildren<QPushButton *>()) {
            question.buttons.append(button->text());
            if (button->isDefault())
                question.defaultButton = button->text();
        }
        asked.append(question);
        if (m_seen)
            m_seen(box);
        const int answer = m_answers.isEmpty() ? 0 : m_answers.takeFirst();
        if (answer == 0)
            box->close();
        else
            box->findChild<QPushButton *>(QStringLiteral("button-%1").arg(answer))->click();
    }

    QList<int> m_answers;
    std::function<void(QDialog *)> m_seen;
    QPointer<QDialog> m_last;
    QTimer m_timer;
};

// The installer's own items, a component of many files, a file type, an optional component and a
// level-2 one, so that every page of the install flow has something to show.
class WizardProduct : public InstallStandardInstallerConfigurationList
{
public:
    WizardProduct()
    {
        product = new InstallConfigurationItem(this, QStringLiteral("$(Product) $(Version)"),
                                               QStringLiteral("$(Product) $(Version) Installation"), 0, true,
                                               AllPlatforms);
        samples = new InstallArchiveConfigurationItem(QStringLiteral("$(SrcDir)/samples"), QString(),
                                                      QStringLiteral("$(DestDir)/samples"), product,
                                                      QStringLiteral("Sample Files"),
                                                      QStringLiteral("$(Product) sample project and source files"), 0,
                                                      true, AllPlatforms, 3);
        association = new InstallFileAssociationConfigurationItem(
            1, QStringLiteral(".vzp"), QStringLiteral("$(Product) Project File"), QStringLiteral("Wizard Project File"),
            product, QStringLiteral(".vzp File Association"),
            QStringLiteral("Associate files with extension .vzp with $(Product)"), 0, true, AllPlatforms);
        association->addVerb(QStringLiteral("&Open with $(Product) $(Version)"),
                             QStringLiteral("\"$(DestDir)/bin/kestrun\" \"%1\""));
        tutorial = new InstallArchiveConfigurationItem(QStringLiteral("$(SrcDir)/tutorial"), QString(),
                                                       QStringLiteral("$(DestDir)/tutorial"), product,
                                                       QStringLiteral("Tutorial Files"),
                                                       QStringLiteral("$(Product) tutorial files"), 2, true,
                                                       AllPlatforms, 3);
        extras = new InstallArchiveConfigurationItem(QStringLiteral("$(SrcDir)/extras"), QString(),
                                                     QStringLiteral("$(DestDir)/extras"), product,
                                                     QStringLiteral("Extra Files"), QStringLiteral("Extra examples"), 3,
                                                     true, AllPlatforms, 3);
    }
    InstallConfigurationItem *product;
    InstallArchiveConfigurationItem *samples;
    InstallFileAssociationConfigurationItem *association;
    InstallArchiveConfigurationItem *tutorial;
    InstallArchiveConfigurationItem *extras;
};

class Wizard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clearInstallerMacros();
        resetOverwriteAnswers();
        for (const char *name : {"home", "data", "config", "all", "tmp"})
            QDir().mkpath(dir.filePath(QString::fromLatin1(name)));
        saved = {{"HOME", qgetenv("HOME")},           {"XDG_DATA_HOME", qgetenv("XDG_DATA_HOME")},
                 {"XDG_CONFIG_HOME", qgetenv("XDG_CONFIG_HOME")}, {"XDG_DATA_DIRS", qgetenv("XDG_DATA_DIRS")},
                 {"XDG_RUNTIME_DIR", qgetenv("XDG_RUNTIME_DIR")}, {"KESTRUN_SYSTEM_ROOT", qgetenv("KESTRUN_SYSTEM_ROOT")}};
        qputenv("HOME", dir.filePath(QStringLiteral("home")).toUtf8());
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_DIRS", dir.filePath(QStringLiteral("all")).toUtf8());
        qputenv("XDG_RUNTIME_DIR", dir.filePath(QStringLiteral("tmp")).toUtf8());
        // A runtime folder as the system makes it, for this user alone.
        QFile::setPermissions(dir.filePath(QStringLiteral("tmp")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("KESTRUN_SYSTEM_ROOT", dir.filePath(QStringLiteral("sys")).toUtf8());
        layout = dir.filePath(QStringLiteral("layout"));
        destination = dir.filePath(QStringLiteral("opt/Chosen Plac\u00e9/Ferrovane 1.7"));
        writeLayoutFile(layout + QStringLiteral("/bin/setup"), "setup");
        writeLayoutFile(layout + QStringLiteral("/bin/brandle"), "brandle");
        for (int i = 0; i < 12; ++i)
            writeLayoutFile(layout + QStringLiteral("/samples/file%1.c").arg(i, 2, 10, QLatin1Char('0')), "int x;\n");
        writeLayoutFile(layout + QStringLiteral("/tutorial/lesson.txt"), "lesson\n");
        writeLayoutFile(layout + QStringLiteral("/extras/extra.txt"), "extra\n");
        initMacros();
    }
    void TearDown() override
    {
        clearInstallerMacros();
        for (const auto &[name, value] : saved) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    void initMacros()
    {
        initInstallerMacros(QStringLiteral("Tellwyn"), QStringLiteral("Ferrovane"), QStringLiteral("1.7"), layout,
                            dir.filePath(QStringLiteral("opt/$(Company)/$(Product) $(Version)")),
                            QStringLiteral("$(Company)/$(Product) $(Version)"), QStringLiteral("$(DestDir)/bin"),
                            QStringLiteral("$(Company)/$(Product)"), layout + QStringLiteral("/bin/setup"));
    }
    static int currentId(InstallWizardApplication &app)
    {
        return app.wizard() ? static_cast<ClassicInstallWizard *>(app.wizard())->dialogId(app.wizard()->currentDialog())
                            : -1;
    }
    static ClassicInstallWizard *frame(InstallWizardApplication &app)
    {
        return static_cast<ClassicInstallWizard *>(app.wizard());
    }
    static void next(InstallWizardApplication &app) { frame(app)->nextButton()->click(); }

    QTemporaryDir dir;
    std::vector<std::pair<const char *, QByteArray>> saved;
    QString layout;
    QString destination;
};

TEST_F(Wizard, AnInstallationWalksEveryPageAndARemovalTakesItAway)
{
    {
        WizardProduct list;
        InstallWizardApplication app({layout + QStringLiteral("/bin/setup")}, new ClassicInstallWizard(nullptr, QPixmap()),
                                     &list, QStringLiteral("<p>The licence.</p>"));
        ClassicInstallWizard *wizard = frame(app);
        EXPECT_EQ(wizard->windowTitle(), QStringLiteral("Ferrovane 1.7 Setup"));
        EXPECT_EQ(wizard->size(), QSize(496, 354));
        EXPECT_EQ(wizard->currentDialog(), nullptr);
        app.start();

        // Welcome: Back disabled, Next the default.
        ASSERT_EQ(currentId(app), InstallWizardApplication::Welcome);
        EXPECT_EQ(wizard->headerText(), QStringLiteral("<b>Welcome</b><p><ul>"));
        EXPECT_FALSE(wizard->backButton()->isEnabled());
        EXPECT_TRUE(wizard->nextButton()->isDefault());
        EXPECT_EQ(wizard->nextButton()->text(), QStringLiteral("&Next>"));
        EXPECT_TRUE(static_cast<InstallTextDialog *>(wizard->currentDialog())->text().startsWith(
            QStringLiteral("Welcome to the installer for Ferrovane.<p>")));
        saveScreen(wizard, QStringLiteral("welcome"));

        // Help and back again.
        wizard->helpButton()->click();
        ASSERT_EQ(currentId(app), InstallWizardApplication::Help);
        EXPECT_FALSE(wizard->nextButton()->isEnabled());
        EXPECT_FALSE(wizard->helpButton()->isEnabled());
        saveScreen(wizard, QStringLiteral("help"));
        wizard->backButton()->click();
        ASSERT_EQ(currentId(app), InstallWizardApplication::Welcome);

        // The licence: Next only after a choice; refusing and Next ends on the failure page is tested below.
        next(app);
        ASSERT_EQ(currentId(app), InstallWizardApplication::Licence);
        EXPECT_FALSE(wizard->nextButton()->isEnabled());
        EXPECT_TRUE(wizard->cancelButton()->isDefault() || wizard->backButton()->isDefault());
        wizard->currentDialog()->findChild<QRadioButton *>(QStringLiteral("accept"))->click();
        EXPECT_TRUE(wizard->nextButton()->isEnabled());
        saveScreen(wizard, QStringLiteral("licence"));

        // The optional component offered on its own page, sorted rows, unchecked (level 3).
        next(app);
        ASSERT_EQ(currentId(app), InstallWizardApplication::OptionalComponents);
        auto *optional = static_cast<InstallCheckBoxDialog *>(wizard->currentDialog());
        ASSERT_EQ(optional->count(), 1);
        auto *row = static_cast<InstallConfigurationItemCheckBox *>(optional->list()->topLevelItem(0));
        EXPECT_EQ(row->text(0), QStringLiteral("Install Extra Files"));
        EXPECT_FALSE(row->isOn());
        optional->list()->setCurrentItem(row);
        EXPECT_EQ(optional->descriptionText(), QStringLiteral("<b>Description:</b> Extra examples."));
        row->setCheckState(0, Qt::Checked);
        EXPECT_TRUE(list.extras->isSelected());
        saveScreen(wizard, QStringLiteral("additional-components"));

        // The destination, typed: DestDir follows every keystroke.
        next(app);
        ASSERT_EQ(currentId(app), InstallWizardApplication::Destination);
        auto *edit = wizard->currentDialog()->findChild<QLineEdit *>(QStringLiteral("destination"));
        EXPECT_EQ(edit->text(), dir.filePath(QStringLiteral("opt/Tellwyn/Ferrovane 1.7")));
        edit->setText(destination);
        EXPECT_EQ(expandMacros(QStringLiteral("$(InstallerDir)")), destination + QStringLiteral("/bin"));
        saveScreen(wizard, QStringLiteral("destination"));

        next(app);
        ASSERT_EQ(currentId(app), InstallWizardApplication::ProgramFolder);
        EXPECT_EQ(wizard->currentDialog()->findChild<QLineEdit *>()->text(), QStringLiteral("Tellwyn/Ferrovane 1.7"));
        saveScreen(wizard, QStringLiteral("program-folder"));

        // Optional parts exist: the configuration, Custom chosen.
        next(app);
        ASSERT_EQ(currentId(app), InstallWizardApplication::Configuration);
        EXPECT_TRUE(wizard->currentDialog()->findChild<QRadioButton *>(QStringLiteral("typical"))->isChecked());
        EXPECT_FALSE(list.tutorial->willInstall());
        wizard->currentDialog()->findChild<QRadioButton *>(QStringLiteral("full"))->click();
        EXPECT_EQ(app.mode(), InstallApplication::full);
        EXPECT_TRUE(list.tutorial->willInstall());
        wizard->currentDialog()->findChild<QRadioButton *>(QStringLiteral("custom"))->click();
        EXPECT_EQ(app.mode(), InstallApplication::custom);
        saveScreen(wizard, QStringLiteral("configuration"));

        // The feature tree in the list's order, the installer's invisible items left out.
        next(app);
        ASSERT_EQ(currentId(app), InstallWizardApplication::CustomSetup);
        auto *custom = static_cast<InstallCustomSetupDialog *>(wizard->currentDialog());
        ASSERT_EQ(custom->list()->topLevelItemCount(), 1);
        QTreeWidgetItem *top = custom->list()->topLevelItem(0);
        EXPECT_EQ(top->text(1), QStringLiteral("Ferrovane 1.7"));
        ASSERT_EQ(top->childCount(), 4);
        QStringList names;
        for (int i = 0; i < top->childCount(); ++i)
            names << top->child(i)->text(1);
        EXPECT_EQ(names, QStringList({"Sample Files", ".vzp File Association", "Tutorial Files", "Extra Files"}));
        auto *tutorialRow = static_cast<CustomItem *>(top->child(2));
        EXPECT_FALSE(tutorialRow->showsSelected());
        custom->list()->setCurrentItem(tutorialRow);
        EXPECT_EQ(custom->descriptionText(),
                  QStringLiteral("<b>Description:</b> Ferrovane tutorial files.<p><b>Installation Level:</b> Required "
                                 "for full installation.<p><b>Status:</b> Not currently installed."));
        custom->popupSelected(InstallCustomSetupDialog::InstallFeature);
        EXPECT_TRUE(tutorialRow->showsSelected());
        saveScreen(wizard, QStringLiteral("custom-setup"));

        // The file types offered, checked since the association will be installed.
        next(app);
        ASSERT_EQ(currentId(app), InstallWizardApplication::AssociateFiles);
        auto *associate = static_cast<InstallCheckBoxDialog *>(wizard->currentDialog());
        ASSERT_EQ(associate->count(), 1);
        EXPECT_EQ(associate->list()->topLevelItem(0)->text(0), QStringLiteral(".vzp Files"));
        EXPECT_EQ(associate->list()->topLevelItem(0)->checkState(0), Qt::Checked);
        saveScreen(wizard, QStringLiteral("associate-files"));

        // No environment items: straight to the start page.
        next(app);
        ASSERT_EQ(currentId(app), InstallWizardApplication::StartInstallation);
        EXPECT_EQ(wizard->nextButton()->text(), QStringLiteral("&Install"));
        saveScreen(wizard, QStringLiteral("start-installation"));

        // The progress page while the samples are copied.
        bool pictured = false;
        QObject::connect(list.samples, qOverload<const QString &>(&InstallConfigurationItem::progress), &app,
                         [&](const QString &file) {
                             if (pictured || file != QLatin1String("file05.c"))
                                 return;
                             pictured = true;
                             auto *progress = static_cast<InstallProgressDialog *>(wizard->currentDialog());
                             EXPECT_EQ(currentId(app), InstallWizardApplication::Progress);
                             EXPECT_EQ(wizard->headerText(), QStringLiteral("<b>Installing</b><p><ul>"));
                             EXPECT_EQ(progress->itemText(), QStringLiteral("Sample Files"));
                             EXPECT_FALSE(wizard->nextButton()->isEnabled());
                             EXPECT_FALSE(wizard->backButton()->isEnabled());
                             EXPECT_TRUE(progress->showsCurrent());
                             EXPECT_GT(progress->totalBar()->value(), 0);
                             saveScreen(wizard, QStringLiteral("progress"));
                         });
        next(app);
        EXPECT_TRUE(pictured);
        ASSERT_EQ(currentId(app), InstallWizardApplication::Completed);
        EXPECT_EQ(wizard->headerText(), QStringLiteral("<b>Installation Complete</b><p><ul>"));
        EXPECT_EQ(static_cast<InstallTextDialog *>(wizard->currentDialog())->text(),
                  QStringLiteral("Ferrovane 1.7 has now been installed.<p>Click Finish to terminate the installer."));
        EXPECT_FALSE(wizard->cancelButton()->isEnabled());
        saveScreen(wizard, QStringLiteral("installation-complete"));
        next(app);
        EXPECT_TRUE(app.shutdownRequested());
        EXPECT_EQ(app.result(), InstallStandardInstallerApplication::done);
    }
    for (const char *file : {"/bin/uninstall", "/bin/IConf.xml", "/samples/file11.c", "/tutorial/lesson.txt",
                             "/extras/extra.txt"})
        EXPECT_TRUE(QFileInfo::exists(destination + QLatin1String(file))) << file;

    // The removal, as the installed copy starts it.
    resetOverwriteAnswers();
    initMacros();
    {
        WizardProduct list;
        InstallWizardApplication app({destination + QStringLiteral("/bin/uninstall")},
                                     new ClassicInstallWizard(nullptr, QPixmap()), &list, QString());
        ClassicInstallWizard *wizard = frame(app);
        app.start();
        ASSERT_EQ(currentId(app), InstallWizardApplication::StartRemoval);
        EXPECT_EQ(app.mode(), InstallApplication::remove);
        EXPECT_FALSE(wizard->backButton()->isEnabled());
        EXPECT_EQ(wizard->nextButton()->text(), QStringLiteral("&Remove"));
        saveScreen(wizard, QStringLiteral("start-removal"));
        next(app);
        ASSERT_EQ(currentId(app), InstallWizardApplication::Completed);
        EXPECT_EQ(wizard->headerText(), QStringLiteral("<b>Uninstall Complete</b><p><ul>"));
        saveScreen(wizard, QStringLiteral("uninstall-complete"));
        next(app);
        EXPECT_EQ(app.result(), InstallStandardInstallerApplication::removed);
        app.setResult(InstallStandardInstallerApplication::done); // no hand-off out of the test
    }
    QStringList left;
    QDir top(destination);
    for (const QFileInfo &info : top.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
        left << info.fileName();
    EXPECT_EQ(left, QStringList({QStringLiteral("bin")}));
    EXPECT_EQ(QDir(destination + QStringLiteral("/bin")).entryList(QDir::Files),
              QStringList({QStringLiteral("brandle"), QStringLiteral("uninstall")}));
}

TEST_F(Wizard, ModifyAndRepairCheckTheInstallationAndContinueAsARemoval)
{
    {
        WizardProduct list;
        InstallStandardInstallerApplication installer({layout + QStringLiteral("/bin/setup")}, &list, QString());
        setLiteralMacro(QStringLiteral("DestDir"), destination);
        ASSERT_EQ(installer.runUnattended(), 0);
    }
    for (const char *option : {"-modify", "-repair"}) {
        SCOPED_TRACE(option);
        initMacros();
        WizardProduct list;
        InstallWizardApplication app({destination + QStringLiteral("/bin/uninstall"), QString::fromLatin1(option)},
                                     new ClassicInstallWizard(nullptr, QPixmap()), &list, QString());
        EXPECT_EQ(app.mode(), QLatin1String(option) == QLatin1String("-modify") ? InstallApplication::modify
                                                                               : InstallApplication::repair);
        app.start();
        ASSERT_EQ(currentId(app), InstallWizardApplication::StartRemoval);
        EXPECT_EQ(app.mode(), InstallApplication::remove);
        EXPECT_EQ(list.samples->installed(), fullyInstalled);
        EXPECT_EQ(macroValue(QStringLiteral("DestDir")), destination);
        // Cancel on an ordinary page asks the short question; No keeps the page.
        BoxAnswers answers({InstallButton::No});
        frame(app)->cancelButton()->click();
        ASSERT_EQ(answers.asked.size(), 1);
        EXPECT_EQ(answers.asked[0].title, QStringLiteral("The installation removal is not complete"));
        EXPECT_EQ(answers.asked[0].text, QStringLiteral("Setup has not removed Ferrovane.<p>Are you sure you want to "
                                                        "terminate the installation?<p>Click Yes to terminate or No to "
                                                        "continue."));
        EXPECT_EQ(answers.asked[0].buttons, QStringList({"&Yes", "&No"}));
        EXPECT_EQ(answers.asked[0].defaultButton, QStringLiteral("&Yes"));
        EXPECT_FALSE(app.shutdownRequested());
        EXPECT_EQ(currentId(app), InstallWizardApplication::StartRemoval);
        if (QLatin1String(option) == QLatin1String("-repair"))
            saveScreen(frame(app), QStringLiteral("repair-start-removal"));
    }
}

TEST_F(Wizard, OverwriteQuestionsAskInTheBoxAndToAllHoldsForTheRun)
{
    // A newer file and two older ones are there already.
    for (const char *name : {"file01.c", "file02.c", "file03.c"})
        writeLayoutFile(destination + QStringLiteral("/samples/") + QLatin1String(name), "old\n");
    const auto age = [&](const char *name, int days) {
        QFile file(destination + QStringLiteral("/samples/") + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(QDateTime::currentDateTime().addDays(days), QFileDevice::FileModificationTime);
    };
    age("file01.c", 2);
    age("file02.c", -2);
    age("file03.c", -2);

    WizardProduct list;
    InstallWizardApplication app({layout + QStringLiteral("/bin/setup")}, new ClassicInstallWizard(nullptr, QPixmap()),
                                 &list, QString());
    setLiteralMacro(QStringLiteral("DestDir"), destination);
    bool pictured = false;
    BoxAnswers answers({InstallButton::No, InstallButton::YesToAll}, [&](QDialog *box) {
        if (!pictured) {
            pictured = true;
            saveScreen(box, QStringLiteral("overwrite-question"));
        }
    });
    app.start();
    app.setMode(InstallApplication::typical);
    app.onNextClicked(app.page(InstallWizardApplication::StartInstallation));
    ASSERT_EQ(currentId(app), InstallWizardApplication::Completed);
    // No on the newer file; Yes to All on the first older one answers the second.
    ASSERT_EQ(answers.asked.size(), 2);
    EXPECT_EQ(answers.asked[0].title, QStringLiteral("Newer version of file01.c already exists"));
    EXPECT_TRUE(answers.asked[0].text.endsWith(QStringLiteral(" with older file?")));
    EXPECT_EQ(answers.asked[0].buttons, QStringList({"&Yes", "Yes to &All", "&No", "No to A&ll", "&Cancel"}));
    EXPECT_EQ(answers.asked[0].defaultButton, QStringLiteral("&No"));
    EXPECT_EQ(answers.asked[1].title, QStringLiteral("Older version of file02.c already exists"));
    EXPECT_EQ(answers.asked[1].defaultButton, QStringLiteral("&Yes"));
    const auto content = [&](const char *name) {
        QFile file(destination + QStringLiteral("/samples/") + QLatin1String(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    EXPECT_EQ(content("file01.c"), QByteArray("old\n"));
    EXPECT_EQ(content("file02.c"), QByteArray("int x;\n"));
    EXPECT_EQ(content("file03.c"), QByteArray("int x;\n"));
    app.setResult(InstallStandardInstallerApplication::done);
}

TEST_F(Wizard, CancelDuringTheCopyRecordsWhatWasDoneAndTheRemovalCleansItUp)
{
    {
        WizardProduct list;
        InstallWizardApplication app({layout + QStringLiteral("/bin/setup")},
                                     new ClassicInstallWizard(nullptr, QPixmap()), &list, QString());
        setLiteralMacro(QStringLiteral("DestDir"), destination);
        app.start();
        BoxAnswers answers({InstallButton::Yes});
        QObject::connect(list.samples, qOverload<const QString &>(&InstallConfigurationItem::progress), &app,
                         [&](const QString &file) {
                             if (file == QLatin1String("file04.c"))
                                 frame(app)->cancelButton()->click();
                         });
        app.onNextClicked(app.page(InstallWizardApplication::StartInstallation));
        ASSERT_EQ(answers.asked.size(), 1);
        EXPECT_EQ(answers.asked[0].title, QStringLiteral("The installation is not complete"));
        EXPECT_TRUE(answers.asked[0].text.contains(QStringLiteral("may not work properly")));
        EXPECT_TRUE(app.shutdownRequested());
        EXPECT_EQ(app.result(), InstallStandardInstallerApplication::done);
    }
    ASSERT_TRUE(QFileInfo::exists(destination + QStringLiteral("/bin/IConf.xml")));
    EXPECT_TRUE(QFileInfo::exists(destination + QStringLiteral("/samples/file03.c")));
    EXPECT_FALSE(QFileInfo::exists(destination + QStringLiteral("/samples/file05.c")));

    initMacros();
    {
        WizardProduct list;
        InstallWizardApplication app({destination + QStringLiteral("/bin/uninstall")},
                                     new ClassicInstallWizard(nullptr, QPixmap()), &list, QString());
        app.start();
        app.onNextClicked(app.page(InstallWizardApplication::StartRemoval));
        ASSERT_EQ(currentId(app), InstallWizardApplication::Completed);
        // Closing the window here instead of Finish ends at once, asking nothing: no hand-off to the remover.
        BoxAnswers none({});
        frame(app)->close();
        EXPECT_TRUE(none.asked.isEmpty());
        EXPECT_TRUE(app.shutdownRequested());
        EXPECT_EQ(app.result(), InstallStandardInstallerApplication::done);
    }
    EXPECT_FALSE(QFileInfo::exists(destination + QStringLiteral("/samples")));
    EXPECT_FALSE(QFileInfo::exists(destination + QStringLiteral("/bin/IConf.xml")));
}

TEST_F(Wizard, TheFeatureMenuAndTheRemoveQuestion)
{
    WizardProduct list;
    InstallWizardApplication app({layout + QStringLiteral("/bin/setup")}, new ClassicInstallWizard(nullptr, QPixmap()),
                                 &list, QString());
    app.setMode(InstallApplication::custom);
    auto *custom = static_cast<InstallCustomSetupDialog *>(app.page(InstallWizardApplication::CustomSetup));
    frame(app)->showDialog(custom);
    QTreeWidgetItem *samples = custom->list()->topLevelItem(0)->child(0);
    custom->list()->setCurrentItem(samples);

    // Only a left click on the icon opens the menu.
    custom->mouseButtonClicked(2, samples, QPoint(), 0);
    custom->mouseButtonClicked(1, samples, QPoint(), 1);
    EXPECT_EQ(custom->lastMenu(), nullptr);
    custom->mouseButtonClicked(1, samples, QPoint(10, 10), 0);
    ASSERT_NE(custom->lastMenu(), nullptr);
    QStringList entries;
    for (QAction *action : custom->lastMenu()->actions())
        entries << action->text();
    EXPECT_EQ(entries, QStringList({"This feature will be installed on the local hard drive.",
                                    "This feature, and all subfeatures, will be installed on the local hard drive.",
                                    "", "This feature will not be available."}));
    custom->lastMenu()->hide();

    // A required component: No keeps it; Yes, or closing the question through its frame, removes it.
    const struct
    {
        int answer;
        bool kept;
    } cases[] = {{0, false}, {InstallButton::No, true}, {InstallButton::Yes, false}};
    for (const auto &c : cases) {
        list.samples->setInstall(true, false);
        BoxAnswers answers({c.answer});
        custom->popupSelected(InstallCustomSetupDialog::RemoveFeature);
        ASSERT_EQ(answers.asked.size(), 1);
        EXPECT_EQ(answers.asked[0].title, QStringLiteral("Remove Sample Files?"));
        EXPECT_EQ(answers.asked[0].defaultButton, QStringLiteral("&No"));
        EXPECT_EQ(list.samples->willInstall(), c.kept) << c.answer;
        EXPECT_EQ(static_cast<CustomItem *>(samples)->showsSelected(), c.kept) << c.answer;
    }
    // An optional one goes without a question; installing a child switches its parents on.
    QTreeWidgetItem *extras = custom->list()->topLevelItem(0)->child(3);
    custom->list()->setCurrentItem(extras);
    list.product->setInstall(false, false);
    custom->popupSelected(InstallCustomSetupDialog::InstallFeature);
    EXPECT_TRUE(list.product->willInstall());
    EXPECT_TRUE(list.extras->willInstall());
    {
        BoxAnswers none({});
        custom->popupSelected(InstallCustomSetupDialog::RemoveFeature);
        EXPECT_TRUE(none.asked.isEmpty());
    }
    EXPECT_FALSE(list.extras->willInstall());
}

TEST_F(Wizard, TheFrameTheQuestionBoxAndTheProgressPage)
{
    WizardProduct list;
    InstallWizardApplication app({layout + QStringLiteral("/bin/setup")}, new ClassicInstallWizard(nullptr, QPixmap()),
                                 &list, QString());
    ClassicInstallWizard *wizard = frame(app);
    // The installer's windows are drawn in Tahoma at 8 points (the system's nearest face without it).
    const QFont font = installerFont();
    EXPECT_EQ(font.family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(font.pointSize(), 8);
    EXPECT_EQ(font.weight(), QFont::Normal);
    EXPECT_FALSE(font.italic());
    // A page with Back and Next disabled: Cancel is the default.
    auto *progress = static_cast<InstallProgressDialog *>(app.page(InstallWizardApplication::Progress));
    progress->setMode(InstallProgressDialog::Check);
    wizard->showDialog(progress);
    EXPECT_TRUE(wizard->cancelButton()->isDefault());
    EXPECT_EQ(wizard->headerText(), QStringLiteral("<b>Checking For Installed Components</b><p><ul>"));
    EXPECT_FALSE(progress->showsCurrent());
    EXPECT_EQ(progress->totalBar()->maximum(), list.countItems());
    progress->starting(list.samples);
    progress->starting(list.tutorial);
    progress->skipped(3);
    EXPECT_EQ(progress->done(), 5);
    progress->setMode(InstallProgressDialog::Install);
    EXPECT_TRUE(progress->showsCurrent());

    // Closing the window is Cancel, and the window stays.
    InstallWizardDialog *cancelled = nullptr;
    QObject::connect(wizard, &InstallWizard::cancelClicked, [&](InstallWizardDialog *page) { cancelled = page; });
    {
        BoxAnswers answers({InstallButton::No});
        wizard->close();
        EXPECT_EQ(cancelled, progress);
        EXPECT_TRUE(wizard->isVisible());
        ASSERT_EQ(answers.asked.size(), 1);
        EXPECT_TRUE(answers.asked[0].text.contains(QStringLiteral("may not work properly")));
    }
    // A null page is refused.
    EXPECT_THROW(wizard->showDialog(static_cast<InstallWizardDialog *>(nullptr)), InstallException);

    // The question box: buttons in table order, the default focused, the bit as the answer.
    {
        BoxAnswers answers({InstallButton::Yes});
        EXPECT_EQ(askMessage(QString(), QStringLiteral("Text"), InstallButton::Yes | InstallButton::No,
                             InstallButton::No),
                  InstallButton::Yes);
        ASSERT_EQ(answers.asked.size(), 1);
        EXPECT_EQ(answers.asked[0].buttons, QStringList({"&Yes", "&No"}));
        EXPECT_EQ(answers.asked[0].defaultButton, QStringLiteral("&No"));
    }
    {
        BoxAnswers answers({0}, [](QDialog *box) { saveScreen(box, QStringLiteral("question")); });
        EXPECT_EQ(askMessage(QStringLiteral("Installation Error"),
                             QStringLiteral("$(Product) folder not located.<p>Click OK to terminate installation"),
                             InstallButton::Ok, InstallButton::Ok),
                  0);
    }
}

TEST_F(Wizard, ARefusedLicenceEndsOnTheFailurePageAndFinishQuits)
{
    WizardProduct list;
    InstallWizardApplication app({layout + QStringLiteral("/bin/setup")}, new ClassicInstallWizard(nullptr, QPixmap()),
                                 &list, QStringLiteral("<p>The licence.</p>"));
    ClassicInstallWizard *wizard = frame(app);
    app.start();
    next(app);
    ASSERT_EQ(currentId(app), InstallWizardApplication::Licence);
    wizard->currentDialog()->findChild<QRadioButton *>(QStringLiteral("refuse"))->click();
    EXPECT_TRUE(wizard->nextButton()->isEnabled());
    next(app);
    ASSERT_EQ(currentId(app), InstallWizardApplication::Failed);
    EXPECT_EQ(wizard->headerText(), QStringLiteral("<b>Installation Failed</b><p><ul>"));
    EXPECT_EQ(static_cast<InstallTextDialog *>(wizard->currentDialog())->text(),
              QStringLiteral("License agreement not accepted<p>Click Finish to terminate the installer."));
    EXPECT_FALSE(wizard->backButton()->isEnabled());
    EXPECT_FALSE(wizard->cancelButton()->isEnabled());
    EXPECT_EQ(wizard->nextButton()->text(), QStringLiteral("&Finish"));
    saveScreen(wizard, QStringLiteral("installation-failed"));
    // Nothing was written: no run had begun.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("opt"))));
    next(app);
    EXPECT_TRUE(app.shutdownRequested());
    EXPECT_EQ(app.result(), InstallStandardInstallerApplication::failed);
}

// The locate dialogs the next modal loops show, each given a text for its line edit and then OK, or
// cancelled when the text is null. What each showed is kept.
class LocateAnswers : public QObject
{
public:
    struct Shown
    {
        QString caption;
        QString edit;
        int mode;
        QStringList labels;
    };
    explicit LocateAnswers(QList<QString> answers, std::function<void(QDialog *)> seen = {})
        : m_answers(std::move(answers))
        , m_seen(std::move(seen))
    {
        connect(&m_timer, &QTimer::timeout, this, &LocateAnswers::poll);
        m_timer.start(10);
    }
    QList<Shown> shown;

private:
    void poll()
    {
        auto *dialog = qobject_cast<InstallFindFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || dialog == m_last)
            return;
        m_last = dialog;
        Shown seen{dialog->windowTitle(), dialog->lineEdit()->text(), dialog->mode(), {}};
        for (QLabel *label : dialog->findChildren<QLabel *>())
            seen.labels.append(label->text());
        shown.append(seen);
        if (m_seen)
            m_seen(dialog);
        const QString answer = m_answers.isEmpty() ? QString() : m_answers.takeFirst();
        if (answer.isNull()) {
            dialog->findChild<QPushButton *>(QStringLiteral("cancel"))->click();
            return;
        }
        dialog->lineEdit()->setText(answer);
        dialog->findChild<QPushButton *>(QStringLiteral("ok"))->click();
    }

    QList<QString> m_answers;
    std::function<void(QDialog *)> m_seen;
    QPointer<QDialog> m_last;
    QTimer m_timer;
};

TEST_F(Wizard, AMissingSourceIsLocatedThroughTheDialogOrFailsWithItsName)
{
    WizardProduct list;
    InstallWizardApplication app({layout + QStringLiteral("/bin/setup")}, new ClassicInstallWizard(nullptr, QPixmap()),
                                 &list, QString());
    // A file of its own: the typed answer is the path, asked again until it names a file.
    writeLayoutFile(dir.filePath(QStringLiteral("elsewhere/Setup.exe")), "setup");
    {
        bool pictured = false;
        LocateAnswers answers({dir.filePath(QStringLiteral("nowhere/Setup.exe")), dir.filePath(QStringLiteral("elsewhere/Setup.exe"))},
                              [&](QDialog *dialog) {
                                  if (!pictured) {
                                      pictured = true;
                                      saveScreen(dialog, QStringLiteral("locate-file"));
                                  }
                              });
        EXPECT_EQ(locateSourceFile(QStringLiteral("$(HomeDir)/Setup.exe")), dir.filePath(QStringLiteral("elsewhere/Setup.exe")));
        ASSERT_EQ(answers.shown.size(), 2);
        EXPECT_EQ(answers.shown[0].caption, QStringLiteral("Locate File"));
        EXPECT_EQ(answers.shown[0].mode, InstallFindFileDialog::FileMode);
        EXPECT_EQ(answers.shown[0].edit, QStringLiteral("$(HomeDir)/Setup.exe"));
        EXPECT_TRUE(answers.shown[0].labels.contains(
            QStringLiteral("<p>Please locate the Setup.exe file and then click OK to continue. Click Cancel to "
                           "terminate installation.")));
        EXPECT_TRUE(answers.shown[0].labels.contains(QStringLiteral("<p>Cannot find the file named:<p>")
                                                     + dir.filePath(QStringLiteral("home/Setup.exe"))));
        EXPECT_EQ(answers.shown[1].edit, dir.filePath(QStringLiteral("nowhere/Setup.exe")));
    }
    // The installation folder: the answer goes into SrcDir; cancelled, the file's name is the message.
    {
        const QString moved = dir.filePath(QStringLiteral("moved layout"));
        ASSERT_TRUE(QDir().rename(layout, moved));
        LocateAnswers answers({moved, QString()});
        EXPECT_EQ(locateSourceFile(QStringLiteral("$(SrcDir)/bin/setup")), moved + QStringLiteral("/bin/setup"));
        EXPECT_EQ(expandMacros(QStringLiteral("$(SrcDir)")), moved);
        try {
            locateSourceFile(QStringLiteral("$(SrcDir)/Setup.exe"));
            ADD_FAILURE() << "no exception";
        } catch (const InstallException &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Cannot find file 'Setup.exe'"));
        }
        ASSERT_EQ(answers.shown.size(), 2);
        EXPECT_EQ(answers.shown[0].caption, QStringLiteral("Locate Installation Folder"));
        EXPECT_EQ(answers.shown[0].mode, InstallFindFileDialog::SourceFolderMode);
        EXPECT_EQ(answers.shown[0].edit, layout);
        EXPECT_EQ(answers.shown[1].edit, moved);
        ASSERT_TRUE(QDir().rename(moved, layout));
    }
    // A path naming both folders asks for the installation folder; one naming the product folder for it.
    {
        LocateAnswers answers({QString(), QString()});
        EXPECT_THROW(locateSourceFile(QStringLiteral("$(DestDir)/x/$(SrcDir)/missing")), InstallException);
        EXPECT_THROW(locateSourceFile(QStringLiteral("$(DestDir)/missing")), InstallException);
        ASSERT_EQ(answers.shown.size(), 2);
        EXPECT_EQ(answers.shown[0].mode, InstallFindFileDialog::SourceFolderMode);
        EXPECT_EQ(answers.shown[1].mode, InstallFindFileDialog::ProductFolderMode);
        EXPECT_EQ(answers.shown[1].caption, QStringLiteral("Locate Ferrovane Folder"));
    }
}

TEST_F(Wizard, ASecondSetupHandsOverToTheRunningOneAndEnds)
{
    InstallSingleInstance running(QStringLiteral("Tellwyn Associates Limited Kestrun for ARM 1.7 Setup"));
    int activated = 0;
    ASSERT_TRUE(running.listen([&] { ++activated; }));

    // The real installer, started as a second one without a display: it hands over and installs nothing.
    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    second.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    second.start(QStringLiteral(KESTRUN_STAGE_DIR "/bin/setup"), {});
    ASSERT_TRUE(second.waitForStarted(10000));
    while (second.state() != QProcess::NotRunning && timer.elapsed() < 20000)
        QTest::qWait(20);
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_EQ(activated, 1);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("home/.local/opt"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("sys/opt"))));
}

// A listener of another user is no running installer: `setup -remove` with nothing installed then
// reports that it finds no installation, where a hand-over would end at once with 0, having done
// nothing. Without a runtime folder the fallback is this user's own folder, never the shared
// temporary folder where anybody may listen.
TEST_F(Wizard, AListenerOfAnotherUserIsNoRunningInstaller)
{
    if (!AnotherUserListener::canRun())
        GTEST_SKIP() << "becoming another user needs root";
    const QString shared = dir.filePath(QStringLiteral("shared-tmp"));
    ASSERT_TRUE(QDir().mkpath(shared));
    ::chmod(QFile::encodeName(shared).constData(), 01777);
    const QString fallback = shared + QStringLiteral("/kestrun-runtime-") + QString::number(::geteuid());
    const QString runtime = dir.filePath(QStringLiteral("tmp"));
    QString name = productInstallerIdentity();
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    name += QStringLiteral(".") + QString::number(::geteuid());

    struct Case
    {
        const char *name;
        bool withRuntime;  // XDG_RUNTIME_DIR names the user's private folder
        QString socket;    // where the other user listens
        bool squat;        // the other user made the fallback folder first
    };
    const Case cases[] = {
        {"in the shared temporary folder", false, shared + QLatin1Char('/') + name, false},
        {"in the fallback folder it made first", false, fallback + QLatin1Char('/') + name, true},
        {"in the user's own runtime folder", true, runtime + QLatin1Char('/') + name, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(fallback).removeRecursively();
        if (c.squat) {
            ASSERT_TRUE(QDir().mkpath(fallback));
            ASSERT_EQ(::chown(QFile::encodeName(fallback).constData(), AnotherUserListener::otherUser,
                              AnotherUserListener::otherUser),
                      0);
            ::chmod(QFile::encodeName(fallback).constData(), 0700);
        }
        AnotherUserListener other(c.socket, "\n");
        ASSERT_TRUE(other.isListening());

        QProcess second;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("TMPDIR"), shared);
        if (!c.withRuntime)
            environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        second.setProcessEnvironment(environment);
        second.start(QStringLiteral(KESTRUN_STAGE_DIR "/bin/setup"), {QStringLiteral("-remove")});
        ASSERT_TRUE(second.waitForStarted(10000));
        ASSERT_TRUE(second.waitForFinished(60000));
        const QString err = QString::fromLocal8Bit(second.readAllStandardError());
        EXPECT_EQ(second.exitCode(), 1) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("folder not located"))) << err.toStdString();
    }
}

} // namespace

namespace {

TEST_F(Wizard, KeysAloneWalkAnInstallation)
{
    WizardProduct list;
    list.tutorial->setInstall(false, true);
    InstallWizardApplication app({layout + QStringLiteral("/bin/setup")}, new ClassicInstallWizard(nullptr, QPixmap()),
                                 &list, QStringLiteral("<p>The licence.</p>"));
    ClassicInstallWizard *wizard = frame(app);
    app.start();
    wizard->activateWindow();
    QApplication::setActiveWindow(wizard);
    const auto key = [&](int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : wizard;
        QTest::keyClick(target, Qt::Key(code), modifiers);
    };
    key(Qt::Key_Return);
    ASSERT_EQ(currentId(app), InstallWizardApplication::Licence);
    // A mnemonic clicks its button a moment later, as a mouse click would look.
    key(Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return wizard->nextButton()->isEnabled(); }, 5000));
    // "&Next>" and "I do &not accept the Agreement" share their key: it moves the focus between them,
    // and Space presses the one it is on.
    int presses = 0;
    for (; presses < 3 && QApplication::focusWidget() != wizard->nextButton(); ++presses)
        key(Qt::Key_N, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), wizard->nextButton());
    EXPECT_EQ(presses, 2); // as the Xvfb walk presses it
    key(Qt::Key_Space);
    EXPECT_EQ(currentId(app), InstallWizardApplication::OptionalComponents);
    for (int page : {InstallWizardApplication::Destination, InstallWizardApplication::ProgramFolder,
                     InstallWizardApplication::Configuration, InstallWizardApplication::AssociateFiles,
                     InstallWizardApplication::StartInstallation}) {
        key(Qt::Key_Return);
        EXPECT_EQ(currentId(app), page);
    }
    key(Qt::Key_Return);
    EXPECT_EQ(currentId(app), InstallWizardApplication::Completed);
    key(Qt::Key_Return);
    EXPECT_TRUE(app.shutdownRequested());
    app.setResult(InstallStandardInstallerApplication::done);
}

} // namespace
