// The registers and memory windows over the test program stopped on the simulator, beside gdb's
// "info registers" and "x/16xb" at the same stop on the emulated board.

#include "WindowsSession.h"

#include "debugger/core/Frames.h"
#include "ide/windows/debug/MemoryDumpModel.h"
#include "ide/windows/debug/MemoryWindow.h"
#include "ide/windows/debug/RegistersWindow.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>

#include <map>

namespace {

// "r0             0x11                17" lines: register name to value.
std::map<QString, std::uint32_t> gdbRegisters(const QString &answer)
{
    std::map<QString, std::uint32_t> out;
    // The value has to follow the name directly and start with 0x; the decimal column after it is
    // ignored, and lines of another shape are skipped.
    static const QRegularExpression line(QStringLiteral("^(\\w+)\\s+0x([0-9a-f]+)\\b"));
    for (const QString &l : answer.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = line.match(l.trimmed());
        if (m.hasMatch())
            out[m.captured(1)] = m.captured(2).toUInt(nullptr, 16);
    }
    return out;
}

// "0x20000010 <global_record>:\t0x0a\t0x00 ..." lines: the bytes in order.
QStringList gdbBytes(const QString &answer)
{
    QStringList out;
    for (const QString &l : answer.split(QLatin1Char('\n'))) {
        if (!l.startsWith(QLatin1String("0x")) || !l.contains(QLatin1Char(':')))
            continue;
        // Everything after the first colon is split at tabs and loses its 0x, so 0x0a becomes 0a,
        // the form the window's cells have.
        for (const QString &word : l.section(QLatin1Char(':'), 1).split(QLatin1Char('\t'), Qt::SkipEmptyParts))
            out << word.trimmed().mid(2);
    }
    return out;
}

// The bytes the memory window shows, in address order.
QStringList shownBytes(MemoryWindow &window)
{
    QStringList out;
    const MemoryDumpModel *model = window.model();
    // Column 0 and the last column are not byte cells and are passed over; cells that are empty,
    // as in a row that is not full, are dropped below.
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 1; c < model->columnCount() - 1; ++c) {
            const QString cell = model->index(r, c).data().toString().trimmed();
            if (!cell.isEmpty())
                out << cell;
        }
    return out;
}

} // namespace

