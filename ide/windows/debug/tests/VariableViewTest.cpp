// The variable views: formats, typed values and data commands as tables; the locals and watch
// windows over the test program stopped on the simulator, opened two levels deep and compared with
// what gdb prints at the same stop.

#include "WindowsSession.h"

#include "debuginfo/VarInfo.h"
#include "editors/veskedit/VeskCodeEditHost.h"

#include "ide/windows/debug/LocalsWindow.h"
#include "ide/windows/debug/VariableView.h"
#include "ide/windows/debug/WatchWindow.h"
#include "ide/windows/tests/RecordingProperties.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskPopupMenu.h"

#include <QApplication>
#include <QInputDialog>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <functional>

using windowstest::StoppedProgram;

namespace {

// Every row below the top-level rows, down to the depth, opened on the way.
void openRows(QTreeWidgetItem *row, int levels, QList<VariableViewItem *> &out)
{
    // A row that is not a VariableViewItem is left out together with everything below it.
    auto *v = dynamic_cast<VariableViewItem *>(row);
    if (!v)
        return;
    out << v;
    // With 2 levels the list gets the top row, its children and their children. The deepest rows
    // are listed but not opened, so an aggregate there still has no children.
    if (levels == 0)
        return;
    // Opening must come before the loop, because an aggregate's children are read only when it is
    // opened. Before that, childCount() is 0 and the loop would find nothing.
    v->setExpanded(true);
    for (int i = 0; i < v->childCount(); ++i)
        openRows(v->child(i), levels - 1, out);
}

// Depth-first list: each row stands before the rows below it. The pointers still belong to the
// tree, so they can be used only while the view keeps those items.
QList<VariableViewItem *> openTwoLevels(QTreeWidget *view)
{
    QList<VariableViewItem *> rows;
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        openRows(view->topLevelItem(i), 2, rows);
    return rows;
}

// The first top-level row whose first column equals the name, or null when there is none. The
// tests call it again after a refresh or command rather than rely on an earlier pointer.
VariableViewItem *topRow(QTreeWidget *view, const QString &name)
{
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        if (view->topLevelItem(i)->text(0) == name)
            return dynamic_cast<VariableViewItem *>(view->topLevelItem(i));
    return nullptr;
}

// Answers the next "Array display" question with the count.
void answerElementCount(int count, int *offered)
{
    // The question is asked while setExpanded() is still running, so the caller cannot answer it
    // in sequence. The timer has to be started beforehand: it fires inside the dialog's own event
    // loop and looks for it every 10 ms. The caller's offered variable must live until the dialog
    // has been answered.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, count, offered] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QInputDialog *>(w); dialog && dialog->isVisible()) {
                EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Array display"));
                EXPECT_EQ(dialog->labelText(), QStringLiteral("Number of elements"));
                *offered = dialog->intValue();
                // The count proposed by the dialog is saved before this, because setIntValue()
                // replaces it.
                dialog->setIntValue(count);
                dialog->accept();
                // The timer's own timeout signal is still being delivered here, so it is deleted
                // later from the event loop and not at once.
                timer->deleteLater();
                return;
            }
    });
    timer->start();
}

// What gdb prints for an expression: "$1 = 42" gives "42".
QString printed(const QString &answer)
{
    // Only the last line counts, so anything gdb printed before the result is dropped.
    const QString line = answer.trimmed().section(QLatin1Char('\n'), -1);
    // Everything after the first " = " is kept, so further equal signs within a value survive. A
    // line without " = ", such as an error message, gives an empty string, which compareWithGdb
    // passes over.
    return line.section(QStringLiteral(" = "), 1).trimmed();
}

