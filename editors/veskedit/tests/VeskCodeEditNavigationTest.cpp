// The source editor's navigation (include files, functions against ctags, templates) and its HTML
// formatting, mini toolbar, find routing and trailing blanks on save.

#include "VeskEditTestSupport.h"

#include "editors/codeedit/Edit.h"
#include "ide/windows/toolcore/SourceBrowserContainer.h"
#include "ide/windows/toolcore/SourceBrowserParser.h"
#include "ide/actions/Actions.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/WidgetStrip.h"

#include <QApplication>
#include <QMainWindow>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

// Records what the editor asks of the main window.
class RecordingHost : public VeskCodeEditHost
{
public:
    // Tests set state to choose the run mode the editor sees; it starts as Idle.
    int runState() const override { return state; }
    // Builds a path without looking at the disk, so a name missing from includeDirectory still
    // gets an answer. An empty includeDirectory gives a null string, meaning the host knows no
    // such file.
    QString findIncludeFile(const Path &, const QString &name, bool) const override
    {
        return includeDirectory.isEmpty() ? QString() : includeDirectory + QLatin1Char('/') + name;
    }
    void navigateTo(const Path &file, int line, int column) override
    {
        // Line and column are recorded as passed, so a jump to the start of a file reads
        // "path:0:0".
        navigated << QStringLiteral("%1:%2:%3").arg(file.path()).arg(line).arg(column);
    }
    bool showFindWindow(bool replace, const QString &text) override
    {
        // The prefix tells a find request from a replace request, and the text after it is what
        // the editor proposes to look for. With nothing proposed the entry ends at the colon, as
        // in "replace:".
        found << (replace ? QStringLiteral("replace:") : QStringLiteral("find:")) + text;
        return true;
    }

    void previewHtml(const QString &html) override { previews << html; }

    int state = Idle;
    QString includeDirectory;
    QStringList navigated;
    QStringList found;
    QStringList previews;
};

// The middle button's menus run the test's code in place of a modal loop.
class NavigationEdit : public VeskCodeEdit
{
public:
    QMenu *shown = nullptr;
    // Lets a test report a finished selection at a chosen point without playing mouse events.
    void release(const QPoint &at) { selectionReleased(at); }

protected:
    // Stores the menu and returns at once, so the caller is not held up as it would be by a menu
    // waiting for a choice.
    void execContextMenu(QMenu *menu, const QPoint &) override { shown = menu; }
};

// One row of the ctags listing, reduced to what the editor's function map holds, a name and a
// line.
struct CtagsFunction
{
    QString name;
    int line;  // from 0
};

// The functions ctags lists for a file, in its order.
QList<CtagsFunction> ctagsFunctions(const QString &file)
{
    QProcess ctags;
    // With -x ctags prints a readable table to standard output instead of writing a tags file, and
    // the kinds options limit it to function definitions, so prototypes and variables do not
    // appear.
    ctags.start(QStringLiteral("ctags"), {QStringLiteral("-x"), QStringLiteral("--kinds-C=f"),
                                          QStringLiteral("--kinds-C++=f"), file});
    // A missing ctags ends up here as well as one that runs too long. The empty list is the
    // failure signal, and the caller has to check for it.
    if (!ctags.waitForFinished(60000))
        return {};
    QList<CtagsFunction> functions;
    for (const QByteArray &row : ctags.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> columns = row.simplified().split(' ');
        if (columns.size() >= 3 && columns[1] == "function")
            functions.append({QString::fromUtf8(columns[0]), columns[2].toInt() - 1});
    }
    return functions;
}

// Flattens one level of a menu for comparison: a separator becomes "-", and a submenu appears by
// its title without its own entries.
QStringList itemTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

} // namespace

