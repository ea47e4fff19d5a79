// The build log: entries, counts and times, locating results as files change, the output window's
// pages; and a C corpus compiled through the IDE's builder, whose log must hold the errors,
// warnings and notes the compiler's own JSON report gives.

#include "build/DiagnosticParser.h"
#include "build/VeskWindowBuilder.h"
#include "editors/codeedit/LineTracker.h"
#include "editors/outputlog/OutputLog.h"
#include "ide/windows/tools/BuildLog.h"
#include "ide/windows/tools/OutputWindow.h"
#include "ui/base/DisplayText.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/controls/VeskListView.h"
#include "ui/settings/tests/SettingsFixture.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/tests/WidgetTestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

#include <initializer_list>

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace {

// Stands between a group's title and its summary, and also between the time and the counts of a
// timed group.
const QString dash = QStringLiteral(" ") + emDash() + QStringLiteral(" ");

// Both pictures are taken at the pixmap's own size and turned into one pixel format first, because
// QImage treats images of different formats as unequal even if they look the same.
bool sameIcon(const QIcon &icon, const QPixmap &pixmap)
{
    return icon.pixmap(pixmap.size()).toImage().convertToFormat(QImage::Format_ARGB32)
        == pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

// A log reading gcc's messages in a temporary folder that holds an empty main.c, inside a group
// "Compiling"; it has read the messages given, each a line after main.c's path.
struct CompilingLog
{
    explicit CompilingLog(std::initializer_list<const char *> messages = {})
    {
        // The temporary QFile creates the empty file and closes it again at the end of the
        // statement.
        QFile(file).open(QIODevice::WriteOnly);
        log.setDiagnosticParser(new GCCDiagnosticParser);
        log.setWorkingDirectory(dir.path());
        log.beginGroup(QStringLiteral("Compiling"), 0);
        for (const char *message : messages)
            log.processOutput(file + QString::fromUtf8(message));
    }
    // The order of the members matters: the path is made from the folder, so the folder must come
    // first. It is also destroyed last, so the file exists as long as the log does.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("main.c"));
    BuildLog log;
};

} // namespace

class BuildLogTest : public SettingsFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before the settings object is made.
        SettingsFixture::SetUp();
        makeSettings<ARMKestrunEnvironmentSettings>();
    }
};

// Ending a group writes a summary of its entries behind its title. Kinds that did not occur are
// left out, and a count of one is written in the singular.
TEST_F(BuildLogTest, GroupsSummariseWhatTheirEntriesCounted)
{
    BuildLog log;
    log.beginGroup(QStringLiteral("Building"), LogBold);
    log.addError(QStringLiteral("e"));
    log.addWarning(QStringLiteral("w1"));
    log.addWarning(QStringLiteral("w2"));
    // The flag keeps this note out of the counts, yet it still gets an entry and the note icon, as
    // the checks below show.
    log.addNote(QStringLiteral("not counted"), LogNotCounted);
    log.endGroup();
    BuildLogItem *group = log.entries().first();
    EXPECT_EQ(group->text(0), QStringLiteral("Building") + dash + QStringLiteral("1 error, 2 warnings"));
    EXPECT_TRUE(group->isBold());
    EXPECT_EQ(group->counts().notes, 0);
    EXPECT_TRUE(sameIcon(log.entries().last()->icon(0), *iconLogNote()));

    // A failure counts as an error and gives the black cross, on the entry and on the ended group.
    log.beginGroup(QStringLiteral("Linking"), 0);
    log.addMessage(QStringLiteral("ld failed"), LogFailure);
    log.endGroup();
    // Entries are numbered through all groups in the order they were added: Building and its four
    // entries take 0 to 4, so Linking is 5 and its message 6.
    BuildLogItem *linking = log.entries().at(5);
    // The failure is worded as an error in the title but is kept in a count of its own.
    EXPECT_EQ(linking->text(0), QStringLiteral("Linking") + dash + QStringLiteral("1 error"));
    EXPECT_EQ(linking->counts().failures, 1);
    EXPECT_TRUE(sameIcon(linking->icon(0), *iconLogCross()));
    EXPECT_TRUE(sameIcon(log.entries().at(6)->icon(0), *iconLogCross()));

    // copyAll: two spaces per level.
    const QStringList lines = log.allText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines.at(1), QStringLiteral("  e"));
    EXPECT_EQ(lines.at(6), QStringLiteral("  ld failed"));
    // The flat view holds the same lines without the tree.
    EXPECT_EQ(log.flatView()->lineText(0), QStringLiteral("Building"));
}