// The leaf rows compared with gdb: integers by their bits in the value's width, floating-point
// values by their number.
void compareWithGdb(const char *program, const char *marker, const QList<VariableViewItem *> &rows)
{
    // The two lists run in parallel: commands[i] asks gdb about leaves[i], and the answers are
    // matched by the same index.
    QList<VariableViewItem *> leaves;
    QStringList commands;
    for (VariableViewItem *row : rows) {
        // Opened rows are skipped because their children are compared instead. Rows without a
        // value, strings and other non-numeric values have no number to set beside gdb's.
        if (row->childCount() > 0 || row->state() == VariableViewItem::NotEvaluated
            || row->value().kind() == ExpressionType::String || !row->value().isNumeric())
            continue;
        leaves << row;
        commands << (row->value().kind() == ExpressionType::Float ? QStringLiteral("print ")
                                                                  : QStringLiteral("print/x "))
                + row->expression();
    }
    // Without this check a view that evaluated nothing would pass, having compared nothing. An
    // ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_FALSE(leaves.isEmpty());
    QString log;
    const QStringList answers = windowstest::gdbAnswers(program, marker, commands, &log);
    // A missing or surplus answer would shift the pairing and compare values of different
    // expressions, so the comparison stops here with gdb's log.
    ASSERT_EQ(answers.size(), commands.size()) << log.toStdString();
    int compared = 0;
    for (int i = 0; i < leaves.size(); ++i) {
        const ExpressionType &value = leaves[i]->value();
        const QString theirs = printed(answers[i]);
        if (theirs.contains(QLatin1String("optimized out")) || theirs.isEmpty())
            continue;
        const std::string what = commands[i].toStdString() + " gdb: " + theirs.toStdString();
        if (value.kind() == ExpressionType::Float) {
            // The tolerance is relative: for 2.5 it is 2.5e-6. For a zero from gdb it is zero too,
            // so the value must then match exactly.
            EXPECT_NEAR(value.toDouble(), theirs.toDouble(), 1e-6 * std::fabs(theirs.toDouble())) << what;
        } else {
            // A bit field compares by its own bits (the evaluator reads fields unsigned).
            const VarInfo *place = leaves[i]->location();
            // The width comes from the location's bit size if it has one, then from the value's
            // own bit size, and otherwise from its bytes: a plain 4-byte integer gives 32.
            const int bits = place && place->bitSize ? int(place->bitSize)
                                                     : value.bitSize() ? value.bitSize() : 8 * value.size();
            // Shifting a 64-bit number by 64 is undefined in C++, so full-width values get all
            // ones directly. A 3-bit field gives (1 << 3) - 1 = 7.
            const std::uint64_t mask = bits >= 64 ? ~0ull : (1ull << bits) - 1;
            bool ok = false;
            const std::uint64_t gdbValue = theirs.toULongLong(&ok, 16);
            EXPECT_TRUE(ok) << what;
            // Masking both sides makes the bits above the value's width irrelevant. A 2-byte -1 is
            // then 0xffff on both sides, whether or not it was sign-extended to 64 bits.
            EXPECT_EQ(value.toUnsigned() & mask, gdbValue & mask) << what;
        }
        ++compared;
    }
    // Skipped answers are tolerated for up to about half of the leaves: of 7, at least 3 must have
    // been compared. Otherwise a program whose values are mostly optimised out would pass on very
    // little.
    EXPECT_GE(compared, leaves.size() / 2) << log.toStdString();
}

// The watches of globals and of what pointers reach, stopped at "DEEPEST" of the optimised program,
// beside gdb's values.
void expectOptimisedWatchesEqualGdb(const char *program)
{
    // The marker here must be the one handed to compareWithGdb below, or the two debuggers would
    // be read at different stops.
    StoppedProgram stopped(program, "DEEPEST");
    WatchWindow watch(nullptr, QString(), true);
    watch.show();
    for (const char *e : {"global_record", "chain[1]", "global_big", "global_ratio", "global_many[17]"})
        watch.addWatch(QString(), 0, QString::fromLatin1(e));
    // The innermost frame is selected once the watches exist, and the rows are opened only after
    // that, so they are read at this stop.
    stopped.session.select(0);
    compareWithGdb(program, "DEEPEST", openTwoLevels(watch.list()));
}

} // namespace

