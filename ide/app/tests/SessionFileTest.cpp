// The session file: what is written, what is read back, and what damaged files leave alone.

#include "SessionTestSupport.h"

#include "foundation/Utf8Text.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class SessionFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test's body from running, so no test works with a folder
        // that was not made.
        ASSERT_TRUE(folder.isValid());
        // Only the path is set. Until a test saves or writes it, no file is there.
        sessionPath = folder.filePath(QStringLiteral("sample.vzs"));
    }

    // A file that exists, so the reader opens it.
    QString makeFile(const QString &name)
    {
        const QString path = folder.filePath(name);
        // Not fatal, because the fatal checks work only in functions that return nothing.
        EXPECT_TRUE(writeBytes(path, "x\n"));
        return path;
    }

    // Every stored property of the window set to a value other than its initial one.
    static void fillWindow(StandInARMKestrunWindow &window)
    {
        // Reading is compared with a second window filled here, so a value equal to the initial
        // one would hide a property that was never stored.
        window.autoConnectTarget = QStringLiteral("Simulator");
        // Above 2147483647, the largest signed 32-bit number, so a detour through a signed type
        // would show.
        window.autoConnectCapabilities = 4000000000u;
        window.buildConfiguration = QStringLiteral("THUMB Debug");
        window.activeProject = QStringLiteral("blinky");
        window.fileDialogInitialDirectory = QStringLiteral("/home/user/src");
        window.fileDialogDefaultFilter = QStringLiteral("C Files (*.c)");
        // The blank in the second folder shows that the list is not split at blanks.
        window.debugSearchPath = {QStringLiteral("/a"), QStringLiteral("/b c")};
        window.debugSearchFileMap = {QStringLiteral("x=y")};
    }

    // Caret, scroll position, debug path and codec stay at the defaults of SessionEditor unless a
    // test sets them.
    static SessionEditor editor(SessionEditor::Kind kind, const QString &path, bool current = false)
    {
        SessionEditor e;
        e.kind = kind;
        e.path = path;
        e.current = current;
        return e;
    }

    // Removes the folder and all the test's files when the fixture is destroyed.
    QTemporaryDir folder;
    QString sessionPath;
};

TEST_F(SessionFileTest, DocumentTypeIsTheProductNameWithUnderscores)
{
    // An XML name cannot contain blanks, so underscores take their place.
    EXPECT_EQ(sessionDocType(), QStringLiteral("Kestrun_for_ARM_Session_File"));
}