TEST_F(BuildLogTest, ElapsedTimesAndTimedGroups)
{
    // The cases lie on both sides of each change of format. Times are cut off and not rounded:
    // 9999 ms gives 9.9 seconds. From 10 seconds on the decimal goes, and minutes are never turned
    // into hours: 3725000 ms is 3725 seconds, or 62 times 60 plus 5, hence 62:05.
    const struct
    {
        qint64 ms;
        const char *text;
    } cases[] = {{999, "999 ms"},          {1000, "1.0 seconds"},      {9999, "9.9 seconds"},
                 {10000, "10 seconds"},     {59999, "59 seconds"},      {60000, "1:00 minutes"},
                 {3725000, "62:05 minutes"}, {0, "0 ms"}};
    for (const auto &c : cases)
        EXPECT_EQ(elapsedText(c.ms), QString::fromLatin1(c.text)) << c.ms;

    BuildLog log;
    log.beginGroup(QStringLiteral("Build"), LogTimed | LogBold);
    log.addError(QStringLiteral("x"));
    log.endGroup();
    const QString text = log.entries().first()->text(0);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Build") + dash)) << text.toStdString();
    // The time comes before the counts. The check for "ms" holds as long as the group takes less
    // than a second from begin to end.
    EXPECT_TRUE(text.contains(QStringLiteral(" ms") + dash + QStringLiteral("1 error"))) << text.toStdString();
}

// The inner group has already ended when the outer one is cancelled, so the test shows that
// finished groups and their entries go along with the group that holds them.
TEST_F(BuildLogTest, CancellingAGroupDropsItAndEverythingBelowIt)
{
    BuildLog log;
    log.addMessage(QStringLiteral("first"));
    log.beginGroup(QStringLiteral("file.c"), 0x300);
    log.beginGroup(QStringLiteral("inner"), 0);
    log.addMessage(QStringLiteral("deep"));
    log.endGroup();
    log.cancelGroup();
    // Four entries were made and only the first survives; the tree is checked too, so that list
    // and view stay in step.
    ASSERT_EQ(log.entries().size(), 1);
    EXPECT_EQ(log.listView()->topLevelItemCount(), 1);
    // The next entry follows the last top-level entry.
    log.addMessage(QStringLiteral("second"));
    EXPECT_EQ(log.listView()->topLevelItem(1)->text(0), QStringLiteral("second"));
    EXPECT_EQ(log.entries().at(1)->index(), 1);
    DiagnosticData d;
    int n = 0;
    // The usual walk through the results: the first call starts it, and each later call moves on
    // until there are none left. Plain messages count as results here, so both "first" and
    // "second" are found.
    for (bool more = log.firstResult(d); more; more = log.nextResult(d))
        ++n;
    EXPECT_EQ(n, 2);
}

