// The product's main window and the session file beside a solution: the element the window keeps
// its properties in, the bundled sample's own choice of project and configuration, and the caption
// once the session's editors are back.

#include "IdeSessionFixture.h"

#include "ide/actions/Actions.h"
#include "ui/widgets/VeskAction.h"

#include <QApplication>
#include <QDialog>
#include <QDomDocument>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QByteArray sessionFileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeSessionFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QString sessionOf(const QString &solution)
{
    return QFileInfo(solution).absolutePath() + QStringLiteral("/Hello.vzs");
}

} // namespace

class KestrunSessionTest : public IdeSessionFixture
{
};

TEST_F(KestrunSessionTest, TheSampleOpensWithItsProgramActive)
{
    const QString solution = copySample();
    VeskWindow &w = mainWindow();
    w.openSolution(solution);
    EXPECT_EQ(w.activeProjectText(), QStringLiteral("Hello"));
    EXPECT_EQ(w.buildConfiguration(), QStringLiteral("Cortex-M3 Debug"));
    // F7 builds the program.
    EXPECT_EQ(actionTable->BuildBuildProject->text(), QStringLiteral("&Build Hello"));
}

TEST_F(KestrunSessionTest, TheWindowKeepsItsPropertiesUnderTheARMWindowsName)
{
    const QString solution = copySample();
    const QString session = sessionOf(solution);
    VeskWindow &w = mainWindow();
    // Each as a session written by the window would hold it.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Board"), QStringLiteral("ARM7TDMI Release")},
        {QStringLiteral("Hello"), QStringLiteral("Cortex-M3 Release")},
    };
    for (const auto &[project, configuration] : cases) {
        SCOPED_TRACE(project.toStdString());
        writeSessionFile(session, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE Kestrun_for_ARM_Session_File>\n"
                            "<session>\n <Files/>\n <ARMKestrunWindow activeProject=\""
                                + project.toUtf8() + "\" buildConfiguration=\"" + configuration.toUtf8()
                                + "\"/>\n</session>\n");
        w.openSolution(solution);
        EXPECT_EQ(w.activeProjectText(), project);
        EXPECT_EQ(w.buildConfiguration(), configuration);
        w.closeSolution();

        QDomDocument document;
        ASSERT_TRUE(document.setContent(sessionFileBytes(session)));
        const QDomElement root = document.documentElement();
        EXPECT_TRUE(root.firstChildElement(QStringLiteral("KestrunMainWindow")).isNull());
        const QDomElement element = root.firstChildElement(QStringLiteral("ARMKestrunWindow"));
        EXPECT_EQ(element.attribute(QStringLiteral("activeProject")), project);
        EXPECT_EQ(element.attribute(QStringLiteral("buildConfiguration")), configuration);
    }
}

TEST_F(KestrunSessionTest, TheCaptionNamesTheRestoredEditorOnceTheSolutionIsOpen)
{
    const QString solution = copySample();
    const QString main = QFileInfo(solution).absolutePath() + QStringLiteral("/src/main.c");
    writeSessionFile(sessionOf(solution),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE Kestrun_for_ARM_Session_File>\n<session>\n"
               " <Files>\n  <SessionOpenFile useTextEdit=\"1\" selected=\"1\" x=\"0\" y=\"3\" path=\""
                   + main.toUtf8()
                   + "\" codecName=\"UTF-8\"/>\n </Files>\n"
                     " <ARMKestrunWindow activeProject=\"Hello\" buildConfiguration=\"Cortex-M3 Debug\"/>\n"
                     "</session>\n");
    VeskWindow &w = mainWindow();
    // As at start-up: the solution opens before the window is shown.
    w.openSolution(solution);
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral(" - main.c"))) << w.windowTitle().toStdString();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral(" - main.c"))) << w.windowTitle().toStdString();
    w.closeSolution();
    EXPECT_FALSE(w.windowTitle().contains(QStringLiteral("main.c"))) << w.windowTitle().toStdString();

    // Opened while a dialog of the window that stays open (find in files) has the focus.
    QDialog chooser(&w);
    auto *name = new QLineEdit(&chooser);
    chooser.show();
    QApplication::setActiveWindow(&chooser);
    name->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == name; }, 5000));
    w.openSolution(solution);
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral(" - main.c"))) << w.windowTitle().toStdString();
}