// Saves six editors, three registry objects and a filled window, checks the file itself, then
// loads it into an untouched host and compares. The file checks come first, so a failure tells
// whether the writing or the reading is at fault.
TEST_F(SessionFileTest, EverythingStoredComesBackOnReading)
{
    // The name has letters outside ASCII, which takes the path through the encoding both ways.
    const QString source = makeFile(QStringLiteral("ünï.c"));
    const QString other = makeFile(QStringLiteral("last.c"));
    const QString listing = makeFile(QStringLiteral("startup.o"));
    const QString image = makeFile(QStringLiteral("image.bin"));
    const QString map = makeFile(QStringLiteral("chip.xml"));

    StandInHost writer;
    fillWindow(writer.window);
    SessionEditor current = editor(SessionEditor::SourceEditor, source, true);
    // The four positions are all different, so two swapped fields cannot go unnoticed.
    current.caretColumn = 7;
    current.caretLine = 120;
    current.topLine = 100;
    current.leftColumn = 3;
    current.debugPath = QStringLiteral("/build/ünï.c");
    current.codecName = QStringLiteral("UTF-8");
    SessionEditor view = editor(SessionEditor::SourceView, listing);
    // A position is given here as well, yet the reader must not apply it to a view.
    view.caretColumn = 5;
    view.caretLine = 9;
    // The fourth editor has no path and gets no record, so the five records are source, listing,
    // image, map and last.c. The current editor is the first one, which tells focusing the current
    // editor apart from focusing the last one opened.
    writer.editors = {current, view, editor(SessionEditor::BinaryEditor, image),
                      editor(SessionEditor::OtherEditor, QString()), editor(SessionEditor::OtherEditor, map),
                      editor(SessionEditor::SourceEditor, other)};
    // The navigator has no value to save. It must still get an element, which on reading differs
    // from having none.
    RecordingSessionObject watch(QStringLiteral("w1")), project(QStringLiteral("p")), navigator;
    // Listed with Watch1 first; the file is checked below for the order of the keys instead.
    SessionObjectRegistry registry{{QStringLiteral("Watch1"), &watch},
                                   {QStringLiteral("Project"), &project},
                                   {QStringLiteral("SourceNavigatorWindow"), &navigator}};
    ASSERT_TRUE(saveSession(writer, &registry, sessionPath));

    // UTF-8 without an XML declaration, well-formed for an outside reader.
    const QByteArray bytes = readBytes(sessionPath);
    EXPECT_TRUE(bytes.startsWith("<!DOCTYPE Kestrun_for_ARM_Session_File>\n<session>"))
        << bytes.left(120).constData();
    EXPECT_TRUE(isValidUtf8(bytes.constData(), size_t(bytes.size())));
    EXPECT_TRUE(bytes.contains("ünï.c"));
    // The exit code is 0 for a well-formed file. The call gives a negative number when the program
    // cannot be started, so the test needs xmllint installed.
    EXPECT_EQ(QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), sessionPath}), 0);

    // Registry elements in ascending key order, then the files, then the main window.
    QDomDocument document;
    ASSERT_TRUE(document.setContent(bytes));
    QStringList order;
    for (QDomElement e = document.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        order << e.tagName();
    EXPECT_EQ(order, (QStringList{"Project", "SourceNavigatorWindow", "Watch1", "Files", "StandInARMKestrunWindow"}));
    const QDomElement navigatorElement = document.documentElement().firstChildElement("SourceNavigatorWindow");
    // Empty but present: the reader then gets an element that is not null.
    EXPECT_FALSE(navigatorElement.hasChildNodes());
    EXPECT_TRUE(navigatorElement.attributes().isEmpty());
    const QDomNodeList records = document.documentElement().firstChildElement("Files").childNodes();
    // Fatal on a mismatch, as the records are then taken by their place: 0 is the source, 2 the
    // image.
    ASSERT_EQ(records.size(), 5); // the untitled editor is not recorded
    const QDomElement first = records.at(0).toElement();
    EXPECT_EQ(first.attribute("codecName"), "UTF-8");
    EXPECT_EQ(first.attribute("selected"), "1");
    EXPECT_TRUE(first.hasAttribute("objectName")); // the toolkit's object name, as the walk reaches it
    const QDomElement binary = records.at(2).toElement();
    EXPECT_EQ(binary.attribute("useBinaryEdit"), "1");
    EXPECT_EQ(binary.attribute("selected"), "0");
    // No codec was set for this editor, so the record carries the default name.
    EXPECT_EQ(binary.attribute("codecName"), "Latin1");
    const QDomElement windowElement = document.documentElement().firstChildElement("StandInARMKestrunWindow");
    // Unlike the editors' records, the window's element leaves out the toolkit's object name.
    EXPECT_FALSE(windowElement.hasAttribute("objectName"));
    // A list becomes one attribute with a line break between its items, so the blank inside an
    // item is kept.
    EXPECT_EQ(windowElement.attribute("debugSearchPath"), "/a\n/b c");

    StandInHost reader;
    // The last of these is registered for reading alone, under a key the file has no element for.
    RecordingSessionObject watchBack, projectBack, navigatorBack, absent;
    SessionObjectRegistry readRegistry{{QStringLiteral("Watch1"), &watchBack},
                                       {QStringLiteral("Project"), &projectBack},
                                       {QStringLiteral("SourceNavigatorWindow"), &navigatorBack},
                                       {QStringLiteral("Breakpoints"), &absent}};
    ASSERT_TRUE(loadSession(reader, &readRegistry, sessionPath));

    // Filled by the same function as the writer's window. The comparison goes through the
    // properties by name, which is how a property lost on the way is named in the message.
    StandInARMKestrunWindow expected;
    fillWindow(expected);
    for (const char *name : {"autoConnectTarget", "autoConnectCapabilities", "buildConfiguration", "activeProject",
                             "fileDialogInitialDirectory", "fileDialogDefaultFilter", "debugSearchPath",
                             "debugSearchFileMap"})
        EXPECT_EQ(reader.window.property(name), expected.property(name)) << name;

    EXPECT_EQ(watchBack.loadedValue, "w1");
    EXPECT_EQ(watchBack.loadedItems, 1);
    EXPECT_EQ(projectBack.loadedValue, "p");
    EXPECT_FALSE(navigatorBack.loadedNull);
    // An object without an element is still called, once and with a null element, so it can tell
    // that nothing was stored for it.
    EXPECT_TRUE(absent.loadedNull);
    EXPECT_EQ(absent.loads, 1);

    // Fatal on a mismatch, since openedAt() is then called for places 0 to 4.
    ASSERT_EQ(reader.opened.size(), 5u);
    const StandInEditor *text = reader.openedAt(0);
    EXPECT_EQ(text->how, "text");
    EXPECT_EQ(text->path, source);
    EXPECT_EQ(text->codecName, "UTF-8");
    EXPECT_TRUE(text->positioned);
    // Column, line, top line and left column in one comparison, matching the 7, 120, 100 and 3
    // given above.
    EXPECT_EQ((std::array<int, 4>{text->column, text->line, text->topLine, text->leftColumn}),
              (std::array<int, 4>{7, 120, 100, 3}));
    EXPECT_EQ(text->debugPath, "/build/ünï.c");
    // A view of an object file goes to its file type's handler and gets no position.
    EXPECT_EQ(reader.openedAt(1)->how, "file");
    EXPECT_FALSE(reader.openedAt(1)->positioned);
    EXPECT_EQ(reader.openedAt(2)->how, "binary");
    EXPECT_EQ(reader.openedAt(3)->how, "file");
    EXPECT_EQ(reader.openedAt(4)->how, "text");
    // The plain source file was saved without a codec and opens with the default one.
    EXPECT_EQ(reader.openedAt(4)->codecName, "Latin1");
    // The current editor at saving is focused, though it is not the last record.
    EXPECT_EQ(reader.focused, text);
    // Focus is set once for the whole file, not once for every record.
    EXPECT_EQ(reader.focusCalls, 1);
}