// A group of results added whole leaves the page as the same group added entry by entry: titles
// with their counts, flags, fonts and heights, icons, colours, levels, places in the tree, the flat
// text and the tracked lines; and what comes after it goes to the same place.
TEST_F(BuildLogTest, AResultGroupAddedWholeEqualsOneAddedEntryByEntry)
{
    const Path file(QStringLiteral("/tmp/some/main.c"));
    // The first group holds occurrences only, the second mixes levels and ends with a result
    // without text, and the third is empty, so titles with one count, with several and with none
    // are all compared.
    const QList<QList<DiagnosticData>> groups{
        {DiagnosticData(file, 3, -1, QStringLiteral("int count;"), LogOccurrence),
         DiagnosticData(file, 9, -1, QStringLiteral("count++;"), LogOccurrence)},
        {DiagnosticData(file, 1, -1, QStringLiteral("an error"), LogError),
         DiagnosticData(file, 2, -1, QStringLiteral("a warning"), LogWarning),
         DiagnosticData(file, 4, -1, QStringLiteral("a note"), LogNote),
         DiagnosticData(file, 5, -1, QString(), LogOccurrence)},
        {},
    };
    BuildLog byEntry;
    BuildLog whole;
    // Both logs get the same size, in case the layout depends on it, and the same open outer
    // group, so that the result groups are nested and not at the top level.
    for (BuildLog *log : {&byEntry, &whole}) {
        log->resize(400, 300);
        log->beginGroup(QStringLiteral("Find 'count'"), LogBold);
    }
    for (int g = 0; g < groups.size(); ++g) {
        const QString title = QStringLiteral("group %1").arg(g);
        // The long way: the icon has to be set while the group is still open, because it is found
        // through the current group. The call for the whole group opens and closes the group
        // itself, so nothing is ended for it.
        byEntry.beginGroup(title, LogBold | LogUnderline);
        byEntry.setPixmap(byEntry.currentGroup(), *iconLogRedDot());
        for (const DiagnosticData &d : groups[g])
            byEntry.addResult(d, LogFixedPitch);
        byEntry.endGroup();
        whole.addResultGroup(title, LogBold | LogUnderline, *iconLogRedDot(), groups[g], LogFixedPitch);
    }
    for (BuildLog *log : {&byEntry, &whole}) {
        // This message belongs in the outer group. If the whole-group call left its own group
        // open, or closed one too many, the message would land at another level and the comparison
        // would fail.
        log->addMessage(QStringLiteral("after"));
        log->endGroup();
        log->addSuccess(QStringLiteral("3 occurrences have been found"), LogBold | LogEnsureVisible);
    }

    EXPECT_EQ(whole.allText(), byEntry.allText());
    // The loop reads both lists by the same index, so it must not start if their lengths differ.
    ASSERT_EQ(whole.entries().size(), byEntry.entries().size());
    for (int i = 0; i < byEntry.entries().size(); ++i) {
        const BuildLogItem *a = byEntry.entries().at(i);
        const BuildLogItem *b = whole.entries().at(i);
        SCOPED_TRACE(a->text(0).toStdString());
        EXPECT_EQ(b->index(), i);
        EXPECT_EQ(b->text(0), a->text(0));
        EXPECT_EQ(b->title(), a->title());
        EXPECT_EQ(b->flags(), a->flags());
        EXPECT_EQ(b->rowHeight(), a->rowHeight());
        EXPECT_EQ(std::make_tuple(b->isBold(), b->isUnderline(), b->isFixedPitch()),
                  std::make_tuple(a->isBold(), a->isUnderline(), a->isFixedPitch()));
        EXPECT_EQ(b->color(), a->color());
        EXPECT_EQ(b->isExpanded(), a->isExpanded());
        EXPECT_EQ(b->childCount(), a->childCount());
        // An entry at the top level has no parent and is given -1, so that parents can be compared
        // by index even though they belong to different logs.
        EXPECT_EQ(b->parentEntry() ? b->parentEntry()->index() : -1, a->parentEntry() ? a->parentEntry()->index() : -1);
        EXPECT_EQ(b->icon(0).isNull(), a->icon(0).isNull());
        if (!a->icon(0).isNull()) {
            EXPECT_EQ(b->icon(0).pixmap(16, 10).toImage(), a->icon(0).pixmap(16, 10).toImage());
        }
        // An equal key means that both entries share one and the same picture, which is stricter
        // than the pixel check above.
        EXPECT_EQ(b->customIcon().cacheKey(), a->customIcon().cacheKey());
        const BuildLogCounts &x = a->counts();
        const BuildLogCounts &y = b->counts();
        EXPECT_EQ(std::make_tuple(y.failures, y.errors, y.warnings, y.notes, y.occurrences),
                  std::make_tuple(x.failures, x.errors, x.warnings, x.notes, x.occurrences));
        const DiagnosticData &d = a->diagnostic();
        const DiagnosticData &e = b->diagnostic();
        EXPECT_EQ(std::make_tuple(e.path.path(), e.line, e.column, e.text, e.level),
                  std::make_tuple(d.path.path(), d.line, d.column, d.text, d.level));
    }
    ASSERT_EQ(whole.flatView()->lineCount(), byEntry.flatView()->lineCount());
    for (int i = 0; i < byEntry.flatView()->lineCount(); ++i)
        EXPECT_EQ(whole.flatView()->lineText(i), byEntry.flatView()->lineText(i));
    // The lines of both follow an edit above them alike.
    for (BuildLog *log : {&byEntry, &whole})
        log->fileLinesChanged(file, 2, 10);
    DiagnosticData a, b;
    // Both walks advance together and stop when either runs out. The check after the loop then
    // catches a log that still has results when the other has none.
    bool moreA = byEntry.firstResult(a), moreB = whole.firstResult(b);
    for (; moreA && moreB; moreA = byEntry.nextResult(a), moreB = whole.nextResult(b)) {
        // Entries without a line, such as the group titles and plain messages, have no place that
        // could be tracked.
        if (a.line > 0) {
            EXPECT_EQ(whole.lineTracker()->currentLine(b.path, b.line), byEntry.lineTracker()->currentLine(a.path, a.line));
        }
    }
    EXPECT_EQ(moreA, moreB);
}