// Surrounds each test with a main window, an action table, a recording host and an asker that
// answers by itself. The host and the asker are registered globally, so SetUp and TearDown must
// stay in balance.
class VeskCodeEditNavigationTest : public VeskEditFixture
{
protected:
    void SetUp() override
    {
        VeskEditFixture::SetUp();
        window = std::make_unique<QMainWindow>();
        // The window is passed to the table as its owner. TearDown therefore just clears the
        // pointer and lets the window's destruction do the rest.
        actionTable = new Actions(window.get());
        setVeskCodeEditHost(&host);
        // Takes the place of the question dialog: the text is kept as "title: text" and the
        // default button is the answer, so a test never waits for a user.
        Edit::setAsker([this](const EditQuestion &q) {
            asked << q.title + QStringLiteral(": ") + q.text;
            return q.defaultButton;
        });
    }
    void TearDown() override
    {
        // The asker captures this fixture and the host is a member of it, so both are unregistered
        // before the fixture goes away.
        Edit::setAsker(nullptr);
        setVeskCodeEditHost(nullptr);
        // Editors are released while the action table and the window still exist; the table's
        // pointer is cleared next, and the window goes after that.
        m_editors.clear();
        actionTable = nullptr;
        window.reset();
        VeskEditFixture::TearDown();
    }

    // Creates an editor under the given name and fills it from memory. The extension matters to
    // the tests: the function menu, for instance, differs between .c, .s and .h.
    NavigationEdit *edit(const QString &name, const QStringList &lines)
    {
        auto *e = editor<NavigationEdit>(name);
        e->setLines(lines);
        return e;
    }