TEST_F(SessionFileTest, NoEditorsWritesAnEmptyFilesElementAndFocusesNothing)
{
    StandInHost writer;
    // A null registry is allowed for saving and loading: no registry elements are written or read.
    ASSERT_TRUE(saveSession(writer, nullptr, sessionPath));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(readBytes(sessionPath)));
    const QDomElement files = document.documentElement().firstChildElement("Files");
    // The element must be there even with no editors; only its children are missing.
    ASSERT_FALSE(files.isNull());
    EXPECT_FALSE(files.hasChildNodes());

    StandInHost reader;
    ASSERT_TRUE(loadSession(reader, nullptr, sessionPath));
    EXPECT_TRUE(reader.opened.empty());
    EXPECT_EQ(reader.focusCalls, 0);
}

// Records built by hand: which files open and which editor ends up focused.
TEST_F(SessionFileTest, ReadingOpensWhatExistsAndFocusesTheLastSelected)
{
    const QString a = makeFile("a.c"), b = makeFile("b.c"), c = makeFile("c.c");
    // Named but never made, so its record points at nothing.
    const QString vanished = folder.filePath("gone.c");
    const QString directory = folder.filePath("sub");
    ASSERT_TRUE(QDir().mkdir(directory));
    // Builds one record with useTextEdit set; extra adds further attributes, such as the one that
    // asks for the binary editor.
    auto record = [](const QString &path, int selected, const char *extra = "") {
        return QStringLiteral("<SessionOpenFile path=\"%1\" selected=\"%2\" useTextEdit=\"1\" %3/>")
            .arg(path)
            .arg(selected)
            .arg(QString::fromLatin1(extra));
    };
    struct Case
    {
        const char *name;
        QString files;
        QStringList opened;
        QString focused; // empty: nothing focused
        QString refuse = QString();
    };
    // In the first case a and b are marked as selected and c is not: all three open and b, the
    // later one, gets the focus. In the last case a opens and is selected, then c is refused
    // although selected, and the focus does not fall back to a.
    const Case cases[] = {
        {"later selected wins", record(a, 1) + record(b, 1) + record(c, 0), {a, b, c}, b},
        {"later selected binary editor becomes current", record(a, 1) + record(b, 1, "useBinaryEdit=\"1\""), {a, b}, b},
        {"vanished file skipped quietly", record(vanished, 1) + record(a, 0), {a}, QString()},
        {"folder named as a file is skipped", record(directory, 0) + record(b, 1), {b}, b},
        {"other children give empty records", "<Other path=\"" + a + "\"/>text<!-- c -->" + record(c, 1), {c}, c},
        {"refused open leaves no current editor", record(a, 1) + record(c, 1), {a}, QString(), c},
    };
    for (const Case &test : cases) {
        ASSERT_TRUE(writeBytes(sessionPath, ("<session><Files>" + test.files + "</Files></session>").toUtf8()));
        StandInHost reader;
        reader.refused = QStringList{test.refuse};
        // Skipped and refused files do not make the load fail; it still returns true.
        ASSERT_TRUE(loadSession(reader, nullptr, sessionPath)) << test.name;
        QStringList opened;
        for (const auto &e : reader.opened)
            opened << e->path;
        EXPECT_EQ(opened, test.opened) << test.name;
        // A null pointer is turned into an empty path, so that one comparison covers the cases
        // without focus as well.
        EXPECT_EQ(reader.focused ? reader.focused->path : QString(), test.focused) << test.name;
    }
}