TEST_F(BuildLogTest, ParsedLinesAreCountedAndLocatedAtTheirCurrentLine)
{
    CompilingLog compiling({":7:3: error: 'x' undeclared", ":9:1: warning: control reaches end",
                            ":7:3: note: each undeclared identifier is reported only once", ":12:1: error: "});
    const QString &file = compiling.file;
    BuildLog &log = compiling.log;
    log.processOutput(QStringLiteral("make: nothing"));
    log.endGroup();
    BuildLogItem *group = log.entries().first();
    EXPECT_EQ(group->counts().errors, 2);
    EXPECT_EQ(group->counts().warnings, 1);
    EXPECT_EQ(group->counts().notes, 1);
    EXPECT_EQ(log.entries().at(1)->title(), QStringLiteral("'x' undeclared"));
    EXPECT_EQ(log.entries().at(1)->color(), QColor(128, 0, 0));
    EXPECT_EQ(log.entries().at(2)->color(), QColor(204, 102, 0));
    // An empty message keeps the raw line but counts and can be located.
    EXPECT_EQ(log.entries().at(4)->title(), file + QStringLiteral(":12:1: error: "));
    EXPECT_EQ(log.entries().at(5)->diagnostic().level, 0);

    // Each step takes its record out of the spy, so an empty spy after a step means that nothing
    // was located.
    QSignalSpy located(&log, &BuildLog::locateResult);
    QSignalSpy notes(&log, &BuildLog::note);
    // Two lines inserted at line 8 move what follows them; the error on line 7 stays.
    log.fileLinesChanged(Path(file), 8, 2);
    QList<int> lines;
    for (int i = 0; i < 4; ++i) {
        log.locateNext();
        if (!located.isEmpty())
            lines << located.takeFirst().at(0).value<DiagnosticData>().line;
    }
    EXPECT_EQ(lines, (QList<int>{7, 11, 7}));
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes.first().at(0).toString(), QStringLiteral("No more tags"));
    // Previous: from the end; the entry with an empty text counts here.
    log.locatePrevious();
    ASSERT_EQ(located.size(), 1);
    EXPECT_EQ(located.takeFirst().at(0).value<DiagnosticData>().line, 14);

    // The raw output on: parsed lines keep their text but still count.
    setting("Environment/Build/Show Unparsed Error Output")->setValue(true);
    log.processOutput(file + QStringLiteral(":2:1: warning: w"));
    EXPECT_EQ(log.entries().last()->title(), file + QStringLiteral(":2:1: warning: w"));
    EXPECT_EQ(log.entries().last()->diagnostic().level, int(LogWarning));
}

