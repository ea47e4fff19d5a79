#include "CodeEditTestSupport.h"

#include "editors/codeedit/CodeSyntaxChecker.h"

#include <QFileInfo>
#include <QSignalSpy>

#include <functional>

#include <sys/stat.h>

namespace {

const QByteArray sampleText = "int main(void)\n{\n\t/* caf\xc3\xa9, na\xc3\xafve */\n\treturn 0;\n}\n";

// The UTF-8, LF text in the wanted form, made by the real conversion tools.
QByteArray converted(QByteArray utf8Lf, bool latin1, const QString &lineTool, bool finalNewline)
{
    if (!finalNewline)
        utf8Lf.chop(1);
    QByteArray bytes = utf8Lf;
    if (latin1)
        bytes = runTool(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"),
                                                  QStringLiteral("ISO-8859-1")},
                        bytes);
    if (!lineTool.isEmpty())
        bytes = runTool(lineTool, {QStringLiteral("-q")}, bytes);
    return bytes;
}

bool sameFiles(const QString &a, const QString &b)
{
    QProcess cmp;
    cmp.start(QStringLiteral("cmp"), {a, b});
    cmp.waitForFinished();
    return cmp.exitStatus() == QProcess::NormalExit && cmp.exitCode() == 0;
}

struct DepthGuard
{
    int saved = Edit::backupDepth();
    explicit DepthGuard(int depth) { Edit::setBackupDepth(depth); }
    ~DepthGuard() { Edit::setBackupDepth(saved); }
};

} // namespace

// Every encoding, line end and final-newline form: loading, editing, undoing and saving gives the
// original bytes; an edit is written in the file's own encoding and line ends; the backups hold
// the earlier versions.
TEST(CodeEditFile, EveryFormRoundTripsByteForByte)
{
    DepthGuard depth(2);
    QTemporaryDir dir;
    int n = 0;
    for (bool latin1 : {false, true})
        for (const QString &tool : {QString(), QStringLiteral("unix2dos"), QStringLiteral("unix2mac")})
            for (bool finalNewline : {true, false})
                for (const QString &encoding : latin1 ? QStringList{QString(), QStringLiteral("ISO-8859-1")}
                                                      : QStringList{QString()}) {
                    const std::string what = (latin1 ? "latin1 " : "utf8 ") + tool.toStdString() +
                                             (finalNewline ? " final" : " none") + " [" + encoding.toStdString() + "]";
                    RecordedQuestions questions;
                    const QString name = dir.filePath(QStringLiteral("f%1.c").arg(n));
                    const QString original = dir.filePath(QStringLiteral("f%1.orig").arg(n++));
                    const QByteArray bytes = converted(sampleText, latin1, tool, finalNewline);
                    writeBytes(name, bytes);
                    writeBytes(original, bytes);

                    ShownEditor shown;
                    CodeEdit *e = shown.edit;
                    ASSERT_TRUE(e->load(Path(name), encoding)) << what;
                    EXPECT_EQ(e->lineCount(), finalNewline ? 6 : 5) << what;
                    EXPECT_EQ(e->buffer().text(2), QString::fromUtf8("\t/* café, naïve */")) << what;
                    // Latin-1 read as UTF-8 is not valid: read as Latin-1, with a warning.
                    EXPECT_EQ(questions.asked.size(), latin1 && encoding.isEmpty() ? 1 : 0) << what;

                    e->setCaret({1, 1});
                    typeKeys(e, QString::fromUtf8("é"));
                    ASSERT_TRUE(e->save()) << what;
                    QByteArray edited = sampleText;
                    edited.insert(edited.indexOf("{\n") + 1, "\xc3\xa9");
                    EXPECT_EQ(fileBytes(name), converted(edited, latin1, tool, finalNewline)) << what;

                    e->undo();
                    EXPECT_TRUE(e->isModified()) << what;
                    ASSERT_TRUE(e->save()) << what;
                    EXPECT_TRUE(sameFiles(name, original)) << what;
                    EXPECT_EQ(fileBytes(Edit::backupPath(1, Path(name))), converted(edited, latin1, tool, finalNewline))
                        << what;
                    EXPECT_EQ(fileBytes(Edit::backupPath(2, Path(name))), bytes) << what;
                }
}