TEST_F(SessionFileTest, MainWindowElementIsAppliedOnlyUnderItsClassAndUpToTheStopClass)
{
    struct Case
    {
        const char *name;
        QByteArray text;
        QString project;
    };
    // Only an element named after the window's class is applied, whatever the document type says.
    // The first case also carries name attributes, which must not rename the window.
    const Case cases[] = {
        {"own class", R"(<session><StandInARMKestrunWindow activeProject="new" objectName="evil" name="evil"/></session>)",
         "new"},
        {"another class", R"(<session><ARMKestrunWindow activeProject="new"/></session>)", "old"},
        {"missing attributes keep values", R"(<session><StandInARMKestrunWindow autoConnectTarget="t"/></session>)",
         "old"},
        {"foreign document type", R"(<!DOCTYPE Other_Session_File><session><StandInARMKestrunWindow activeProject="new"/></session>)",
         "new"},
        {"bad number keeps the value", R"(<session><StandInARMKestrunWindow autoConnectCapabilities="many"/></session>)",
         "old"},
    };
    for (const Case &test : cases) {
        ASSERT_TRUE(writeBytes(sessionPath, test.text));
        StandInHost reader;
        // A name, project and number are set beforehand, so that every value the file should leave
        // alone can be recognised afterwards.
        reader.window.setObjectName("window");
        reader.window.activeProject = "old";
        reader.window.autoConnectCapabilities = 9;
        ASSERT_TRUE(loadSession(reader, nullptr, sessionPath)) << test.name;
        EXPECT_EQ(reader.window.activeProject, test.project) << test.name;
        EXPECT_EQ(reader.window.objectName(), "window") << test.name;
        // Holds in every case: four texts do not mention the number, and in the fifth "many"
        // cannot be converted, so 9 stays.
        EXPECT_EQ(reader.window.autoConnectCapabilities, 9u) << test.name;
    }
}

