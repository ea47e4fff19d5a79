// The source navigation history: jumps record where the caret was, Back and Forward walk it.

#include "VeskWindowFixture.h"

#include "editors/codeedit/CodeEdit.h"
#include "ide/actions/Actions.h"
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