TEST_F(BuildLogTest, LocatingForwardPassesOverAResultWithoutTextAndBackwardTakesIt)
{
    CompilingLog compiling({":3:1: error: first", ":5:1: error: ", ":7:1: warning: last"});
    BuildLog &log = compiling.log;
    log.endGroup();
    ASSERT_EQ(log.entries().size(), 4);
    ASSERT_TRUE(log.entries().at(2)->diagnostic().text.isEmpty());

    // From the entry selected (-1 none), one step: the line located, or 0 and the note at the end.
    const struct
    {
        int selected;
        int step;
        int line;
        const char *note;
    } cases[] = {
        {-1, 1, 3, nullptr},
        {1, 1, 7, nullptr},
        {2, 1, 7, nullptr},
        {3, 1, 0, "No more tags"},
        {-1, -1, 7, nullptr},
        {3, -1, 5, nullptr},
        {2, -1, 3, nullptr},
        {1, -1, 0, "No previous tags"},
    };
    for (const auto &c : cases) {
        // Selection and current row are two separate things in the tree, so both are cleared and,
        // where a case names an entry, both are set.
        log.listView()->clearSelection();
        log.listView()->setCurrentItem(nullptr);
        if (c.selected >= 0) {
            log.listView()->setCurrentItem(log.entries().at(c.selected));
            log.entries().at(c.selected)->setSelected(true);
        }
        // New spies for each case, so the counts start at zero.
        QSignalSpy located(&log, &BuildLog::locateResult);
        QSignalSpy notes(&log, &BuildLog::note);
        log.locate(c.step);
        const QString where = QStringLiteral("from %1 by %2").arg(c.selected).arg(c.step);
        if (c.line) {
            ASSERT_EQ(located.size(), 1) << where.toStdString();
            EXPECT_EQ(located.first().at(0).value<DiagnosticData>().line, c.line) << where.toStdString();
            EXPECT_TRUE(notes.isEmpty()) << where.toStdString();
        } else {
            EXPECT_TRUE(located.isEmpty()) << where.toStdString();
            ASSERT_EQ(notes.size(), 1) << where.toStdString();
            EXPECT_EQ(notes.first().at(0).toString(), QString::fromLatin1(c.note)) << where.toStdString();
            // Running off either end also clears the selection, so the next step starts over from
            // the far end.
            EXPECT_TRUE(log.listView()->selectedItems().isEmpty()) << where.toStdString();
        }
    }
}

// The name given to the constructor decides whether a log is the one returned by buildLog(), and
// also whether its notes speak of errors or of tags.
TEST_F(BuildLogTest, TheIdeBuildLogSaysNoMoreErrorsAndOnlyItIsTheBuildersLog)
{
    BuildLog other(nullptr, "#Find_Log");
    // A log with another name is alive at this point and must not be taken for the build log.
    EXPECT_EQ(buildLog(), nullptr);
    {
        BuildLog log(nullptr, "#Build_Log");
        EXPECT_EQ(buildLog(), &log);
        QSignalSpy notes(&log, &BuildLog::note);
        // The log is empty, so the first step in either direction already ends in a note.
        log.locateNext();
        ASSERT_EQ(notes.size(), 1);
        EXPECT_EQ(notes.first().at(0).toString(), QStringLiteral("No more errors"));
        log.locatePrevious();
        EXPECT_EQ(notes.last().at(0).toString(), QStringLiteral("No previous errors"));
        std::unique_ptr<VeskPopupMenu> menu(log.contextMenu(nullptr));
        QStringList texts;
        for (QAction *a : menu->actions())
            texts << a->text();
        // Only the first five entries are compared, so entries may be added further down. The null
        // string is the separator, which has no text.
        EXPECT_EQ(texts.mid(0, 5), (QStringList{"Copy &All", "Clea&r", QString(), "&Hierarchical View", "&Flat View"}));
    }
    // The log went out of scope with the block, so the global pointer must have been reset and not
    // left pointing at it.
    EXPECT_EQ(buildLog(), nullptr);
}