TEST_F(SessionFileTest, ADerivedWindowKeepsItsSessionUnderTheClassThatNamesTheElement)
{
    // Hands out a window of a derived class in place of the one the base host owns.
    struct ProductHost : StandInHost
    {
        StandInProductWindow product;
        QObject *sessionWindow() override { return &product; }
    };
    ProductHost writer;
    fillWindow(writer.product);
    // The element must be named after the base class, so the derived window's own class name does
    // not appear in the file.
    ASSERT_TRUE(saveSession(writer, nullptr, sessionPath));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(readBytes(sessionPath)));
    const QDomElement session = document.documentElement();
    EXPECT_TRUE(session.firstChildElement("StandInProductWindow").isNull());
    EXPECT_EQ(session.firstChildElement("StandInARMKestrunWindow").attribute("activeProject"), "blinky");

    // The rule for reading is the same: the base class's element is applied to the derived window,
    // and one under the derived class's own name is ignored.
    const std::pair<QByteArray, QString> cases[] = {
        {R"(<session><StandInARMKestrunWindow activeProject="new" buildConfiguration="THUMB Release"/></session>)",
         "new"},
        {R"(<session><StandInProductWindow activeProject="new"/></session>)", "old"},
    };
    for (const auto &[text, project] : cases) {
        ASSERT_TRUE(writeBytes(sessionPath, text));
        ProductHost reader;
        reader.product.activeProject = "old";
        ASSERT_TRUE(loadSession(reader, nullptr, sessionPath)) << text.constData();
        EXPECT_EQ(reader.product.activeProject, project) << text.constData();
    }
}