    void write(const QString &name, const QByteArray &bytes)
    {
        // Creates the folders of a nested name such as "src/a.h" first, since opening a file for
        // writing does not create them.
        QDir().mkpath(QFileInfo(m_dir.filePath(name)).absolutePath());
        QFile f(m_dir.filePath(name));
        // A failed ASSERT in this helper leaves just the helper; the test is marked as failed but
        // runs on. On success the file is closed, and its bytes are flushed, when f goes out of
        // scope.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    std::unique_ptr<QMainWindow> window;
    RecordingHost host;
    QStringList asked;
};

TEST_F(VeskCodeEditNavigationTest, FunctionMenuAndNextAndPreviousFunctionAgreeWithCtagsOnTheSample)
{
    // The sample's sources, and constructs that hide braces and names from a careless reader.
    for (const char *source : {"samples/Hello/src/main.c", "samples/Hello/src/report.cpp",
                               "editors/veskedit/tests/data/tricky.c"}) {
        SCOPED_TRACE(source);
        // The macro must expand to a string literal, because it is joined to "/" by literal
        // concatenation.
        const QString file = QStringLiteral(KESTRUN_SOURCE_DIR "/") + QLatin1String(source);
        QList<CtagsFunction> expected = ctagsFunctions(file);
        // Without this check a ctags that could not run would leave nothing to compare the editor
        // with.
        ASSERT_FALSE(expected.isEmpty()) << "ctags listed nothing";
        // Where a definition's head spans lines, the source navigator's model gives the line the
        // statement starts on (its return type), ctags the line of the name.
        if (QLatin1String(source).endsWith(QLatin1String("tricky.c"))) {
            for (CtagsFunction &f : expected) {
                if (f.name == QLatin1String("split_header") || f.name == QLatin1String("main"))
                    --f.line;
            }
        }
        auto *e = editor<NavigationEdit>();
        ASSERT_TRUE(e->load(Path(file)));

        // The map orders by name, as the menu does, and holds one line per name. The separate list
        // keeps the line of each row for the walk through the file below.
        QMap<QString, int> map;
        QList<int> lines;
        for (const CtagsFunction &f : expected) {
            map.insert(f.name, f.line);
            lines << f.line;
        }
        EXPECT_EQ(e->functionMap(), map);
        // The signal is emitted by hand so that the menu fills itself without being opened.
        emit e->functionsMenu()->aboutToShow();
        QStringList texts;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            texts << QStringLiteral("%1\t(line %2)").arg(it.key()).arg(it.value() + 1);
        EXPECT_EQ(itemTexts(e->functionsMenu()), texts);
        if (QLatin1String(source).endsWith(QLatin1String("report.cpp"))) {
            e->functionsMenu()->popup(QPoint(10, 10));
            // Gives the popup a chance to be laid out and painted before it is grabbed.
            QApplication::processEvents();
            QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
            EXPECT_TRUE(e->functionsMenu()->grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/function-menu.png")));
            e->functionsMenu()->close();
        }
        // The last entry belongs to the greatest name, not to the lowest function in the file, and
        // map.last() is the line stored for that same name.
        e->functionsMenu()->actions().constLast()->trigger();
        EXPECT_EQ(e->caret().line, map.last());

        // From the top, next function visits every function in line order; previous comes back.
        std::sort(lines.begin(), lines.end());
        e->setCaret(QCodeBufferPosition(0, 0));
        for (int line : lines) {
            e->findNextFunction();
            EXPECT_EQ(e->caret().line, line);
        }
        // The spy starts after the successful walk, so its first message comes from the step
        // beyond the last function.
        QSignalSpy messages(e, &CodeEdit::message);
        e->findNextFunction();
        EXPECT_EQ(messages.value(0).value(0).toString(), QStringLiteral("No next procedure"));
        // The caret already stands on the last function, so the way back starts one before it:
        // with three functions i runs 1, 0. With a single function the loop is skipped.
        for (int i = int(lines.size()) - 2; i >= 0; --i) {
            e->findPrevFunction();
            EXPECT_EQ(e->caret().line, lines[i]);
        }
        e->findPrevFunction();
        EXPECT_EQ(messages.last().value(0).toString(), QStringLiteral("No previous procedure"));
    }
}

TEST_F(VeskCodeEditNavigationTest, FunctionMenuListsLabelsOfAssemblyAndGroupsLongLists)
{
    auto *asmEdit = edit(QStringLiteral("a.s"), {QStringLiteral("loop1:  subs r0, r0, #1"), QStringLiteral("    b loop1"),
                                                QStringLiteral("_start: mov r0, #0"), QStringLiteral("@ comment")});
    emit asmEdit->functionsMenu()->aboutToShow();
    // A label is the first word of a line that starts at column 0, less its colon. The indented
    // branch is left out, while "@" of the comment line is listed. The order follows character
    // codes: "@", "_", then the letters.
    EXPECT_EQ(itemTexts(asmEdit->functionsMenu()),
              QStringList({QStringLiteral("@\t(line 4)"), QStringLiteral("_start\t(line 3)"), QStringLiteral("loop1\t(line 1)")}));
    auto *header = edit(QStringLiteral("a.h"), {QStringLiteral("int f(void) { return 0; }")});
    emit header->functionsMenu()->aboutToShow();
    // The header holds a complete function, yet its menu shows the placeholder.
    EXPECT_EQ(itemTexts(header->functionsMenu()), QStringList{QStringLiteral("(No Functions)")});

    struct Case
    {
        int count;
        QStringList top;
    };
    // Numbers are padded to two digits so that name order equals line order: f02 comes before f10,
    // where f2 would come after it.
    auto functions = [](int count, const char *prefix) {
        QStringList lines;
        for (int i = 0; i < count; ++i)
            lines << QStringLiteral("void %1%2(void) {}").arg(QLatin1String(prefix)).arg(i, 2, 10, QLatin1Char('0'));
        return lines;
    };
    // Exactly 30 stay flat.
    auto *flat = edit(QStringLiteral("flat.c"), functions(30, "f"));
    emit flat->functionsMenu()->aboutToShow();
    EXPECT_EQ(flat->functionsMenu()->actions().size(), 30);
    // 40 of one initial and one of another: a group with "More" first, and the single one directly.
    QStringList lines = functions(40, "f");
    lines << QStringLiteral("void go(void) {}");
    auto *grouped = edit(QStringLiteral("grouped.c"), lines);
    emit grouped->functionsMenu()->aboutToShow();
    const QStringList top = itemTexts(grouped->functionsMenu());
    ASSERT_EQ(top.size(), 2);
    // A group is titled with its first and last names. The "&" marks the shortcut letter in the
    // titles of a grouped menu, also on the single entry, whose line is 41 because 40 lines
    // precede it.
    EXPECT_EQ(top[0], QStringLiteral("&f00 \u2014 f39"));
    EXPECT_EQ(top[1], QStringLiteral("&go\t(line 41)"));
    QMenu *group = grouped->functionsMenu()->actions()[0]->menu();
    ASSERT_NE(group, nullptr);
    const QStringList groupTexts = itemTexts(group);
    // Of the 40 functions 31 stand in the group itself; with "More" and the separator that makes
    // 33 entries. The remaining 9 are in the submenu under "More", which is checked last.
    ASSERT_EQ(groupTexts.size(), 33);
    EXPECT_EQ(groupTexts[0], QStringLiteral("More"));
    EXPECT_EQ(groupTexts[1], QStringLiteral("-"));
    EXPECT_EQ(groupTexts[2], QStringLiteral("f00\t(line 1)"));
    EXPECT_EQ(itemTexts(group->actions()[0]->menu()).size(), 9);
}

TEST_F(VeskCodeEditNavigationTest, IncludeMenuSortsUserThenSystemNamesAndOpensByTheSearchOrder)
{
    auto *e = edit(QStringLiteral("src/main.c"),
                   {QStringLiteral("#include \"b.h\""), QStringLiteral("#include <z.h>"), QStringLiteral("  #include \"x.h\""),
                    QStringLiteral("#include \"a.h\""), QStringLiteral("#include <stdio.h> /* <x> */"),
                    QStringLiteral("#include \"dir\"")});
    emit e->includeFilesMenu()->aboutToShow();
    // Quoted names come first, then a separator, then the names in angle brackets, each part
    // sorted. The indented x.h is not listed. A bracketed name runs to the last ">" of its line,
    // which is why part of the comment after stdio.h is in the entry.
    EXPECT_EQ(itemTexts(e->includeFilesMenu()),
              QStringList({QStringLiteral("\"a.h\""), QStringLiteral("\"b.h\""), QStringLiteral("\"dir\""), QStringLiteral("-"),
                           QStringLiteral("<stdio.h> /* <x>"), QStringLiteral("<z.h>")}));

    // a.h beside the document and in the include folder: the document's wins; b.h only in the
    // include folder; z.h only in the installation's; a folder named like an include opens nothing.
    write(QStringLiteral("src/a.h"), "a");
    write(QStringLiteral("inc/a.h"), "a");
    write(QStringLiteral("inc/b.h"), "b");
    write(QStringLiteral("install/include/z.h"), "z");
    QDir().mkpath(m_dir.filePath(QStringLiteral("src/dir")));
    host.includeDirectory = m_dir.filePath(QStringLiteral("inc"));
    // Chooses an entry by its exact text, quotes or brackets included. A text that matches nothing
    // triggers nothing, and shows up as a missing jump in the comparison below.
    auto open = [&](const QString &text) {
        for (QAction *a : e->includeFilesMenu()->actions())
            if (a->text() == text)
                a->trigger();
    };
    for (const char *name : {"\"a.h\"", "\"b.h\"", "<z.h>"})
        open(QString::fromLatin1(name));
    // For z.h the host's answer is a path in inc where there is no file, so the jump has to come
    // from the installation's include folder.
    EXPECT_EQ(host.navigated, QStringList({m_dir.filePath(QStringLiteral("src/a.h")) + QStringLiteral(":0:0"),
                                           m_dir.filePath(QStringLiteral("inc/b.h")) + QStringLiteral(":0:0"),
                                           installDir() + QStringLiteral("/include/z.h:0:0")}));
    open(QStringLiteral("\"dir\""));
    // Still three jumps: the folder caused the warning and no navigation.
    EXPECT_EQ(host.navigated.size(), 3);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Warning: Can't open dir for reading")});

    auto *none = edit(QStringLiteral("none.c"), {QStringLiteral("int x;")});
    emit none->includeFilesMenu()->aboutToShow();
    EXPECT_EQ(itemTexts(none->includeFilesMenu()), QStringList{QStringLiteral("(No Include Files)")});
    // The placeholder is disabled so that it cannot be chosen as if it were a file.
    EXPECT_FALSE(none->includeFilesMenu()->actions()[0]->isEnabled());
}

TEST_F(VeskCodeEditNavigationTest, TemplateExpandsWithTheCaretAtTheBarInTwoUndoSteps)
{
    auto *e = edit(QStringLiteral("t.c"), {QStringLiteral("    for"), QStringLiteral("  sw")});
    // The list is read in threes: the word, its description and the text, where "|" marks the
    // caret's place and is not inserted.
    VeskCodeEdit::loadTemplates({QStringLiteral("for"), QStringLiteral("for loop"), QStringLiteral("for (|;;)\n{\n}"),
                                 QStringLiteral("sw"), QStringLiteral("switch"), QStringLiteral("switch (x)\n\n|case 0:")});
    QSignalSpy messages(e, &CodeEdit::message);
    e->setCaret(QCodeBufferPosition(0, 7));
    // The numbers are the word's start column and the column after its end: "for" takes up columns
    // 4 to 6 behind four blanks.
    EXPECT_TRUE(e->expandTemplateWord(QStringLiteral("for"), 4, 7));
    // The later lines of the template take over the indent of the line it was expanded on, so the
    // closing brace ends at column 5.
    EXPECT_EQ(e->text(1 - 1, 0, 2, 5), QStringLiteral("    for (;;)\n    {\n    }"));
    // The bar follows the five characters of "for (", and the indent adds four, which gives column
    // 9.
    EXPECT_EQ(e->caret(), QCodeBufferPosition(0, 9));
    EXPECT_EQ(messages.last().value(0).toString(), QStringLiteral("Expanded template 'for loop'"));
    e->undo();
    // The first undo removes the expansion but leaves a blank after the word; that blank is a step
    // of its own and goes with the second undo.
    EXPECT_EQ(e->buffer().textRef(0), QStringLiteral("    for "));
    e->undo();
    EXPECT_EQ(e->buffer().textRef(0), QStringLiteral("    for"));

    // A bar at the start of a later line, after an empty line, lands after the indent.
    e->setCaret(QCodeBufferPosition(1, 4));
    EXPECT_TRUE(e->expandTemplateWord(QStringLiteral("sw"), 2, 4));
    EXPECT_EQ(e->caret(), QCodeBufferPosition(3, 2));
    EXPECT_FALSE(e->expandTemplateWord(QStringLiteral("nothing"), 0, 7));
}

TEST_F(VeskCodeEditNavigationTest, HtmlTagsWrapAndUnwrapTheSelectionOrTheWord)
{
    struct Case
    {
        const char *text;
        int anchor, end;  // selection columns, -1 none
        // Decides the place where there is no selection; the tag then goes around the word at the
        // caret, or is inserted as an empty pair if there is no word.
        int caret;
        const char *tag;
        const char *result;
        int caretAfter;
    };
    // The caret moves by the length of the opening tag. In the first row it goes from 6 to 9 with
    // "<b>", in the second back from 9 to 6, and "<h1>" moves it from 4 to 8. The third row shows
    // that an existing tag is recognised in either case.
    const Case cases[] = {
        {"a word b", 2, 6, 6, "b", "a <b>word</b> b", 9},
        {"a <b>word</b> b", 5, 9, 9, "b", "a word b", 6},
        {"a <B>word</B> b", 5, 9, 9, "b", "a word b", 6},
        {"hello there", -1, -1, 2, "i", "<i>hello</i> there", 5},
        {"a  b", -1, -1, 2, "i", "a <i></i> b", 5},
        {"word", 0, 4, 4, "h1", "<h1>word</h1>", 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        auto *e = edit(QStringLiteral("p.htm"), {QString::fromLatin1(c.text)});
        e->setCaret(QCodeBufferPosition(0, c.caret));
        if (c.anchor >= 0)
            e->setSelection(QCodeBufferPosition(0, c.anchor), QCodeBufferPosition(0, c.end));
        e->toggleHtmlTag(QString::fromLatin1(c.tag));
        EXPECT_EQ(e->buffer().textRef(0), QString::fromLatin1(c.result));
        EXPECT_FALSE(e->hasSelection());
        EXPECT_EQ(e->caret().column, c.caretAfter);
    }
    // Over two lines the caret keeps its place in the text, at either end of the selection, and
    // never lands inside a tag.
    const struct
    {
        // With the caret at the end, only the closing tag is added on its line, behind it, so
        // (1,5) stays. With the caret at the start, "<b>" is inserted there and the caret goes
        // past it, from column 4 to 7.
        QCodeBufferPosition anchor, caret, caretAfter;
    } spans[] = {
        {{0, 4}, {1, 5}, {1, 5}},
        {{1, 5}, {0, 4}, {0, 7}},
    };
    for (const auto &c : spans) {
        auto *e = edit(QStringLiteral("p.htm"), {QStringLiteral("one two"), QStringLiteral("three four")});
        e->setCaret(c.caret);
        e->setSelection(c.anchor, c.caret);
        e->bold();
        EXPECT_EQ(e->text(), QStringLiteral("one <b>two\nthree</b> four"));
        EXPECT_EQ(e->caret(), c.caretAfter);
        // Selects exactly the text between the tags, which starts at column 7 behind "<b>", so the
        // second call takes the tags away again.
        e->setSelection(QCodeBufferPosition(0, 7), QCodeBufferPosition(1, 5));
        e->bold();
        EXPECT_EQ(e->text(), QStringLiteral("one two\nthree four"));
    }

    auto *e = edit(QStringLiteral("p.htm"), {QStringLiteral("word")});
    // During a recording bold() leaves the text alone, so the word is still bare once the
    // recording is cancelled.
    CodeEdit::startRecording();
    e->bold();
    CodeEdit::cancelRecording();
    EXPECT_EQ(e->buffer().textRef(0), QStringLiteral("word"));
    e->horizontalLine();
    EXPECT_EQ(e->buffer().textRef(0), QStringLiteral("<hr/>word"));
    EXPECT_TRUE(e->isActionEnabled(28));
    EXPECT_TRUE(e->isActionEnabled(29));
}

TEST_F(VeskCodeEditNavigationTest, CtrlApostrophePreviewsTheWholeDocument)
{
    auto *e = edit(QStringLiteral("page.htm"), {QStringLiteral("<p>one</p>"), QStringLiteral("<p>two</p>")});
    e->show();
    QTest::keyClick(e, Qt::Key_Apostrophe, Qt::ControlModifier);
    // The host receives the lines joined by a newline, without any selection having been made.
    EXPECT_EQ(host.previews, QStringList{QStringLiteral("<p>one</p>\n<p>two</p>")});
    // The key is taken as a command: no apostrophe reaches the text.
    EXPECT_EQ(e->text(), QStringLiteral("<p>one</p>\n<p>two</p>"));
}

TEST_F(VeskCodeEditNavigationTest, MiniToolbarOffersTheSelectionsCommandsAboveThePointer)
{
    setting(QStringLiteral("Text Editor/Mini Toolbar"))->setValue(true);
    auto *e = edit(QStringLiteral("m.c"), {QStringLiteral("int count;"), QStringLiteral("int other;")});
    e->resize(400, 200);
    e->show();
    struct Case
    {
        int state;
        // With 0 the selection is "count" on the first line; with 1 it reaches into the second
        // line, which swaps the commands for a name for those that work on whole lines.
        int endLine;
        QStringList tips;
    };
    // Expected tips are taken from the host's actions, so the test depends on the commands' names
    // and not on their wording.
    auto text = [this](const char *name) { return host.action(QString::fromLatin1(name))->text(); };
    // A stopped program adds the two watch commands, while the HTML commands are offered in all
    // three cases.
    const Case cases[] = {
        {VeskCodeEditHost::Stopped, 0,
         {text("DebugQuickWatch"), text("EditGoToDefinition"), text("EditFindNextSelected"), text("DebugAddToWatch"),
          text("HTMLBold"), text("HTMLItalic"), text("HTMLUnderline")}},
        {VeskCodeEditHost::Idle, 0, {text("EditGoToDefinition"), text("EditFindNextSelected"), text("HTMLBold"),
                                     text("HTMLItalic"), text("HTMLUnderline")}},
        {VeskCodeEditHost::Idle, 1, {text("EditIndent"), text("EditOutdent"), text("EditComment"), text("HTMLBold"),
                                     text("HTMLItalic"), text("HTMLUnderline")}},
    };
    for (const Case &c : cases) {
        host.state = c.state;
        e->setSelection(QCodeBufferPosition(0, 4), QCodeBufferPosition(c.endLine, 9));
        e->release(QPoint(300, 300));
        WidgetStrip *strip = e->miniToolbar();
        ASSERT_NE(strip, nullptr);
        QStringList tips;
        // Children are found in the order they were added, so the comparison covers the order of
        // the buttons as well as their presence.
        for (QToolButton *b : strip->findChildren<QToolButton *>())
            tips << b->toolTip();
        EXPECT_EQ(tips, c.tips);
        // The strip keeps the pointer's x and lies 46 pixels higher, 300 - 46 = 254.
        EXPECT_EQ(strip->pos(), QPoint(300, 254));
        if (c.state == VeskCodeEditHost::Stopped) {
            QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
            EXPECT_TRUE(strip->grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/mini-toolbar.png")));
        }
        strip->close();
    }
}

TEST_F(VeskCodeEditNavigationTest, FindAndReplaceGoToTheFindWindowWhenTheSettingSaysSo)
{
    auto *e = edit(QStringLiteral("f.c"), {QStringLiteral("int count;"), QStringLiteral("int other;")});
    setting(QStringLiteral("Text Editor/Find/Use Find and Replace Window"))->setValue(true);
    // Nothing is selected here, so find() proposes the word around the caret, "count".
    e->setCaret(QCodeBufferPosition(0, 5));
    e->find();
    // A selection over more than one line is not proposed as search text, hence the bare
    // "replace:" below.
    e->setSelection(QCodeBufferPosition(0, 1), QCodeBufferPosition(1, 2));
    e->replace();
    EXPECT_EQ(host.found, QStringList({QStringLiteral("find:count"), QStringLiteral("replace:")}));
}

TEST_F(VeskCodeEditNavigationTest, TrailingBlanksStrippedOnSaveAsSedStripsThem)
{
    // Just blanks and tabs count as trailing: the form feed after "int b;" has to survive, and the
    // no-break space stands at the start of its line. The literal is split before "end" because
    // the "e" would otherwise be read as part of the hexadecimal escape.
    const QByteArray original = "int a;  \t\nint b;\x0c \n\t\n  x = 1; // note \t \n\xc2\xa0" "end \n";
    write(QStringLiteral("s.c"), original);
    setting(QStringLiteral("Text Editor/Delete Trailing Space On Save"))->setValue(true);
    auto *e = editor<NavigationEdit>();
    ASSERT_TRUE(e->load(Path(m_dir.filePath(QStringLiteral("s.c")))));
    // The edit and its undo bring the text back to what was loaded, so the saved file can differ
    // from the original by the stripping alone.
    e->enter();
    e->undo();
    ASSERT_TRUE(e->save());
    // Saving has replaced s.c, so sed needs a copy of the original bytes under another name.
    write(QStringLiteral("s.c.orig"), original);
    QProcess sed;
    sed.setStandardInputFile(m_dir.filePath(QStringLiteral("s.c.orig")));
    // The C++ string passes a backslash and a "t" on to sed, which GNU sed takes as a tab inside
    // the brackets.
    sed.start(QStringLiteral("sed"), {QStringLiteral("s/[ \\t]*$//")});
    ASSERT_TRUE(sed.waitForFinished(20000));
    QFile saved(m_dir.filePath(QStringLiteral("s.c")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Compares raw bytes, so a change to line ends or to the encoding would fail here too.
    EXPECT_EQ(saved.readAll(), sed.readAllStandardOutput());
}

TEST_F(VeskCodeEditNavigationTest, DefinitionsComeFromTheNavigatorsModelThenFromTheDocument)
{
    // The navigator knows "report" from another file; the document knows only its own "local".
    SourceBrowserContainer model;
    // The model is filled from the same text that is written to disk below, so its lines fit the
    // loaded file: the declaration at 0 and the definition at 3.
    SourceBrowserParser(&model, nullptr)
        .parse(QStringLiteral("void report(int code);\n\n\nvoid report(int code)\n{\n}\n"), m_dir.filePath("report.c"));
    write("report.c", "void report(int code);\n\n\nvoid report(int code)\n{\n}\n");
    // The model is a local of this test, so the registration must be withdrawn before the function
    // returns.
    setSourceNavigatorModel(&model);
    // Adds an answer to openFile: it notes the path and hands back an editor prepared by the test,
    // in which the jump then sets the caret.
    struct Opening : RecordingHost
    {
        QWidget *openFile(const Path &file) override
        {
            opened << file.path();
            return target;
        }
        QStringList opened;
        CodeEdit *target = nullptr;
    } opening;
    setVeskCodeEditHost(&opening);
    auto *other = editor<NavigationEdit>("report.c");
    ASSERT_TRUE(other->load(Path(m_dir.filePath("report.c"))));
    // Can be set only now, because the host has to be registered before the editor it returns is
    // created.
    opening.target = other;

    auto *e = edit("main.c", {"static void local(void) {}", "", "int main(void)", "{", "  report(local());", "}"});
    // In "  report(local());" the name report covers columns 2 to 7 and local columns 9 to 13, so
    // column 4 picks the first and column 12, further down, the second.
    e->setCaret(QCodeBufferPosition(4, 4));
    e->goToDefinition();
    EXPECT_EQ(opening.opened, QStringList{m_dir.filePath("report.c")});
    EXPECT_EQ(other->caret().line, 3);
    // The jump moved the caret of the other editor; this one still stands on report, so the
    // declaration can be asked for without setting it again.
    e->goToDeclaration();
    EXPECT_EQ(other->caret().line, 0);

    QSignalSpy messages(e, &CodeEdit::message);
    e->setCaret(QCodeBufferPosition(4, 12));
    e->goToDefinition();
    // The model has no "local", so the function found in the document itself is used, on its first
    // line.
    EXPECT_EQ(e->caret().line, 0);
    e->setCaret(QCodeBufferPosition(2, 1));
    e->goToDefinition(); // "int" is nowhere
    // This is the first message since the spy was set up, so the successful jump to local sent
    // none.
    EXPECT_EQ(messages.value(0).value(0).toString(), QStringLiteral("Definition of 'int' not found"));
    setSourceNavigatorModel(nullptr);
    // The local host is destroyed at the end of this function, so the fixture's host takes its
    // place again before that.
    setVeskCodeEditHost(&host);
}