// Names may be given with or without the ampersand. The page box shows them without it, the list
// of names keeps them as they were added, and both forms find the page.
TEST_F(BuildLogTest, OutputWindowPagesAndViewButtons)
{
    OutputWindow output;
    // The logs are created as children of the window on the stack, so they are deleted together
    // with it.
    auto *build = new BuildLog(&output, "#Build_Log");
    auto *plain = new OutputLog(&output);
    auto *target = new BuildLog(&output, "#Target_Log");
    output.addLog(QStringLiteral("&Build Log"), build);
    output.addLog(QStringLiteral("&Debug"), plain);
    output.addLog(QStringLiteral("&Target Log"), target);
    EXPECT_EQ(output.pageBox()->itemText(0), QStringLiteral("Build Log"));
    EXPECT_EQ(output.logNames(), (QStringList{"&Build Log", "&Debug", "&Target Log"}));
    output.showLog(QStringLiteral("Target Log"));
    EXPECT_EQ(output.currentLog(), target);
    EXPECT_TRUE(output.isCurrentLog(QStringLiteral("&Target Log")));
    output.showLog(QStringLiteral("&Debug"));
    // A plain output log has no tree and flat views to switch between, so both buttons are off
    // while it is shown.
    EXPECT_FALSE(output.treeButton()->isEnabled());
    EXPECT_FALSE(output.flatButton()->isEnabled());
    // A name that no page has leaves the current page where it is.
    output.showLog(QStringLiteral("None"));
    EXPECT_EQ(output.currentLog(), plain);
    // The view is changed while the page is hidden, so the buttons have to be brought up to date
    // when the page is shown.
    target->showFlat();
    output.showLog(QStringLiteral("&Target Log"));
    EXPECT_TRUE(output.flatButton()->isChecked());
    EXPECT_FALSE(output.treeButton()->isChecked());
    output.showHierarchical();
    EXPECT_TRUE(target->isHierarchical());
}

// ---- the compiler against its own JSON report

namespace {

using Located = std::tuple<QString, int, int>; // canonical file, line, kind

// Flattens the compiler's report: notes hang as children under the message they belong to, so the
// function calls itself for them and adds them to the same list.
void collectJson(const QJsonArray &diagnostics, const QString &folder, QList<Located> &out)
{
    // The numbers have to equal the log's own levels, because they are compared with them
    // directly. A kind that is not in the table becomes 0.
    static const QMap<QString, int> kinds{{"error", 4}, {"warning", 3}, {"note", 2}};
    for (const QJsonValue &value : diagnostics) {
        const QJsonObject d = value.toObject();
        // Only the first location is used. Missing keys yield empty objects all the way down, so a
        // message without a place is skipped, but its children are still read.
        const QJsonObject caret = d.value("locations").toArray().first().toObject().value("caret").toObject();
        // A relative name is taken from the compiler's working folder. The canonical path removes
        // links, so both sides name a file alike even if the temporary folder is reached through
        // one.
        if (!caret.isEmpty())
            out << Located{QFileInfo(QDir(folder), caret.value("file").toString()).canonicalFilePath(),
                           caret.value("line").toInt(), kinds.value(d.value("kind").toString())};
        collectJson(d.value("children").toArray(), folder, out);
    }
}

} // namespace