// The same body is read without a declaration, with a UTF-8 one that does not fit its bytes, and
// with the fitting Latin-1 one. Each must lead to the same file.
TEST_F(SessionFileTest, EightBitTextIsReadAsLatin1WithoutADeclarationAndMendedWithOne)
{
    // These two bytes are é in UTF-8.
    const QString name = QString::fromUtf8("caf\xc3\xa9.c");
    const QString path = makeFile(name);
    // In Latin-1 the é is the single byte E9. Followed by a full stop it is not valid UTF-8, so a
    // strict UTF-8 reading of the body would fail.
    const QByteArray latin1Path = path.toLatin1();
    const QByteArray body = "<session><Files><SessionOpenFile path=\"" + latin1Path + "\" useTextEdit=\"1\"/></Files></session>";
    for (const QByteArray &text : {body, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body,
                                   "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + body}) {
        ASSERT_TRUE(writeBytes(sessionPath, text));
        StandInHost reader;
        ASSERT_TRUE(loadSession(reader, nullptr, sessionPath)) << text.left(40).constData();
        // The file exists under the correct name, so a wrongly decoded path would leave this list
        // empty.
        ASSERT_EQ(reader.opened.size(), 1u) << text.left(40).constData();
        EXPECT_EQ(reader.openedAt(0)->path, path);
    }
}

// Damaged files: the reader says no before any window is asked, and the file stays as it was.
TEST_F(SessionFileTest, DamagedFilesChangeNothing)
{
    const QString a = makeFile("a.c");
    // Every opened element is closed again, so the text is well-formed and its nesting is the one
    // reason to refuse it.
    const QByteArray deep = QByteArray("<session>") + QByteArray("<Files>").repeated(MaxSessionDepth + 10)
                            + QByteArray("</Files>").repeated(MaxSessionDepth + 10) + "</session>";
    struct Case
    {
        const char *name;
        QByteArray text;
    };
    // The truncated text holds a complete record of an existing file, so a reader that opened
    // files while still parsing would be caught. The binary text gives its length, 5, because it
    // starts with a zero byte, at which a plain string would end.
    const Case cases[] = {
        {"empty", ""},
        {"not XML", "this is not a session"},
        {"truncated", "<session><Files><SessionOpenFile path=\"" + a.toUtf8() + "\" useTextEdit=\"1\"/>"},
        {"two roots", "<session/><session/>"},
        {"too deep", deep},
        {"binary", QByteArray("\x00\x01\x02\xff\xfe", 5)},
    };
    for (const Case &test : cases) {
        ASSERT_TRUE(writeBytes(sessionPath, test.text));
        StandInHost reader;
        reader.window.activeProject = "kept";
        RecordingSessionObject object;
        SessionObjectRegistry registry{{QStringLiteral("Project"), &object}};
        EXPECT_FALSE(loadSession(reader, &registry, sessionPath)) << test.name;
        // No call at all, not even one with a null element as for a well-formed file that lacks
        // the element.
        EXPECT_EQ(object.loads, 0) << test.name;
        EXPECT_TRUE(reader.opened.empty()) << test.name;
        EXPECT_EQ(reader.window.activeProject, "kept") << test.name;
        // Reading must neither repair nor replace the damaged file.
        EXPECT_EQ(readBytes(sessionPath), test.text) << test.name;
    }

    // Missing, a folder, a device, and a file larger than any session.
    const QString huge = folder.filePath("huge.vzs");
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte over the limit. Setting the length spares the test from writing the content.
        ASSERT_TRUE(file.resize(MaxSessionFileSize + 1));
    }
    // The device never comes to an end, so a reader that went on until the end of the file would
    // not return.
    for (const QString &path : {folder.filePath("missing.vzs"), folder.path(), QStringLiteral("/dev/zero"), huge}) {
        StandInHost reader;
        RecordingSessionObject object;
        SessionObjectRegistry registry{{QStringLiteral("Project"), &object}};
        EXPECT_FALSE(loadSession(reader, &registry, path)) << path.toStdString();
        EXPECT_EQ(object.loads, 0);
    }
}

// A pipe named as the session file: refused at once, not read (an open would wait for a writer).
TEST_F(SessionFileTest, APipeIsRefusedWithoutWaitingForAWriter)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(sessionPath).constData(), 0600), 0);
    // Runs in a thread of its own, so that the test can give up waiting if the reader hangs.
    auto reading = std::async(std::launch::async, [this] {
        StandInHost reader;
        return loadSession(reader, nullptr, sessionPath);
    });
    // The 20 seconds are only an upper limit; the wait ends as soon as the reader answers.
    const bool answered = reading.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    // Needed before the result is fetched: get(), and the destructor of a future made by
    // std::async, wait for the thread. Opening the pipe for writing ends the reader's wait, and
    // closing it again gives the reader the end of the file.
    if (!answered) {
        // Lets a reader that waits in its open go.
        const int fd = ::open(QFile::encodeName(sessionPath).constData(), O_WRONLY);
        if (fd >= 0)
            ::close(fd);
    }
    EXPECT_TRUE(answered);
    EXPECT_FALSE(reading.get());
}