TEST(CodeEditFile, SaveKeepsSymbolicLinkAndMode)
{
    DepthGuard depth(1);
    QTemporaryDir dir;
    RecordedQuestions questions;
    const QString real = dir.filePath(QStringLiteral("real.sh"));
    const QString link = dir.filePath(QStringLiteral("run.sh"));
    writeBytes(real, "#!/bin/sh\necho one\n");
    ASSERT_EQ(chmod(QFile::encodeName(real).constData(), 0755), 0);
    ASSERT_TRUE(QFile::link(real, link));
    ShownEditor shown;
    ASSERT_TRUE(shown.edit->load(Path(link)));
    shown.edit->setCaret({1, 9});
    typeKeys(shown.edit, QStringLiteral(" two"));
    ASSERT_TRUE(shown.edit->save());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(fileBytes(real), "#!/bin/sh\necho one two\n");
    EXPECT_EQ(fileBytes(link + QStringLiteral(".bak")), "#!/bin/sh\necho one\n");
    struct stat st;
    ASSERT_EQ(stat(QFile::encodeName(real).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);

    // The read-only toggle changes the write bits only.
    shown.edit->toggleReadOnly();
    ASSERT_EQ(stat(QFile::encodeName(real).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0555u);
    shown.edit->toggleReadOnly();
    ASSERT_EQ(stat(QFile::encodeName(real).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
}

TEST(CodeEditFile, FailedLoadLeavesDocumentPathAndHistory)
{
    QTemporaryDir dir;
    RecordedQuestions questions;
    const QString name = dir.filePath(QStringLiteral("a.txt"));
    writeBytes(name, "alpha\n");
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    ASSERT_TRUE(e->load(Path(name)));
    typeKeys(e, QStringLiteral("x"));
    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    EXPECT_FALSE(e->load(Path(missing)));
    EXPECT_EQ(questions.texts(), QStringList{QStringLiteral("Can't open %1 for reading").arg(missing)});
    EXPECT_EQ(e->text(), QStringLiteral("xalpha\n"));
    EXPECT_EQ(e->path(), Path(name));
    EXPECT_TRUE(e->canUndo());
    EXPECT_TRUE(e->isModified());
}

TEST(CodeEditFile, FailedSaveIsReportedAndNothingIsLost)
{
    QTemporaryDir dir;
    RecordedQuestions questions;
    // The file was removed before the save: the save writes it again.
    const QString name = dir.filePath(QStringLiteral("gone.txt"));
    writeBytes(name, "one\n");
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    ASSERT_TRUE(e->load(Path(name)));
    QFile::remove(name);
    typeKeys(e, QStringLiteral("1 "));
    ASSERT_TRUE(e->save());
    EXPECT_EQ(fileBytes(name), "1 one\n");

    // The folder is gone as well: the failure is reported and the document stays modified.
    const QString sub = dir.filePath(QStringLiteral("sub"));
    QDir().mkpath(sub);
    const QString inner = sub + QStringLiteral("/f.txt");
    writeBytes(inner, "two\n");
    ASSERT_TRUE(e->load(Path(inner)));
    typeKeys(e, QStringLiteral("2 "));
    QDir(sub).removeRecursively();
    QSignalSpy saved(e, &CodeEdit::saved);
    EXPECT_FALSE(e->save());
    EXPECT_EQ(questions.texts().last(), QStringLiteral("Can't open %1 for writing").arg(inner));
    EXPECT_TRUE(e->isModified());
    EXPECT_EQ(saved.size(), 0);
    // The file on disk is still the one loaded.
    EXPECT_EQ(e->savedSize(), 4);
    EXPECT_EQ(e->savedLineCount(), 2);
    EXPECT_EQ(e->text(), QStringLiteral("2 two\n"));
}

TEST(CodeEditFile, DifficultContentIsKept)
{
    QTemporaryDir dir;
    RecordedQuestions questions;
    ShownEditor shown;
    CodeEdit *e = shown.edit;

    // A NUL and a reserved unit are characters of the line.
    const QString nul = dir.filePath(QStringLiteral("nul.bin"));
    const QByteArray nulBytes("before\0after\xef\xbf\xbe\nnext\n", 21);
    writeBytes(nul, nulBytes);
    ASSERT_TRUE(e->load(Path(nul)));
    EXPECT_EQ(e->buffer().text(0).size(), 13);
    shown.window.grab();
    ASSERT_TRUE(e->save());
    EXPECT_EQ(fileBytes(nul), nulBytes);

    // Lone carriage returns end lines; the mixed line ends are named in a warning.
    const QString cr = dir.filePath(QStringLiteral("cr.txt"));
    writeBytes(cr, "a\rb\nc\n");
    ASSERT_TRUE(e->load(Path(cr)));
    EXPECT_EQ(e->text(), QStringLiteral("a\nb\nc\n"));
    EXPECT_EQ(questions.texts().last(), QStringLiteral("%1 has mixed line ends; it is saved with LF line ends.").arg(cr));

    // A 10 MB line loads, paints and saves unchanged.
    const QString big = dir.filePath(QStringLiteral("big.txt"));
    QByteArray line(10 * 1024 * 1024, 'a');
    line += "\nshort\n";
    writeBytes(big, line);
    ASSERT_TRUE(e->load(Path(big)));
    EXPECT_EQ(e->lineCount(), 3);
    shown.window.grab();
    e->setLeftColumn(900);
    shown.window.grab();
    ASSERT_TRUE(e->save());
    EXPECT_EQ(fileBytes(big), line);
}

TEST(CodeEditFile, SaveAsAndSaveCopyAs)
{
    QTemporaryDir dir;
    RecordedQuestions questions;
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    e->setText(QStringLiteral("new"));
    typeKeys(e, QStringLiteral("!"));
    // A new document goes to Save As; cancelling leaves it modified.
    EXPECT_FALSE(e->save());
    EXPECT_TRUE(e->isModified());

    const QString first = dir.filePath(QStringLiteral("first.txt"));
    questions.saveNames << first;
    QSignalSpy renamed(e, &CodeEdit::renamed);
    ASSERT_TRUE(e->save());
    EXPECT_EQ(fileBytes(first), "!new");
    EXPECT_EQ(e->path(), Path(first));
    EXPECT_EQ(e->windowTitle(), QStringLiteral("first.txt"));
    EXPECT_EQ(renamed.size(), 1);
    EXPECT_FALSE(e->isModified());

    // (the saved file dates from an hour ago, so a copy written now has another time)
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    {
        QFile f(first);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.setFileTime(hourAgo, QFileDevice::FileModificationTime));
    }
    e->setLastModified(QFileInfo(first).lastModified());
    typeKeys(e, QStringLiteral("?"));
    const QString copy = dir.filePath(QStringLiteral("copy.txt"));
    questions.saveNames << copy;
    ASSERT_TRUE(e->saveCopyAs());
    // (the dialog starts at the file once the document has one)
    EXPECT_EQ(questions.saveStarts, QStringList({QString(), QString(), first}));
    EXPECT_EQ(fileBytes(copy), "!?new");
    EXPECT_EQ(e->path(), Path(first));
    EXPECT_TRUE(e->isModified());
    EXPECT_EQ(e->savedSize(), 4);
    // The time compared with the document's file stays that file's, so the copy is not taken for
    // a change made outside.
    EXPECT_EQ(e->lastModified(), QFileInfo(first).lastModified());

    // The close prompt: Cancel keeps the editor, No closes without writing.
    questions.answers << 2;
    EXPECT_EQ(e->maybeSave(), -1);
    EXPECT_EQ(questions.asked.last().text, QStringLiteral("Do you want to save the changes made to %1?").arg(first));
    questions.answers << 1;
    EXPECT_EQ(e->maybeSave(), 0);
    EXPECT_EQ(fileBytes(first), "!new");
    EXPECT_EQ(e->positionText(), QStringLiteral("Ln 1 Col 3"));
}

TEST(CodeEditFile, SyntaxCheckReportsAndOffersTheErrorsPlace)
{
    RecordedQuestions questions;
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    e->setText(QStringLiteral("<a>\n  <b>\n</a>\n"));
    e->checkSyntax();  // no checker: nothing
    EXPECT_TRUE(questions.asked.isEmpty());
    EXPECT_FALSE(e->property("canCheckSyntax").toBool());

    CodeSyntaxXMLChecker checker;
    e->setSyntaxChecker(&checker);
    EXPECT_TRUE(e->property("canCheckSyntax").toBool());
    questions.answers << 1;  // Cancel
    e->checkSyntax();
    ASSERT_EQ(questions.asked.size(), 1);
    EXPECT_EQ(questions.asked[0].title, QStringLiteral("Syntax Check"));
    EXPECT_TRUE(questions.asked[0].text.contains(QStringLiteral("\n error on line: 3 column: ")));
    EXPECT_TRUE(questions.asked[0].text.endsWith(QStringLiteral("\n go to line?")));
    EXPECT_EQ(e->caret(), QCodeBufferPosition(0, 0));
    questions.answers << 0;  // Yes
    e->checkSyntax();
    EXPECT_EQ(e->caret().line, 2);

    e->setText(QStringLiteral("<a>\n  <b/>\n</a>\n"));
    e->checkSyntax();
    EXPECT_EQ(questions.asked.last().text, QStringLiteral(" No errors were detected."));
    EXPECT_EQ(questions.asked.last().name, QStringLiteral("SyntaxCheck"));
}

// The main window asks the editor which commands are possible: commands that change the text follow
// the edit state, undo and redo their histories, the read-only toggle a file on disk, the syntax
// check a checker; the navigation and folding commands have nothing behind them.
TEST(CodeEditFile, CommandAnswersFollowTheDocumentsState)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("a.c"));
    writeBytes(name, "int a;\n");
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    CodeSyntaxXMLChecker checker;

    struct Case
    {
        const char *what;
        std::function<void()> setUp;
        QList<int> enabled;
        QList<int> disabled;
    };
    const QList<Case> cases = {
        {"new document", [&] { e->setText(QStringLiteral("x")); },
         {2, 11, 17, 30, 67, 82, 113}, {1, 28, 29, 39, 40, 41, 42, 114, 115, 116, 117, 118, 119}},
        {"after typing", [&] { e->selectAll(); e->insertTypedText(QStringLiteral("y")); }, {39, 41}, {40, 42}},
        {"after undo", [&] { e->undo(); }, {40, 42}, {}},
        {"file on disk with a checker", [&] { ASSERT_TRUE(e->load(Path(name))); e->setSyntaxChecker(&checker); },
         {118, 119, 0, 120}, {39, 40}},
        {"read-only view", [&] { e->setReadOnly(Edit::ReadOnlyView, true); },
         {17, 23, 118}, {11, 12, 30, 67, 82, 93, 109, 113}},
        {"read-only file", [&] { e->setReadOnly(Edit::ReadOnlyFile, true); e->options.editReadOnlyFiles = false; },
         {17}, {11, 30}},
        {"read-only file that may be edited", [&] { e->options.editReadOnlyFiles = true; }, {11, 30}, {}},
    };
    for (const Case &c : cases) {
        c.setUp();
        for (int code : c.enabled)
            EXPECT_TRUE(e->isActionEnabled(code)) << c.what << " code " << code;
        for (int code : c.disabled)
            EXPECT_FALSE(e->isActionEnabled(code)) << c.what << " code " << code;
    }
}