TEST(VariableViewFormats, ValuesReadInEveryRadix)
{
    struct Case
    {
        ExpressionType value;
        int radix;
        const char *text;
    };
    const Case cases[] = {
        {ExpressionType(std::int64_t(255), 2), 16, "0x00ff"},
        {ExpressionType(std::int64_t(255), 2), 8, "0000377"},
        {ExpressionType(std::int64_t(255), 2), 2, "0b0000000011111111"},
        {ExpressionType(std::int64_t(255), 2), 11, "255"},
        {ExpressionType(std::int64_t(-1), 2), 10, "-1"},
        {ExpressionType(std::int64_t(-1), 2), 11, "65535"},
        {ExpressionType(std::uint64_t(65535), 2), 8, "0177777"},
        {ExpressionType(~std::uint64_t(0), 8), 11, "18446744073709551615"},
        {ExpressionType(std::int64_t(10), 1), 1, "\\u000a"},
        {ExpressionType(std::int64_t(65), 1), 1, "A"},
        {ExpressionType(2.5, 8), -1, "2.5"},
        {ExpressionType(std::int64_t(5), 1, 3), 2, "0b101"},
        {ExpressionType(std::int64_t(5), 1, 3), 16, "0x5"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VariableView::formatValue(c.value, c.radix).toStdString(), c.text)
            << "radix " << c.radix << " of " << c.value.toString(10).toStdString();
    // Without a setting, the default is hexadecimal.
    EXPECT_EQ(VariableView::defaultRadix(), 16);
    // A radix of -1 asks for the default, so the 2-byte 255 comes out in hexadecimal with four
    // digits.
    EXPECT_EQ(VariableView::formatValue(ExpressionType(std::int64_t(255), 2), -1), QStringLiteral("0x00ff"));
}

TEST(VariableViewFormats, TypedValuesAreReadByTheirPrefixAndNoNumberIsRefused)
{
    // The value passed in supplies the type to parse for, here a signed 4-byte integer. Its own
    // number, 0, is not among the results expected of the numeric texts except where the text says
    // 0.
    const ExpressionType word(std::int64_t(0), 4);
    struct Case
    {
        const char *text;
        int radix;
        bool accepted;
        std::int64_t value;
    };
    // The prefix decides the base, not the row's radix: "037" is 3 * 8 + 7 = 31 and a bare "31" is
    // decimal even in a hexadecimal row. "09" fails because the leading 0 selects octal, and "0x"
    // because no digit follows. Radix 1 takes the text as a character, so "A" is 65 and an empty
    // text is 0 where the other radices refuse it.
    const Case cases[] = {
        {"0x1f", 16, true, 31}, {"31", 16, true, 31},     {"037", 16, true, 31}, {"0b11111", 10, true, 31},
        {" -5", 10, true, -5},  {"+7", 10, true, 7},      {"0", 10, true, 0},    {"0x1g", 16, false, 0},
        {"09", 10, false, 0},   {"12ab", 16, false, 0},   {"", 10, false, 0},    {"0x", 16, false, 0},
        {"A", 1, true, 65},     {"", 1, true, 0},
    };
    for (const Case &c : cases) {
        QString error;
        const auto value = VariableView::parseTypedValue(word, c.radix, QString::fromLatin1(c.text), &error);
        EXPECT_EQ(value.has_value(), c.accepted) << c.text;
        // The result is read only if there is one, so a wrong refusal is reported by the check
        // above and does not dereference an empty optional.
        if (value && c.accepted) {
            EXPECT_EQ(value->toSigned(), c.value) << c.text;
        }
        if (!c.accepted) {
            // The message quotes the text without its surrounding blanks.
            EXPECT_EQ(error, QStringLiteral("'%1' is not a number").arg(QString::fromLatin1(c.text).trimmed()));
        }
    }
    // A floating-point value takes any text its reader takes.
    const auto ratio = VariableView::parseTypedValue(ExpressionType(0.0, 8), 10, QStringLiteral("0.25"), nullptr);
    // The fraction 0.25 has an exact binary form, so reading it back loses nothing.
    ASSERT_TRUE(ratio.has_value());
    EXPECT_DOUBLE_EQ(ratio->toDouble(), 0.25);
}

// The parentheses keep the operator on the whole expression. Without them "*p++" would advance the
// pointer, since postfix ++ binds tighter than *, where "(*p)++" changes what it points to.
TEST(VariableViewFormats, DataCommandsParenthesiseTheExpression)
{
    const struct
    {
        VariableView::DataCommand command;
        const char *text;
    } cases[] = {
        {VariableView::SetToZero, "(*p)=0"},       {VariableView::SetToOne, "(*p)=1"},
        {VariableView::Increment, "(*p)++"},       {VariableView::Decrement, "(*p)--"},
        {VariableView::Invert, "(*p)=~(*p)"},      {VariableView::Negate, "(*p)=-(*p)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VariableView::dataCommandText(c.command, QStringLiteral("*p")).toStdString(), c.text);
}

TEST(VariableViewActions, FormatModeSortAndRefreshActionsCarryTheirPictures)
{
    WatchVariableView view(nullptr);
    const struct
    {
        QAction *action;
        QPixmap *(*icon)();
    } cases[] = {
        {view.binaryAction(), iconRadixBinary},       {view.octalAction(), iconRadixOctal},
        {view.unsignedAction(), iconRadixDecimal},    {view.hexadecimalAction(), iconRadixHex},
        {view.decimalAction(), iconSigned},           {view.characterAction(), iconCharacter},
        {view.stringAction(), iconString},            {view.arrayAction(), iconArray},
        {view.valueAction(), iconValue},              {view.dereferenceAction(), iconDereference},
        {view.sortByNameAction(), iconSortAlphabetically}, {view.sortByAddressAction(), iconSortByAddress},
        {view.refreshAction(), iconRefresh},          {view.propertiesAction(), iconProperties},
    };
    // Images in different pixel formats do not compare as equal even if they look alike, so both
    // sides are brought to one format first.
    const auto image = [](const QPixmap &p) { return p.toImage().convertToFormat(QImage::Format_ARGB32); };
    for (const auto &c : cases) {
        // The null check comes first so that an action without a picture is reported by name.
        ASSERT_FALSE(c.action->icon().isNull()) << c.action->iconText().toStdString();
        EXPECT_EQ(image(c.action->icon().pixmap(16, 16)), image(*c.icon())) << c.action->iconText().toStdString();
    }
    // The watch window's tool bar shows them as pictures.
    WatchWindow watch(nullptr, QString(), true);
    // widgetForAction() gives null for an action that is not on the tool bar, which the next check
    // turns into a failure.
    auto *button = qobject_cast<QToolButton *>(watch.toolBar()->widgetForAction(watch.view()->binaryAction()));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->icon().isNull());
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
}

TEST(VariableViewActions, TheContextMenuHoldsTheActionTablesDataCommandsAndLocateMemory)
{
    const QStringList tableNames = {"DebugSetToZero", "DebugSetToOne", "DebugIncrement", "DebugDecrement",
                                    "DebugInvert",    "DebugNegate",   "DebugLocateMemory"};
    // The owner deletes the actions at the end. It is declared before the view and so destroyed
    // after it, which keeps the actions valid for as long as the view may use them.
    QObject owner;
    QHash<QString, QAction *> table;
    for (const QString &name : tableNames) {
        auto *action = new QAction(name, &owner);
        action->setObjectName(name);
        table.insert(name, action);
    }
    // The lookup is installed only while the view is being constructed, so the menu below has to
    // work with the actions found at that time. Clearing it also matters because the lambda refers
    // to the local table, which ends with this test.
    setNamedActionLookup([&table](const QString &name) { return table.value(name); });
    WatchVariableView view(nullptr);
    setNamedActionLookup({});
    // The row has no value and no stopped program behind it: the menu's contents are checked
    // without a target.
    auto *row = new VariableViewItem(&view, nullptr, VariableViewItem::NotEvaluated, QString(), 0,
                                     QStringLiteral("x"), QStringLiteral("x"), QString(), -1);
    QStringList entries;
    // Actions from the table are listed by object name, the view's own by iconText(), which leaves
    // out the mnemonic's ampersand: "Pr&operties" reads "Properties".
    for (QAction *a : view.prepareContextMenu(row)->actions())
        entries << (a->isSeparator() ? QStringLiteral("-") : a->objectName().isEmpty() ? a->iconText() : a->objectName());
    EXPECT_EQ(entries, (QStringList{"Binary", "Octal", "Decimal", "Hexadecimal", "Unsigned", "Character", "-",
                                    "String", "Array", "Value", "-", "DebugSetToZero", "DebugSetToOne",
                                    "DebugIncrement", "DebugDecrement", "DebugInvert", "DebugNegate", "-",
                                    "DebugLocateMemory", "-", "Properties"}));
}

TEST(VariableViewOnTarget, AFailedModeChangeKeepsTheWatchAndItsMessage)
{
    StoppedProgram program("windows_m3_O0", "EXAMINE");
    WatchWindow watch(nullptr, QString(), true);
    watch.show();
    watch.addWatch(QString(), 0, QStringLiteral("cursor"));
    program.session.select(0);
    VariableView *view = watch.view();
    // The settings are looked up by the expression's text, not by the row.
    ASSERT_TRUE(view->displaySettings(QStringLiteral("cursor")).has_value());
    EXPECT_EQ(view->displaySettings(QStringLiteral("cursor"))->type, VariableView::PointerType);
    // In the caller the pointer is out of scope: its row shows why.
    program.session.select(1);
    VariableViewItem *row = topRow(view, QStringLiteral("cursor"));
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->state(), VariableViewItem::NotEvaluated);
    const QString message = row->text(VariableViewItem::ValueColumn);
    EXPECT_FALSE(message.isEmpty());
    // Selecting it applies its format, but shows no value from the other frame.
    view->setCurrentItem(row);
    EXPECT_EQ(row->text(VariableViewItem::ValueColumn), message);
    // The mode change acts on the current row and cannot succeed in this frame, as the pointer
    // cannot be evaluated here. The row must stay, with the same message, and not vanish or show
    // an empty value.
    view->dereference(true);
    row = topRow(view, QStringLiteral("cursor"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->state(), VariableViewItem::NotEvaluated);
    EXPECT_EQ(row->text(VariableViewItem::ValueColumn), message);
    EXPECT_EQ(watch.watchExpressions(), QStringList{"cursor"});
    // Back in its own frame the pointer shows as chosen.
    program.session.select(0);
    row = topRow(view, QStringLiteral("cursor"));
    ASSERT_NE(row, nullptr);
    // The single child is the value pointed to. It is there without the test opening the row, so
    // the choice made in the other frame took effect once the pointer could be evaluated.
    ASSERT_EQ(row->childCount(), 1);
    EXPECT_EQ(static_cast<VariableViewItem *>(row->child(0))->value().toSigned(), 3);
}

TEST(VariableViewOnTarget, LocalsOpenTwoLevelsAndEqualGdbsValues)
{
    StoppedProgram program("windows_m3_O0", "EXAMINE");
    ASSERT_EQ(program.stoppedAtLine, windowstest::markedLine("EXAMINE"));
    LocalsWindow locals;
    program.showAtStop(locals, 600, 500);
    QTreeWidget *view = locals.list();
    ASSERT_NE(topRow(view, QStringLiteral("copy")), nullptr);
    // Aggregates start as one collapsed row and are read only when opened.
    VariableViewItem *copy = topRow(view, QStringLiteral("copy"));
    // With no children yet, Qt would draw no expander by default. The forced indicator is what
    // lets the user open a row that has not been read.
    EXPECT_EQ(copy->childCount(), 0);
    EXPECT_EQ(copy->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    const QList<VariableViewItem *> rows = openTwoLevels(view);
    EXPECT_GT(copy->childCount(), 5);
    VariableViewItem *cursor = topRow(view, QStringLiteral("cursor"));
    ASSERT_NE(cursor, nullptr);
    ASSERT_EQ(cursor->childCount(), 1);
    EXPECT_EQ(cursor->child(0)->text(0), QStringLiteral("*"));
    EXPECT_EQ(static_cast<VariableViewItem *>(cursor->child(0))->value().toSigned(), 3);
    EXPECT_EQ(locals.valueOf(QStringLiteral("counter")), QStringLiteral("7"));
    // Saving a picture does not create missing directories, so the folder is made first.
    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
    EXPECT_TRUE(locals.grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/debug-locals-window.png")));
    compareWithGdb("windows_m3_O0", "EXAMINE", rows);

    // The display chosen stays at the next refresh: the rows are updated in place.
    program.session.select(0);
    // Selecting the same frame again refreshes the view. The children opened earlier must still be
    // there, and since the program has not run in between, the row counts as unchanged.
    EXPECT_GT(topRow(view, QStringLiteral("copy"))->childCount(), 5);
    EXPECT_EQ(topRow(view, QStringLiteral("copy"))->state(), VariableViewItem::Unchanged);
}

TEST(VariableViewOnTarget, ARM926LocalsAndWatchesEqualGdb)
{
    {
        // The enclosing block ends this stopped program and its window before the next program is
        // started below.
        StoppedProgram program("windows_926_O0", "EXAMINE");
        ASSERT_EQ(program.stoppedAtLine, windowstest::markedLine("EXAMINE"));
        LocalsWindow locals;
        locals.show();
        program.session.select(0);
        const QList<VariableViewItem *> rows = openTwoLevels(locals.list());
        EXPECT_EQ(locals.valueOf(QStringLiteral("counter")), QStringLiteral("7"));
        compareWithGdb("windows_926_O0", "EXAMINE", rows);
    }
    expectOptimisedWatchesEqualGdb("windows_926_O2");
}

TEST(VariableViewOnTarget, OptimisedProgramsWatchesEqualGdb)
{
    // Optimised locals live in registers that gdb too reports as optimised out at most stops; the
    // globals and what the pointers reach are in memory.
    expectOptimisedWatchesEqualGdb("windows_m3_O2");
}

TEST(VariableViewOnTarget, WatchesOfPointersArraysAndGlobalsOpenAndEqualGdb)
{
    StoppedProgram program("windows_m3_O0", "EXAMINE");
    WatchWindow watch(nullptr, QString(), true);
    watch.resize(600, 500);
    watch.show();
    // The list mixes globals, an element's member, a pointer reached through another pointer, and
    // locals, so that each kind of expression is opened and compared.
    for (const char *e : {"global_record", "chain[0].next", "global_big", "global_ratio", "r->list", "w", "f"})
        watch.addWatch(QString(), 0, QString::fromLatin1(e));
    program.session.select(0);
    const QList<VariableViewItem *> rows = openTwoLevels(watch.list());
    VariableViewItem *list = topRow(watch.list(), QStringLiteral("r->list"));
    ASSERT_NE(list, nullptr);
    // The pointer opened shows the node it points to, whose own pointer is one row again.
    ASSERT_GE(list->childCount(), 2);
    EXPECT_TRUE(watch.grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/debug-watch-window.png")));
    compareWithGdb("windows_m3_O0", "EXAMINE", rows);

    // An array above the prompt size asks how many elements to show.
    watch.addWatch(QString(), 0, QStringLiteral("global_many"));
    VariableViewItem *many = topRow(watch.list(), QStringLiteral("global_many"));
    ASSERT_NE(many, nullptr);
    int offered = 0;
    // The answer must be arranged before the row is opened, because that call does not return
    // until the question is answered.
    answerElementCount(10, &offered);
    many->setExpanded(true);
    // The row is looked up again after opening, in case the answer replaced the item.
    many = topRow(watch.list(), QStringLiteral("global_many"));
    // The dialog proposed 300, and 10 was entered instead. The children are therefore elements 0
    // to 9, with [9] as the last.
    EXPECT_EQ(offered, 300);
    ASSERT_EQ(many->childCount(), 10);
    EXPECT_EQ(many->child(9)->text(0), QStringLiteral("[9]"));
    EXPECT_EQ(static_cast<VariableViewItem *>(many->child(9))->value().toSigned(), 81);
}

TEST(VariableViewOnTarget, AnEditedLocalIsWrittenAndReadBackAndNoNumberIsRefused)
{
    StoppedProgram program("windows_m3_O0", "EXAMINE");
    LocalsWindow locals;
    locals.show();
    program.session.select(0);
    VariableView *view = locals.view();
    VariableViewItem *counter = topRow(view, QStringLiteral("counter"));
    ASSERT_NE(counter, nullptr);
    // Emitting the signal stands for a user finishing an edit in the value column. The test reads
    // the result straight after it, so the write and the refresh must be complete when the emit
    // returns.
    emit view->itemRenamed(counter, VariableViewItem::ValueColumn, QStringLiteral("0x1f"));
    counter = topRow(view, QStringLiteral("counter"));
    EXPECT_EQ(counter->value().toSigned(), 31);
    // 0x1f is 31, and the column pads it to the eight hexadecimal digits of a 4-byte value.
    EXPECT_EQ(counter->text(1), QStringLiteral("0x0000001f"));
    emit view->itemRenamed(counter, VariableViewItem::ValueColumn, QStringLiteral("037"));
    EXPECT_EQ(topRow(view, QStringLiteral("counter"))->value().toSigned(), 31);
    // Not a number in the base its prefix selects: nothing is written.
    emit view->itemRenamed(counter, VariableViewItem::ValueColumn, QStringLiteral("0x3z"));
    EXPECT_EQ(topRow(view, QStringLiteral("counter"))->value().toSigned(), 31);
    // What the window reads back is what gdb reads after the same assignment.
    QString log;
    // Both commands yield an entry, so the printed value is the second one and two answers are
    // required.
    const QStringList answers =
        windowstest::gdbAnswers("windows_m3_O0", "EXAMINE", {QStringLiteral("set var counter = 037"),
                                                             QStringLiteral("print counter")}, &log);
    ASSERT_EQ(answers.size(), 2) << log.toStdString();
    // valueOf() gives decimal text, unlike the hexadecimal column, so it can be compared directly
    // with gdb's plain print.
    EXPECT_EQ(locals.valueOf(QStringLiteral("counter")), printed(answers[1]));
}

TEST(VariableViewOnTarget, DataCommandsWriteLvaluesOnlyAndRefreshTheDisplays)
{
    StoppedProgram program("windows_m3_O0", "EXAMINE");
    WatchWindow watch(nullptr, QString(), true);
    watch.show();
    watch.addWatch(QString(), 0, QStringLiteral("counter"));
    watch.addWatch(QString(), 0, QStringLiteral("counter+1"));
    watch.addWatch(QString(), 0, QStringLiteral("copy.where.y"));
    watch.addWatch(QString(), 0, QStringLiteral("*cursor"));
    program.session.select(0);
    VariableView *view = watch.view();
    struct Case
    {
        const char *expression;
        void (VariableView::*command)();
        std::int64_t after;
    };
    // The order matters, as each row starts from what the one before left in the target. The
    // counter goes 7, 8, -8, then ~(-8) = 7, 0, 1 and back to 0. The member goes from -20 to -19
    // and then 19, and the pointed-to value from 3 to 2 and then ~2 = -3.
    const Case cases[] = {
        {"counter", &VariableView::dataIncrement, 8}, {"counter", &VariableView::dataNegate, -8},
        {"counter", &VariableView::dataInvert, 7},    {"counter", &VariableView::dataSetToZero, 0},
        {"counter", &VariableView::dataSetToOne, 1},  {"counter", &VariableView::dataDecrement, 0},
        {"copy.where.y", &VariableView::dataIncrement, -19}, {"copy.where.y", &VariableView::dataNegate, 19},
        {"*cursor", &VariableView::dataDecrement, 2},        {"*cursor", &VariableView::dataInvert, -3},
    };
    for (const Case &c : cases) {
        VariableViewItem *row = topRow(view, QString::fromLatin1(c.expression));
        ASSERT_NE(row, nullptr) << c.expression;
        // The data commands take no argument and act on the current row, so it has to be selected
        // first.
        view->setCurrentItem(row);
        EXPECT_TRUE(view->prepareContextMenu(row)->actions().contains(view->incrementAction()));
        (view->*c.command)();
        EXPECT_EQ(topRow(view, QString::fromLatin1(c.expression))->value().toSigned(), c.after) << c.expression;
    }
    // A computed value cannot be written: the commands do nothing.
    VariableViewItem *sum = topRow(view, QStringLiteral("counter+1"));
    ASSERT_NE(sum, nullptr);
    view->setCurrentItem(sum);
    // The count of reselections shows whether a command caused a refresh. It must stay the same
    // for a refused write, and the counter must still hold the 0 left by the table's last command
    // on it.
    const int before = program.session.reselections;
    view->dataIncrement();
    EXPECT_EQ(program.session.reselections, before);
    EXPECT_EQ(topRow(view, QStringLiteral("counter"))->value().toSigned(), 0);
}

namespace {

// The memory window as the main window gives it to the views: each request recorded.
class LocatingHost : public VeskCodeEditHost
{
public:
    // The host registers itself for its lifetime and clears the registration when destroyed, so no
    // pointer to a dead host remains for later tests.
    LocatingHost() { setVeskCodeEditHost(this); }
    ~LocatingHost() { setVeskCodeEditHost(nullptr); }
    void locateMemory(const QString &address, const QString &size) override { located << address + " " + size; }
    // One entry per request: the address, a space and the size.
    QStringList located;
};

} // namespace

TEST(VariableViewOnTarget, TheSelectedRowsPropertiesFollowItsValueAndItsMenuLocatesItsMemory)
{
    StoppedProgram program("windows_m3_O0", "EXAMINE");
    windowstest::RecordingProperties properties;
    LocatingHost host;
    WatchWindow watch(nullptr, QString(), true);
    watch.show();
    watch.addWatch(QString(), 0, QStringLiteral("counter"));
    watch.addWatch(QString(), 0, QStringLiteral("counter+1"));
    program.session.select(0);
    VariableView *view = watch.view();
    VariableViewItem *counter = topRow(view, QStringLiteral("counter"));
    ASSERT_NE(counter, nullptr);
    // The location is dereferenced next, so a missing one must end the test here.
    ASSERT_NE(counter->location(), nullptr);
    const QString address = counter->location()->locationText();
    EXPECT_FALSE(address.isEmpty());

    // Making the row current is enough to publish its properties. No menu or command is involved.
    view->setCurrentItem(counter);
    EXPECT_EQ(properties.key, VariableView::propertySetKey());
    EXPECT_EQ(properties.key, QStringLiteral("variable-properties"));
    EXPECT_EQ(properties.title, QStringLiteral("Variable Properties"));
    EXPECT_EQ(properties.shown, properties.key);
    QStringList captions;
    for (const auto &row : properties.rows())
        captions << row.first;
    // The whole list is compared, so an added, missing or reordered property fails.
    EXPECT_EQ(captions, (QStringList{"(Name)", "Expression", "Type", "Address", "Size In Bytes", "Value",
                                     "Previous Value", "Filename", "Line number"}));
    EXPECT_EQ(properties.value(QStringLiteral("(Name)")), QStringLiteral("counter"));
    EXPECT_EQ(properties.value(QStringLiteral("Expression")), QStringLiteral("counter"));
    EXPECT_FALSE(counter->typeName().isEmpty());
    EXPECT_EQ(properties.value(QStringLiteral("Type")), counter->typeName());
    EXPECT_EQ(properties.value(QStringLiteral("Address")), address);
    EXPECT_EQ(properties.value(QStringLiteral("Size In Bytes")), QStringLiteral("4"));
    // (the watch window shows hexadecimal)
    EXPECT_EQ(properties.value(QStringLiteral("Value")), QStringLiteral("0x00000007"));
    EXPECT_EQ(properties.value(QStringLiteral("Line number")), QStringLiteral("0"));

    // A write refreshes the view: the properties show the new value and the one before.
    view->dataIncrement();
    // The row was not selected again: the refresh after the write must update the published set by
    // itself, moving 7 to the previous value and showing 8.
    EXPECT_EQ(properties.value(QStringLiteral("Value")), QStringLiteral("0x00000008"));
    EXPECT_EQ(properties.value(QStringLiteral("Previous Value")), QStringLiteral("0x00000007"));
    // A computed value has no address.
    view->setCurrentItem(topRow(view, QStringLiteral("counter+1")));
    EXPECT_EQ(properties.value(QStringLiteral("(Name)")), QStringLiteral("counter+1"));
    // An empty and a null QString compare equal, so either will do.
    EXPECT_EQ(properties.value(QStringLiteral("Address")), QString());

    // The menu ends with Locate Memory and Properties.
    VariableViewItem *row = topRow(view, QStringLiteral("counter"));
    view->setCurrentItem(row);
    const QList<QAction *> actions = view->prepareContextMenu(row)->actions();
    // The checks below count back from the end of the list, so it must be long enough to index.
    ASSERT_GE(actions.size(), 4);
    EXPECT_EQ(actions.back(), view->propertiesAction());
    EXPECT_TRUE(actions[actions.size() - 2]->isSeparator());
    EXPECT_EQ(actions[actions.size() - 3], view->locateMemoryAction());
    EXPECT_EQ(view->propertiesAction()->text(), QStringLiteral("Pr&operties"));
    EXPECT_EQ(view->locateMemoryAction()->text(), QStringLiteral("Locate Memor&y"));
    view->locateMemoryAction()->trigger();
    // The request carries the address shown in the properties and the variable's size of 4 bytes.
    EXPECT_EQ(host.located, QStringList{address + QStringLiteral(" 4")});
    // Selecting the row already filled this in, so it is cleared to prove that the action itself
    // shows the properties.
    properties.shown.clear();
    view->propertiesAction()->trigger();
    EXPECT_EQ(properties.shown, QStringLiteral("variable-properties"));

    // Another view's refresh leaves the set to the view that gave it.
    LocalsWindow locals;
    locals.show();
    // Selecting the frame refreshes both windows. The properties must still describe the watch's
    // row, not one from the newly opened locals.
    program.session.select(0);
    EXPECT_EQ(properties.value(QStringLiteral("(Name)")), QStringLiteral("counter"));
}