TEST(RegistersAndMemoryWindows, RowsEqualGdbsRegistersAndBytesAtTheSameStop)
{
    for (const char *name : {"windows_926_O0", "windows_926_O2", "windows_m3_O0", "windows_m3_O2"}) {
        SCOPED_TRACE(name);
        windowstest::StoppedProgram program(name, "DEEPEST");
        // Both debuggers must stand at the same marked line, or the values below compare nothing;
        // a wrong stop ends the test here.
        ASSERT_EQ(program.stoppedAtLine, windowstest::markedLine("DEEPEST"));

        RegistersWindow registers;
        // The file is named and the window shown before startingDebugger, which fills the Groups
        // menu; a hidden window reads no registers.
        registers.setDescriptionFile(QStringLiteral(CPU_REGISTERS_XML));
        registers.resize(420, 560);
        registers.show();
        emit program.session.startingDebugger(nullptr, QStringLiteral("Debug"));
        // Triggering an action toggles it, so a group that is already checked is left alone
        // instead of being taken out.
        for (const char *group : {"Core", "Status"})
            for (QAction *a : registers.groupsMenu()->actions())
                if (a->text() == QLatin1String(group) && !a->isChecked())
                    a->trigger();
        program.session.select(0);

        // Memory rows: a global the program changed, the recursion's stack and the loop's squares.
        MemoryWindow memory(nullptr, 1);
        memory.resize(640, 200);
        memory.show();
        QTreeWidgetItem *spRow = registers.rowAt(QStringLiteral("Core/sp"));
        ASSERT_TRUE(spRow);
        const std::uint32_t sp = spRow->text(1).toUInt(nullptr, 16);
        const QStringList places{QStringLiteral("&global_record"), QStringLiteral("0x%1").arg(sp, 0, 16),
                                 QStringLiteral("&global_many[250]")};
        QList<QStringList> shown;
        // The bytes are copied out before the edit further down, as the one memory window is
        // pointed at each place in turn.
        for (const QString &place : places) {
            memory.showExpressions(place, QStringLiteral("16"));
            shown << shownBytes(memory);
        }

        // An edited register and memory cell, here and in gdb's terms.
        QTreeWidgetItem *r4 = registers.rowAt(QStringLiteral("Core/r4"));
        ASSERT_TRUE(r4);
        r4->setText(1, QStringLiteral("0x12345678"));
        // The loop left the window on the last place, so it goes back to the first before the cell
        // is written. Column 0 is no byte, so column 2 is the second byte, offset 1, the one gdb
        // sets below.
        memory.showExpressions(places[0], QStringLiteral("16"));
        ASSERT_TRUE(memory.model()->setData(memory.model()->index(0, 2), QStringLiteral("5a")));
        memory.updateDump();
        const QStringList editedBytes = shownBytes(memory);

        // Answers are matched to commands by position: 0 the registers, 1 to 3 the places, 4 and 5
        // the two edits, 6 the registers again, 7 the first place again. A new command has to keep
        // these positions or move the indexes below.
        QStringList commands{QStringLiteral("info registers")};
        for (const QString &place : places)
            commands << QStringLiteral("x/16xb ") + place;
        commands << QStringLiteral("set var $r4 = 0x12345678")
                 << QStringLiteral("set var *((unsigned char *)&global_record + 1) = 0x5a")
                 << QStringLiteral("info registers") << QStringLiteral("x/16xb ") + places[0];
        QString log;
        const QStringList answers = windowstest::gdbAnswers(name, "DEEPEST", commands, &log);
        ASSERT_EQ(answers.size(), commands.size()) << log.toStdString();

        // Every register row before the edit, and r4 after it, as gdb has them.
        const std::map<QString, std::uint32_t> theirs = gdbRegisters(answers[0]);
        const std::map<QString, std::uint32_t> edited = gdbRegisters(answers[commands.size() - 2]);
        ASSERT_EQ(edited.count(QStringLiteral("r4")), 1u) << answers[commands.size() - 2].toStdString();
        EXPECT_EQ(edited.at(QStringLiteral("r4")), 0x12345678u);
        EXPECT_EQ(r4->text(1), QStringLiteral("0x12345678"));
        EXPECT_EQ(editedBytes, gdbBytes(answers.back())) << answers.back().toStdString();
        EXPECT_EQ(editedBytes.value(1), QStringLiteral("5a"));
        int compared = 0;
        for (const char *group : {"Core", "Status"}) {
            QTreeWidgetItem *g = registers.rowAt(QString::fromLatin1(group));
            ASSERT_TRUE(g) << group;
            for (int i = 0; i < g->childCount(); ++i) {
                const QString row = g->child(i)->text(0);
                // r4 is edited in the window already, while theirs holds gdb's registers from
                // before the edit.
                if (row == QLatin1String("r4"))
                    continue;
                const auto found = theirs.find(row);
                ASSERT_NE(found, theirs.end()) << row.toStdString() << "\n" << answers[0].toStdString();
                // The emulator keeps bit 8, the abort mask of later cores, set from reset; on the
                // ARM926 the bit is reserved and reads 0.
                const std::uint32_t reserved = row == QLatin1String("cpsr") ? 0x100 : 0;
                // toUInt gives 0 for text that is no number, which could equal a register that is
                // 0, so ok is checked as well.
                bool ok = false;
                EXPECT_EQ(g->child(i)->text(1).toUInt(&ok, 16), found->second & ~reserved)
                    << row.toStdString() << " shows " << g->child(i)->text(1).toStdString();
                EXPECT_TRUE(ok) << row.toStdString();
                ++compared;
            }
        }
        // 16 Core rows less r4 make 15, and the one Status row of the program's core makes 16; a
        // group left empty cannot pass unseen.
        EXPECT_EQ(compared, 16);
        for (int i = 0; i < places.size(); ++i) {
            // Two empty lists would be equal, so the 16 bytes are asked for first.
            ASSERT_EQ(shown[i].size(), 16) << places[i].toStdString();
            EXPECT_EQ(shown[i], gdbBytes(answers[i + 1])) << places[i].toStdString() << "\n"
                                                          << answers[i + 1].toStdString();
        }
        // QByteArray compares the text where two char pointers would compare addresses.
        if (QByteArray(name) == "windows_926_O0") {
            QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
            EXPECT_TRUE(registers.grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/debug-registers-926.png")));
        }
    }
}
