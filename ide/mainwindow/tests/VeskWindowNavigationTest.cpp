// The source navigation history: jumps record where the caret was, Back and Forward walk it; a
// definition that debug information names is looked for as the debugger's sources are.

#include "VeskWindowFixture.h"

#include "editors/codeedit/CodeEdit.h"
#include "editors/veskedit/VeskCodeEditHost.h"
#include "ide/actions/Actions.h"
#include "ide/mainwindow/VeskWindowTools.h"
#include "ui/dialogs/VeskMessageBox.h"
#include "ui/widgets/VeskAction.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

class VeskWindowNavigationTest : public VeskWindowFixture
{
protected:
    void SetUp() override
    {
        VeskWindowFixture::SetUp();
        for (const char *name : {"a.c", "b.c", "c.c"}) {
            QFile f(m_dir.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            for (int i = 0; i < 40; ++i)
                f.write("int x;\n");
        }
    }

    VeskWindow::SourcePosition at(const char *name, int line, int column = 2)
    {
        return {Path(m_dir.filePath(QString::fromLatin1(name))), line, column};
    }

    // The file, line and column of the current code editor's caret.
    QString where()
    {
        QApplication::processEvents();
        auto *edit = dynamic_cast<CodeEdit *>(window().activeEdit(true));
        if (!edit)
            return QStringLiteral("none");
        return edit->path().fileName() + QStringLiteral(":%1:%2").arg(edit->caret().line).arg(edit->caret().column);
    }

    bool backEnabled() const { return actionTable->SourceBrowserBack->isEnabled(); }
    bool forwardEnabled() const { return actionTable->SourceBrowserForward->isEnabled(); }

    QTemporaryDir m_dir;
};

TEST_F(VeskWindowNavigationTest, BackAndForwardWalkTheJumpsAndANewJumpClearsForward)
{
    VeskWindow &w = window();
    w.show();
    w.activateWindow();
    // No editor yet: the jump goes, recording nothing.
    w.navigateToSourcePosition(at("a.c", 5));
    EXPECT_EQ(where(), QStringLiteral("a.c:5:2"));
    EXPECT_TRUE(w.editorManager()->sourceHistory().back.isEmpty());
    EXPECT_FALSE(backEnabled());

    w.navigateToSourcePosition(at("b.c", 10));
    w.navigateToSourcePosition(at("c.c", 20, 0));
    EXPECT_EQ(where(), QStringLiteral("c.c:20:0"));
    EXPECT_TRUE(backEnabled());
    EXPECT_FALSE(forwardEnabled());

    w.sourceNavigateBack();
    EXPECT_EQ(where(), QStringLiteral("b.c:10:2"));
    w.sourceNavigateBack();
    EXPECT_EQ(where(), QStringLiteral("a.c:5:2"));
    EXPECT_FALSE(backEnabled());
    EXPECT_TRUE(forwardEnabled());
    // An empty back history changes nothing.
    w.sourceNavigateBack();
    EXPECT_EQ(where(), QStringLiteral("a.c:5:2"));

    w.sourceNavigateForward();
    EXPECT_EQ(where(), QStringLiteral("b.c:10:2"));
    w.sourceNavigateForward();
    EXPECT_EQ(where(), QStringLiteral("c.c:20:0"));
    EXPECT_FALSE(forwardEnabled());

    w.sourceNavigateBack();
    w.sourceDropBookmark();
    EXPECT_FALSE(forwardEnabled());
    EXPECT_EQ(w.editorManager()->sourceHistory().back.size(), 2);

    // A closed file opens again when Back reaches it.
    dynamic_cast<CodeEdit *>(w.activeEdit(true))->close();
    QApplication::processEvents();
    w.sourceNavigateBack();
    EXPECT_EQ(where(), QStringLiteral("b.c:10:2"));
}

TEST_F(VeskWindowNavigationTest, IncludeFileOpensAtItsFirstLineAndBackReturnsToTheInclude)
{
    QFile header(m_dir.filePath(QStringLiteral("a.h")));
    ASSERT_TRUE(header.open(QIODevice::WriteOnly));
    header.write("int first;\nint second;\n");
    header.close();
    QFile source(m_dir.filePath(QStringLiteral("main.c")));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("int x;\n#include \"a.h\"\n");
    source.close();
    VeskWindow &w = window();
    w.show();
    w.activateWindow();
    w.navigateToSourcePosition({Path(source.fileName()), 1, 3});
    ASSERT_EQ(where(), QStringLiteral("main.c:1:3"));
    auto *edit = qobject_cast<VeskCodeEdit *>(dynamic_cast<CodeEdit *>(w.activeEdit(true)));
    ASSERT_NE(edit, nullptr);
    emit edit->includeFilesMenu()->aboutToShow();
    ASSERT_EQ(edit->includeFilesMenu()->actions().size(), 1);
    edit->includeFilesMenu()->actions()[0]->trigger();
    EXPECT_EQ(where(), QStringLiteral("a.h:0:0"));
    w.sourceNavigateBack();
    EXPECT_EQ(where(), QStringLiteral("main.c:1:3"));
}

TEST_F(VeskWindowNavigationTest, ADefinitionGoesThroughTheDebugSourceLookupAndIsRecorded)
{
    VeskWindow &w = window();
    w.show();
    w.activateWindow();
    QStringList asked;
    QString located;
    setSourceFileChooser([&](const QString &caption, const QString &name) {
        asked << caption + QLatin1Char('|') + name;
        return located;
    });
    setWindowAsker([&](QWidget *, const WindowQuestion &q) {
        asked << q.title + QStringLiteral(": ") + q.text;
        return int(VeskMessageBox::No);
    });
    w.navigateToSourcePosition(at("a.c", 5));
    ASSERT_EQ(where(), QStringLiteral("a.c:5:2"));

    // The line of debug information counts from 1; the caret goes to the line's start.
    veskCodeEditHost()->goToDefinition(Path(m_dir.filePath(QStringLiteral("b.c"))), 12);
    EXPECT_EQ(where(), QStringLiteral("b.c:11:0"));
    EXPECT_TRUE(asked.isEmpty());

    // A file that is not where the debug information says: the user locates it.
    located = m_dir.filePath(QStringLiteral("c.c"));
    veskCodeEditHost()->goToDefinition(Path(QStringLiteral("/build/elsewhere/c.c")), 3);
    EXPECT_EQ(where(), QStringLiteral("c.c:2:0"));
    EXPECT_EQ(asked, QStringList{QStringLiteral("Locate /build/elsewhere/c.c|c.c")});

    // Not located: the caret stays where it was.
    asked.clear();
    located.clear();
    veskCodeEditHost()->goToDefinition(Path(QStringLiteral("/build/elsewhere/gone.c")), 7);
    EXPECT_EQ(where(), QStringLiteral("c.c:2:0"));
    EXPECT_EQ(asked, (QStringList{QStringLiteral("Locate /build/elsewhere/gone.c|gone.c"),
                                  QStringLiteral("Debug: Ignore /build/elsewhere/gone.c in future?")}));

    // Back walks the places the definitions were left from.
    w.sourceNavigateBack();
    EXPECT_EQ(where(), QStringLiteral("b.c:11:0"));
    w.sourceNavigateBack();
    EXPECT_EQ(where(), QStringLiteral("a.c:5:2"));
    setWindowAsker({});
    setSourceFileChooser({});
}