// Both texts are well-formed, so loading succeeds, unlike with damaged files. What cannot be found
// is reported to the registered objects as null.
TEST_F(SessionFileTest, ForeignRootAndUnknownElementsGiveNullElementsAndOpenNothing)
{
    // The first text has a Project element, but under another root, so it does not count. In the
    // second the unknown element is passed over and the Project after it is found.
    for (const QByteArray &text : {QByteArray("<workspace><Project value=\"x\"/><Files/></workspace>"),
                                   QByteArray("<session><Unknown><Deep/></Unknown><Project value=\"p\"/></session>")}) {
        ASSERT_TRUE(writeBytes(sessionPath, text));
        StandInHost reader;
        RecordingSessionObject project, watch;
        SessionObjectRegistry registry{{QStringLiteral("Project"), &project}, {QStringLiteral("Watch1"), &watch}};
        ASSERT_TRUE(loadSession(reader, &registry, sessionPath));
        EXPECT_EQ(project.loads, 1);
        EXPECT_EQ(watch.loads, 1);
        EXPECT_TRUE(watch.loadedNull);
        // Null is expected exactly for the text with the other root; the check holds for both
        // passes of the loop.
        EXPECT_EQ(project.loadedNull, !text.startsWith("<session>"));
        EXPECT_TRUE(reader.opened.empty());
    }
}

TEST_F(SessionFileTest, FailedWriteReportsFalseAndKeepsTheOldFile)
{
    ASSERT_TRUE(writeBytes(sessionPath, "old session"));
    // A plain file that is then used as if it were a folder, so nothing can be created below it.
    const QString blocker = makeFile("plain");
    StandInHost writer;
    RecordingSessionObject object("v");
    SessionObjectRegistry registry{{QStringLiteral("Project"), &object}};
    // A folder in place of the file, and a file in place of the folder.
    for (const QString &path : {folder.path(), blocker + QStringLiteral("/s.vzs")}) {
        EXPECT_FALSE(saveSession(writer, &registry, path)) << path.toStdString();
    }
    // One save for each of the two paths: the objects are asked although the writing then fails.
    EXPECT_EQ(object.saves, 2); // asked to save in any case
    EXPECT_EQ(readBytes(sessionPath), "old session");
    EXPECT_EQ(readBytes(blocker), "x\n");
    EXPECT_EQ(sessionWriteErrorText("/p/s.vzs"), "Cannot open /p/s.vzs for writing");
    EXPECT_EQ(sessionWriteErrorTitle(), "Cannot save session file");
}

// Two outcomes for text that XML cannot hold: an editor's record is left out and the save
// succeeds, while a window value makes the whole save fail.
TEST_F(SessionFileTest, NamesTheDocumentCannotHoldNeverMakeTheSessionUnreadable)
{
    const QString kept = makeFile("kept.c");
    // XML 1.0 does not allow the character U+0001, not even as a character reference.
    const QString odd = makeFile(QString::fromUtf8("odd\x01name.c"));
    StandInHost writer;
    // The editor with the odd name is the current one and comes first, so leaving it out must not
    // disturb the record after it.
    writer.editors = {editor(SessionEditor::SourceEditor, odd, true), editor(SessionEditor::SourceEditor, kept)};
    ASSERT_TRUE(saveSession(writer, nullptr, sessionPath));
    StandInHost reader;
    ASSERT_TRUE(loadSession(reader, nullptr, sessionPath));
    // The file with the odd name does exist, so it is missing here because of its record and not
    // because the reader skipped a vanished file.
    ASSERT_EQ(reader.opened.size(), 1u);
    EXPECT_EQ(reader.openedAt(0)->path, kept);

    // A window value that cannot be written fails the save and keeps the old session.
    const QByteArray old = readBytes(sessionPath);
    // U+0002 is not allowed either, this time in a property of the window.
    writer.window.activeProject = QString::fromUtf8("bad\x02project");
    EXPECT_FALSE(saveSession(writer, nullptr, sessionPath));
    // The session saved before the failure is still there byte for byte.
    EXPECT_EQ(readBytes(sessionPath), old);
}

TEST_F(SessionFileTest, ClearingSolutionViewsEmptiesBreakpointsThenCallFrames)
{
    StandInHost host;
    clearSolutionViews(host);
    // The whole list of recorded calls is compared, so a swapped order fails and so does a further
    // recorded call.
    EXPECT_EQ(host.calls, (QStringList{"clearBreakpointList", "resetCallFrameViews"}));
}

} // namespace