// Each source is compiled twice with the same options, once through the builder into the log and
// once directly with a JSON report. As both lists come from the same compiler, no severity has to
// be written down here. The test needs arm-none-eabi-gcc on the path.
TEST_F(BuildLogTest, CompilerMessagesThroughTheBuilderEqualTheCompilersJson)
{
    QTemporaryDir dir;
    // The file is closed when the lambda returns, so its text is on disk before the compiler
    // starts. A failed assertion leaves only the lambda and not the test.
    auto write = [&](const char *name, const char *text) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    // Both sources reach this header through a.h, so its messages are reported once for each
    // source and through a chain of includes.
    write("b.h", "static int helper(void) { return 0; }\n#warning \"b.h is included\"\n");
    write("a.h", "#include \"b.h\"\nint shared(int);\n");
    write("main.c", "#include \"a.h\"\nint shared(long);\nint f(void)\n{\n    int unused;\n"
                    "    return undeclared + shared(1);\n}\n");
    write("util.c", "#include \"a.h\"\nvoid g(char *p) { int i = p; (void)i; h(); }\n");
    // Sources are named by absolute path, as the build system names them.
    const QStringList sources{dir.filePath(QStringLiteral("main.c")), dir.filePath(QStringLiteral("util.c"))};
    // Shared by both runs, as different options would give different messages. The object code is
    // thrown away, since only the messages matter.
    const QStringList common{QStringLiteral("-c"), QStringLiteral("-Wall"), QStringLiteral("-mcpu=cortex-m3"),
                             QStringLiteral("-mthumb"), QStringLiteral("-o"), QStringLiteral("/dev/null")};

    // The builder is never handed this log; the name is what makes it the build log.
    BuildLog log(nullptr, "#Build_Log");
    log.setDiagnosticParser(new GCCDiagnosticParser);
    VeskWindowBuilder builder;
    QList<Located> expected;
    for (const QString &source : sources) {
        log.beginGroup(source, LogCollapse);
        builder.setWorkingDirectory(dir.path());
        // These two options keep each message on a single line, without wrapping and without the
        // quoted source below it, which suits a parser that is fed line by line.
        builder.setCommandLine(QStringList{QStringLiteral("arm-none-eabi-gcc"), QStringLiteral("-fmessage-length=0"),
                                           QStringLiteral("-fno-diagnostics-show-caret")}
                               + common + QStringList{source});
        builder.execute();
        log.endGroup();

        QProcess gcc;
        gcc.setWorkingDirectory(dir.path());
        gcc.start(QStringLiteral("arm-none-eabi-gcc"),
                  QStringList{QStringLiteral("-fdiagnostics-format=json")} + common + QStringList{source});
        // Fails here if the compiler cannot be started or takes longer than 60 seconds, before an
        // empty report can be read as a result.
        ASSERT_TRUE(gcc.waitForFinished(60000));
        const QByteArray json = gcc.readAllStandardError();
        collectJson(QJsonDocument::fromJson(json).array(), dir.path(), expected);
    }
    QList<Located> found;
    int errors = 0, warnings = 0, notes = 0;
    for (BuildLogItem *item : log.entries()) {
        const DiagnosticData &d = item->diagnostic();
        // Keeps entries that stand for one message with a place, just as the JSON side keeps only
        // messages with a caret. Group titles and plain output lines fall out.
        if (item->childCount() == 0 && d.level >= LogNote && d.line > 0)
            found << Located{QFileInfo(d.path.path()).canonicalFilePath(), d.line, d.level};
        // Only the outermost groups are added up, because their counts already include everything
        // below them and adding inner entries would count messages twice.
        if (!item->parentEntry()) {
            errors += item->counts().errors;
            warnings += item->counts().warnings;
            notes += item->counts().notes;
        }
    }
    // The report nests notes under their message while the log has them in order of output, so
    // both lists are sorted. Repeated messages stay in, so their number must agree as well.
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    // Guards against an empty match: if the report could not be parsed, both lists might be empty
    // and would compare as equal.
    ASSERT_GE(expected.size(), 10);
    EXPECT_EQ(found, expected);
    EXPECT_EQ(errors, std::count_if(expected.begin(), expected.end(), [](const Located &l) { return std::get<2>(l) == 4; }));
    EXPECT_EQ(warnings, std::count_if(expected.begin(), expected.end(), [](const Located &l) { return std::get<2>(l) == 3; }));
    EXPECT_EQ(notes, std::count_if(expected.begin(), expected.end(), [](const Located &l) { return std::get<2>(l) == 2; }));
    // Shows that the notes, which sit mostly in the nested part of the report, took part in the
    // comparison.
    EXPECT_GT(notes, 0);

    // The output window with the build log as its page.
    OutputWindow output;
    log.setParent(&output);
    output.addLog(QStringLiteral("&Build Log"), &log);
    // The groups were opened collapsed, so they are unfolded to have their messages in the
    // picture.
    log.listView()->expandAll();
    output.resize(760, 300);
    output.show();
    saveScreen(&output, QStringLiteral("output-window-build-log"));
    // The log lives on the stack and the window is destroyed before it. Taking the log back keeps
    // the window from deleting it as one of its children.
    log.setParent(nullptr);
}
