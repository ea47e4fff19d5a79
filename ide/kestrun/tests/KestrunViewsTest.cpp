// The disassembly, mixed and ELF views against the ARM binutils: the instructions objdump lists at
// the addresses it lists them, source lines where addr2line places them; the data tip reads only.

#include "IdeSessionFixture.h"

#include "debugger/core/SymbolicDebuggerInterface.h"
#include "debugger/core/Frames.h"
#include "editors/veskedit/DisassemblyCodeEdit.h"
#include "editors/veskedit/IntermixedCodeEdit.h"
#include "ide/actions/ActionBuild.h"
#include "ide/actions/Actions.h"
#include "ide/kestrun/ARMKestrunWindow.h"
#include "ide/ui/GUIBuilder.h"
#include "ide/windows/debug/BreakpointWindow.h"
#include "ide/windows/targets/ElfDwarfKestrunWindow.h"
#include "ide/windows/toolcore/SourceBrowserContainer.h"
#include "ide/windows/toolcore/SourceBrowserParser.h"
#include "target/TargetInterface.h"
#include "target/TargetMemoryInterface.h"
#include "debuginfo/ElfDwarfFile.h"
#include "debuginfo/ElfImage.h"
#include "target/ARMTargetInterface.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskPopupMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QTreeWidget>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QToolTip>
#include <QRegularExpression>
#include <QTextDocumentFragment>

#include <QComboBox>
#include <QMenuBar>
#include <QToolBar>
#include <QImage>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

using idetest::binutil;
using idetest::runProgram;

// The width qualifiers of the unified notation are no part of the mnemonic here.
QString normalised(QString mnemonic)
{
    mnemonic = mnemonic.toLower();
    if (mnemonic.endsWith(QLatin1String(".n")) || mnemonic.endsWith(QLatin1String(".w")))
        mnemonic.chop(2);
    return mnemonic;
}


// objdump -d's instructions of a section: address to the mnemonic.
QMap<std::uint32_t, QString> objdumpInstructions(const QString &elf, const QString &section)
{
    QMap<std::uint32_t, QString> out;
    const QString text = runProgram(binutil("objdump"), {QStringLiteral("-d"), QStringLiteral("-j"), section, elf}).out;
    static const QRegularExpression row(QStringLiteral("^\\s*([0-9a-f]+):\\s+(?:[0-9a-f]{4,8}\\s)+\\s*([a-z][a-z0-9.]*)"),
                                        QRegularExpression::MultilineOption);
    for (auto it = row.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The width qualifiers of the unified notation are no part of the mnemonic here.
        out.insert(m.captured(1).toUInt(nullptr, 16), normalised(m.captured(2)));
    }
    return out;
}

// A view's instruction lines: the address its line-number gutter shows (the listing's own when it
// prints one) and the mnemonic after the instruction's bytes.
QMap<std::uint32_t, QString> viewInstructions(CodeEdit &view)
{
    QMap<std::uint32_t, QString> out;
    static const QRegularExpression row(
        QStringLiteral("^\\x{00A0}\\s*(?:([0-9A-Fa-f]{8})\\s+)?(?:[0-9A-Fa-f]{4,8}\\s+)*\\t?\\s*([A-Za-z][A-Za-z0-9.]*)"));
    for (int i = 0; i < view.lineCount(); ++i) {
        const QRegularExpressionMatch m = row.match(view.buffer().line(i)->text);
        if (!m.hasMatch())
            continue;
        const int gutter = view.lineNumberValue(i);
        const std::uint32_t address = gutter >= 0 ? std::uint32_t(gutter) : m.captured(1).toUInt(nullptr, 16);
        out.insert(address, normalised(m.captured(2)));
    }
    return out;
}

} // namespace

class KestrunViewsTest : public IdeSessionFixture
{
protected:
    QString m_elf = QStringLiteral(DEBUGGER_TEST_PROGRAMS "/side_m3_O0.elf");
};

TEST_F(KestrunViewsTest, ElfViewListsTheAllocatedSectionsAsObjdumpDoes)
{
    VeskWindow &w = mainWindow();
    FileType *type = FileType::findByFileName(w.fileTypes(), Path(m_elf));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->description(), QStringLiteral("ELF Executable File"));
    ASSERT_TRUE(type->open(Path(m_elf), 0));
    auto *view = dynamic_cast<ElfDisassemblyCodeEdit *>(w.findCodeEditorByDebugPath(Path(m_elf)));
    ASSERT_NE(view, nullptr);
    QStringList headings;
    for (int i = 0; i < view->lineCount(); ++i)
        if (view->buffer().line(i)->text.startsWith(QStringLiteral("section ")))
            headings << view->buffer().line(i)->text;
    EXPECT_TRUE(headings.contains(QStringLiteral("section .text")));
    EXPECT_FALSE(headings.contains(QStringLiteral("section .debug_info")));
    const QMap<std::uint32_t, QString> theirs = objdumpInstructions(m_elf, QStringLiteral(".text"));
    const QMap<std::uint32_t, QString> ours = viewInstructions(*view);
    ASSERT_FALSE(theirs.isEmpty());
    int compared = 0;
    QStringList differ;
    for (auto it = theirs.begin(); it != theirs.end(); ++it) {
        EXPECT_TRUE(ours.contains(it.key())) << std::hex << it.key();
        if (ours.value(it.key()) != it.value())
            differ << QStringLiteral("%1 %2 %3").arg(it.key(), 0, 16).arg(ours.value(it.key()), it.value());
        ++compared;
    }
    EXPECT_TRUE(differ.isEmpty()) << differ.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(compared, 10);
}

namespace {

// A solution of the externally built side-by-side program on the Cortex-M3 board.
QString sideSolution(const QString &folder, const QString &elf)
{
    const QString path = folder + QStringLiteral("/Views.vzp");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    const QString board = QStringLiteral(KESTRUN_STAGE_DIR "/targets/Generic_CortexM3/Generic_CortexM3_MemorySimulation.so");
    f.write(QStringLiteral("<!DOCTYPE Kestrun_Project_File>\n<solution Name=\"Views\" version=\"1\">\n"
                           "  <configuration Name=\"Common\"/>\n  <configuration Name=\"Debug\"/>\n"
                           "  <project Name=\"Views\">\n    <configuration Name=\"Common\" project_type=\"Externally Built "
                           "Executable\" external_build_file_name=\"%1\" arm_architecture=\"v7M\" arm_core_type=\"Cortex-M3\" "
                           "arm_target_debug_interface_type=\"ADIv5\" arm_endian=\"Little\" "
                           "arm_simulator_memory_simulation_filename=\"%2\"/>\n  </project>\n</solution>\n")
                .arg(elf, board)
                .toUtf8());
    return path;
}

QString sourceLineText(const QString &file, int line)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QList<QByteArray> lines = f.readAll().split('\n');
    return line >= 1 && line <= lines.size() ? QString::fromUtf8(lines[line - 1]).trimmed() : QString();
}

} // namespace

TEST_F(KestrunViewsTest, SectionsWithoutFileBytesAndDamagedFiles)
{
    VeskWindow &w = mainWindow();
    FileType *type = FileType::findByFileName(w.fileTypes(), Path(m_elf));
    ASSERT_TRUE(type && type->open(Path(m_elf), 0));
    auto *view = dynamic_cast<ElfDisassemblyCodeEdit *>(w.findCodeEditorByDebugPath(Path(m_elf)));
    ASSERT_NE(view, nullptr);
    int bss = -1;
    for (int i = 0; i < view->lineCount(); ++i)
        if (view->buffer().line(i)->text == QLatin1String("section .bss"))
            bss = i;
    ASSERT_GE(bss, 0);
    EXPECT_EQ(view->buffer().line(bss + 1)->text, QString::fromLatin1(ElfDisassemblyCodeEdit::noFileBytesNote));
    EXPECT_TRUE(view->buffer().line(bss + 2)->text.isEmpty());
    // The static view carries the addresses as line numbers and locates an address.
    view->locateAddress(0x48);
    EXPECT_EQ(view->lineNumberValue(view->caret().line), 0x48);
    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
    w.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/ide-elf-view.png")));
    // A read-only view keeps its colouring: no syntax highlighting choice in its menu.
    std::unique_ptr<VeskPopupMenu> menu(view->buildContextMenu());
    for (QAction *a : menu->actions())
        EXPECT_NE(a->text(), QStringLiteral("Syntax &Highlighting"));

    // A cut-off file: the box says why, and the view is empty.
    const QString truncated = workPath(QStringLiteral("cut.elf"));
    QFile in(m_elf);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QFile out(truncated);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(in.read(200));
    out.close();
    ASSERT_TRUE(type->open(Path(truncated), 0));
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.last().title, QStringLiteral("Failure"));
    auto *empty = dynamic_cast<ElfDisassemblyCodeEdit *>(w.findCodeEditorByDebugPath(Path(truncated)));
    ASSERT_NE(empty, nullptr);
    EXPECT_LE(empty->lineCount(), 1);
    EXPECT_TRUE(empty->text().trimmed().isEmpty());
}

namespace {

// A listing's instruction lines: the address of the line's gutter and the first group of hex digits
// after it, the instruction's word or halfword as the listing shows it.
QMap<std::uint32_t, QString> viewWords(CodeEdit &view)
{
    QMap<std::uint32_t, QString> out;
    static const QRegularExpression row(QStringLiteral("^\\x{00A0}?\\s*(?:[0-9A-Fa-f]{8}:?\\s+)?([0-9A-Fa-f]{4,8})\\b"));
    for (int i = 0; i < view.lineCount(); ++i) {
        const int gutter = view.lineNumberValue(i);
        if (gutter < 0)
            continue;
        const QRegularExpressionMatch m = row.match(view.buffer().line(i)->text);
        if (m.hasMatch() && !out.contains(std::uint32_t(gutter)))
            out.insert(std::uint32_t(gutter), m.captured(1).toLower());
    }
    return out;
}

QStringList viewLines(CodeEdit &view)
{
    QStringList lines;
    for (int i = 0; i < view.lineCount(); ++i)
        lines << view.buffer().line(i)->text;
    return lines;
}

} // namespace

TEST_F(KestrunViewsTest, OneImageAsBinHexAndSrecListsAlikeAsObjdumpDoes)
{
    VeskWindow &w = mainWindow();
    const QString objcopy = binutil("objcopy");
    struct Image
    {
        const char *suffix;
        const char *format;
        const char *description;
    } images[] = {
        {"bin", "binary", "Binary load file"},
        {"hex", "ihex", "Intel Hex load file"},
        {"srec", "srec", "Motorola S-Record load file"},
    };
    QList<QStringList> listings;
    QMap<std::uint32_t, QString> words;
    for (const Image &image : images) {
        SCOPED_TRACE(image.suffix);
        const QString file = workPath(QStringLiteral("image.") + QString::fromLatin1(image.suffix));
        // Only the program's memory: the vector table and the code, as a board's flash holds them.
        const idetest::ToolOutput made = runProgram(
            objcopy, {QStringLiteral("-O"), QString::fromLatin1(image.format), QStringLiteral("-j"), QStringLiteral(".text"),
                      m_elf, file});
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
        FileType *type = FileType::findByFileName(w.fileTypes(), Path(file));
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->description(), QString::fromLatin1(image.description));
        ASSERT_TRUE(type->open(Path(file), 0));
        auto *view = dynamic_cast<LoadFileDisassemblyCodeEdit *>(w.findCodeEditorByDebugPath(Path(file)));
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->isReadOnly());
        // Opened again, the same view comes to the front.
        const int editors = w.codeEditors().size();
        ASSERT_TRUE(type->open(Path(file), 0));
        EXPECT_EQ(w.codeEditors().size(), editors);
        listings << viewLines(*view);
        if (QLatin1String(image.suffix) == QLatin1String("hex"))
            words = viewWords(*view);
    }
    ASSERT_EQ(listings.size(), 3);
    ASSERT_GT(listings[1].size(), 10);
    // A binary image carries no address: placed at 0, it lists as the others when the code starts there.
    const std::uint32_t textStart =
        runProgram(binutil("objdump"), {QStringLiteral("-h"), m_elf}).out.section(QStringLiteral(".text"), 1).simplified()
            .section(QLatin1Char(' '), 1, 1).toUInt(nullptr, 16);
    if (textStart == 0) {
        EXPECT_EQ(listings[0], listings[1]);
    }
    EXPECT_EQ(listings[1], listings[2]);

    // Each listed address with the word objdump -D reads there from the same hex file.
    ASSERT_FALSE(words.isEmpty());
    const bool thumb = words.first().size() == 4;
    QStringList objdumpArguments{QStringLiteral("-D"), QStringLiteral("-b"), QStringLiteral("ihex"), QStringLiteral("-marm")};
    if (thumb)
        objdumpArguments << QStringLiteral("-Mforce-thumb");
    objdumpArguments << workPath(QStringLiteral("image.hex"));
    const QString dump = runProgram(binutil("objdump"), objdumpArguments).out;
    QMap<std::uint32_t, QString> theirs;
    static const QRegularExpression row(QStringLiteral("^\\s*([0-9a-f]+):\\s+([0-9a-f]{4,8})\\b"),
                                        QRegularExpression::MultilineOption);
    for (auto it = row.globalMatch(dump); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        theirs.insert(m.captured(1).toUInt(nullptr, 16), m.captured(2));
    }
    int same = 0;
    QStringList differ;
    for (auto it = words.begin(); it != words.end(); ++it) {
        if (theirs.value(it.key()) == it.value())
            ++same;
        else if (differ.size() < 10)
            differ << QStringLiteral("%1 ours %2 objdump %3").arg(it.key(), 0, 16).arg(it.value(), theirs.value(it.key()));
    }
    EXPECT_GE(same * 10, words.size() * 9) << differ.join(QLatin1Char('\n')).toStdString() << "\n"
                                           << listings[1].mid(0, 12).join(QLatin1Char('\n')).toStdString();
    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
    w.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/ide-load-file-view.png")));

    // A file that is not in its format: the box once, an empty view; a refresh stays silent.
    const QString bad = workPath(QStringLiteral("bad.hex"));
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is no hex record\n");
    }
    asked.clear();
    FileType *hexType = FileType::findByFileName(w.fileTypes(), Path(bad));
    ASSERT_TRUE(hexType && hexType->open(Path(bad), 0));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.last().title, QStringLiteral("Failure"));
    auto *empty = dynamic_cast<LoadFileDisassemblyCodeEdit *>(w.findCodeEditorByDebugPath(Path(bad)));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->text().trimmed().isEmpty());
    empty->load(false);
    EXPECT_EQ(asked.size(), 1);
}

TEST_F(KestrunViewsTest, DisassemblyAndMixedViewsWhileStoppedAndReadOnlyTips)
{
    VeskWindow &w = mainWindow();
    w.show();
    w.openSolution(sideSolution(workPath(QString()), m_elf));
    w.setActiveProject(QStringLiteral("Views"));
    w.setBuildConfiguration(QStringLiteral("Debug"));
    actionTable->DebugStartActive->activate();
    ASSERT_TRUE(idetest::waitUntil([&] { return w.runState() == DebuggerHost::Stopped; }));
    const std::uint32_t pc = theDebugger->frame(0)->registers->currentRegister(15);

    // Assembly mode: the disassembly view around the PC, with objdump's instructions.
    actionTable->DebugAssemblyMode->setChecked(true);
    auto *disassembly = dynamic_cast<DisassemblyCodeEdit *>(w.firstCodeEditorOfMode(DebugModes::DisassemblyMode));
    ASSERT_NE(disassembly, nullptr);
    EXPECT_EQ(disassembly->path(), Path(QStringLiteral("disassembly")));
    EXPECT_EQ(disassembly->lineNumberValue(disassembly->executionLine()), int(pc));
    const QMap<std::uint32_t, QString> ours = viewInstructions(*disassembly);
    const QMap<std::uint32_t, QString> theirs = objdumpInstructions(m_elf, QStringLiteral(".text"));
    int compared = 0;
    for (auto it = ours.begin(); it != ours.end(); ++it) {
        if (!theirs.contains(it.key()))
            continue;
        EXPECT_EQ(it.value(), theirs.value(it.key())) << std::hex << it.key();
        ++compared;
    }
    EXPECT_GT(compared, 20);
    // Without labels and source lines the open view is listed again with instructions only.
    const auto otherLines = [](CodeEdit &view) {
        int count = 0;
        for (int i = 0; i < view.lineCount(); ++i) {
            const QString line = view.buffer().line(i)->text;
            count += !line.isEmpty() && !line.startsWith(QChar(0x00A0));
        }
        return count;
    };
    ASSERT_GT(otherLines(*disassembly), 0);
    settings().value(EnvironmentSetting::DebuggerDisassemblyShowLabels)->setValue(false);
    settings().value(EnvironmentSetting::DebuggerDisassemblyShowSource)->setValue(false);
    EXPECT_EQ(otherLines(*disassembly), 0);
    EXPECT_EQ(disassembly->lineNumberValue(disassembly->executionLine()), int(pc));
    settings().value(EnvironmentSetting::DebuggerDisassemblyShowLabels)->setValue(true);
    settings().value(EnvironmentSetting::DebuggerDisassemblyShowSource)->setValue(true);
    EXPECT_GT(otherLines(*disassembly), 0);
    // Its instruction-set menu lists the debugger's modes, the current one checked.
    std::unique_ptr<VeskPopupMenu> menu(disassembly->buildContextMenu());
    QMenu *modes = nullptr;
    for (QAction *a : menu->actions())
        if (a->menu() && a->text() == QLatin1String("Disassembl&y Mode"))
            modes = a->menu();
    ASSERT_NE(modes, nullptr);
    ASSERT_EQ(modes->actions().size(), 2);
    EXPECT_EQ(modes->actions()[1]->text(), QStringLiteral("THUMB"));
    EXPECT_TRUE(modes->actions()[1]->isChecked());
    menu.reset(); // a child of the view, which the end of the session deletes
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/ide-disassembly-view.png")));

    // Interleaved mode: each instruction that starts a row follows the source line addr2line gives.
    actionTable->DebugInterleavedMode->setChecked(true);
    auto *mixed = dynamic_cast<IntermixedCodeEdit *>(w.firstCodeEditorOfMode(DebugModes::MixedMode));
    ASSERT_NE(mixed, nullptr);
    int checked = 0;
    QString previous;
    for (int i = 0; i < mixed->lineCount() && checked < 30; ++i) {
        const QString line = mixed->buffer().line(i)->text;
        if (!line.startsWith(QChar(0x00A0))) {
            previous = line.trimmed();
            continue;
        }
        if (previous.isEmpty())
            continue;
        const QString address = QString::number(mixed->lineNumberValue(i), 16);
        const QString where = runProgram(binutil("addr2line"), {QStringLiteral("-e"), m_elf, address}).out.trimmed();
        const int at = where.section(QLatin1Char(':'), -1).section(QLatin1Char(' '), 0, 0).toInt();
        EXPECT_EQ(previous, sourceLineText(where.section(QLatin1Char(':'), 0, -2), at)) << address.toStdString();
        previous.clear();
        ++checked;
    }
    EXPECT_GT(checked, 5);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/ide-mixed-view.png")));

    // Back in source mode: a tip over "counter++" shows the value and writes nothing.
    actionTable->DebugSourceMode->setChecked(true);
    CodeEdit *source = executionEditor();
    ASSERT_NE(source, nullptr);
    ARMTargetInterface *target = qobject_cast<ARMTargetInterface *>(mainWindow().connectedTarget());
    ASSERT_NE(target, nullptr);
    const ElfDwarfFile program(Path(m_elf), false);
    const ElfSymbol *counter = program.elfImage().findSymbol(QStringLiteral("counter"));
    ASSERT_NE(counter, nullptr);
    const std::uint32_t before = target->readUint32(counter->value());
    w.dataTipRequested(source, source->executionLine(), QStringLiteral("counter++"));
    EXPECT_EQ(target->readUint32(counter->value()), before);
    // A short tip shows the expression as written (the tool tip decides between plain and rich
    // text as shownTip does).
    const auto shownTip = [](const QString &tip) {
        return Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip;
    };
    w.dataTipRequested(source, source->executionLine(), QStringLiteral("counter < 1"));
    EXPECT_TRUE(shownTip(source->tipText()).contains(QStringLiteral("counter < 1"))) << source->tipText().toStdString();
    // An integer gives the table of its forms under its underlined name.
    w.dataTipRequested(source, source->executionLine(), QStringLiteral("counter"));
    EXPECT_TRUE(source->tipText().contains(QStringLiteral("<u>counter</u>"))) << source->tipText().toStdString();
    EXPECT_TRUE(source->tipText().contains(QStringLiteral("<table"))) << source->tipText().toStdString();
    // The picture: the window with the tip painted where the toolkit shows it.
    const QPoint at = source->mapToGlobal(QPoint(120, (source->executionLine() - source->topLine() + 1) * source->lineHeight()));
    QToolTip::showText(at, source->tipText(), source);
    QCoreApplication::processEvents();
    QPixmap picture = w.grab();
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->inherits("QTipLabel") && top->isVisible()) {
            QPainter painter(&picture);
            painter.drawPixmap(w.mapFromGlobal(top->pos()), top->grab());
        }
    EXPECT_TRUE(picture.save(QStringLiteral(KESTRUN_SCREENS_DIR "/ide-data-tip.png")));
    QToolTip::hideText();
    // With the six modes off the short form gives the value in the default display mode
    // (hexadecimal), and a pointer its own value.
    for (EnvironmentSetting mode : extendedDataTipSettings)
        settings().value(mode)->setValue(false);
    const struct
    {
        const char *expression;
        QString tip;
    } shortTips[] = {
        {"counter", QStringLiteral("  counter = 0x%1  ").arg(before, 8, 16, QLatin1Char('0'))},
        {"&counter", QStringLiteral("  &counter = 0x%1  ").arg(counter->value(), 8, 16, QLatin1Char('0'))},
    };
    for (const auto &c : shortTips) {
        w.dataTipRequested(source, source->executionLine(), QString::fromLatin1(c.expression));
        EXPECT_EQ(shownTip(source->tipText().section(QLatin1Char('\n'), -1)), c.tip) << c.expression;
    }

    // Ending the session closes the debugger's views and keeps the source editor.
    actionTable->DebugStop->activate();
    EXPECT_EQ(w.runState(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w.firstCodeEditorOfMode(DebugModes::MixedMode), nullptr);
    EXPECT_EQ(w.firstCodeEditorOfMode(DebugModes::DisassemblyMode), nullptr);
    EXPECT_TRUE(w.codeEditors().contains(source));
}

TEST_F(KestrunViewsTest, RangeNamesGrowingRangesAndTheProjectsByteOrder)
{
    mainWindow();
    ASSERT_NE(theDebugger, nullptr);
    struct Case
    {
        std::uint32_t start, end;
        QString mode;
        QString name;
    };
    const Case cases[] = {{0x100, 0x200, QStringLiteral("THUMB"), QStringLiteral("0x100-0x200 THUMB")},
                          {0x100, 0x200, QString(), QStringLiteral("0x100-0x200")},
                          {0, 0xffffffff, QStringLiteral("ARM"), QStringLiteral("0x0-0xffffffff ARM")}};
    for (const Case &c : cases) {
        EXPECT_EQ(theDebugger->disassemblyRangeName(c.start, c.end, c.mode), c.name);
        std::uint32_t start = 1, end = 1;
        EXPECT_EQ(theDebugger->parseDisassemblyRangeName(c.name, start, end), c.mode);
        EXPECT_EQ(theDebugger->parseDisassemblyRangeName(c.name, start, end).isNull(), c.mode.isNull());
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
    }
    // Scrolling up at the top of a range starting at 0x80 starts it at 0, and there it stays.
    DisassemblyCodeEdit view(&mainWindow(), QString());
    view.locate(Path(QStringLiteral("0x80-0x17f THUMB")), 0x80, false, 0);
    view.prevLine();
    EXPECT_EQ(view.rangeStart(), 0u);
    view.prevLine();
    EXPECT_EQ(view.rangeStart(), 0u);
    EXPECT_EQ(view.mode(), QStringLiteral("THUMB"));
    // The view keeps its address numbering whatever is asked.
    view.setLineNumberMode(1);
    EXPECT_EQ(view.lineNumberMode(), 4);

    // Only "Big" in any case makes the target big-endian.
    for (const auto &[text, big] : {std::pair{"Big", true}, {"BIG", true}, {"big", true}, {"Little", false},
                                    {"", false}, {"Bigger", false}, {"little", false}})
        EXPECT_EQ(ARMKestrunWindow::isBigEndianText(QString::fromLatin1(text)), big) << text;
}

TEST_F(KestrunViewsTest, NotDebuggingATipGivesTheSignatureOfTheOneFunctionOfThatName)
{
    VeskWindow &w = mainWindow();
    const QString file = workPath(QStringLiteral("tips.c"));
    const QByteArray text = "int report(int code, const char *name);\nvoid send(int n);\nvoid send(int n, int m);\n";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    SourceBrowserContainer model;
    SourceBrowserParser(&model, nullptr).parse(QString::fromLatin1(text), file);
    setSourceNavigatorModel(&model);
    CodeEdit *edit = w.openTextFile(Path(file), false, Edit::Writable);
    ASSERT_NE(edit, nullptr);
    const struct
    {
        const char *word;
        const char *tip; // nullptr: none
    } cases[] = {{"report", "report(int code, const char *name)"}, {"send", nullptr}, {"missing", nullptr}};
    for (const auto &c : cases) {
        const QString before = edit->tipText();
        w.dataTipRequested(edit, 0, QString::fromLatin1(c.word));
        if (c.tip)
            EXPECT_EQ(edit->tipText().section(QLatin1Char('\n'), -1), QString::fromLatin1(c.tip)) << c.word;
        else
            EXPECT_EQ(edit->tipText(), before) << c.word;
    }
    setSourceNavigatorModel(nullptr);
    w.dataTipRequested(edit, 0, QStringLiteral("report"));
    EXPECT_EQ(edit->tipText().count(QLatin1Char('\n')), 0);
}

// A box of the main window that the configuration places in no shown tool bar stays hidden: with
// the menu bar and tool bars out of the way the window's top looks the same as with every such box
// hidden by hand (a stray browser history box once showed its corner between Paste and Undo).
TEST_F(KestrunViewsTest, NoUnplacedBoxShowsOverTheToolBars)
{
    VeskWindow &w = mainWindow();
    w.resize(1000, 700);
    w.show();
    QApplication::processEvents();
    w.menuBar()->hide();
    for (QToolBar *bar : w.findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly))
        bar->hide();
    QApplication::processEvents();
    const QRect top(0, 0, 400, 60);
    const QImage shown = w.grab(top).toImage();
    QStringList stray;
    for (QComboBox *box : w.findChildren<QComboBox *>(QString(), Qt::FindDirectChildrenOnly))
        if (box->isVisible()) {
            stray << box->objectName();
            box->hide();
        }
    QApplication::processEvents();
    EXPECT_TRUE(stray.isEmpty()) << stray.join(' ').toStdString();
    EXPECT_EQ(shown, w.grab(top).toImage());
}

// The debug I/O terminal's view command is in no menu: Ctrl+Alt+D alone brings it up, focused.
TEST_F(KestrunViewsTest, CtrlAltDShowsAndFocusesTheDebugIOTerminal)
{
    VeskWindow &w = mainWindow();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto *terminal = qobject_cast<QWidget *>(GUIBuilder::namedObject(QStringLiteral("Debug I/O Terminal")));
    ASSERT_NE(terminal, nullptr);
    w.hideWindow(terminal);
    QApplication::processEvents();
    ASSERT_FALSE(terminal->isVisible());
    QTest::keyClick(&w, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_TRUE(terminal->isVisible());
    EXPECT_TRUE(terminal->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == terminal);
}

// Alt+Shift+C and Alt+Shift+X take the editor's selection into a new document, the cut one out of the
// editor (undoable), the clipboard left alone.
TEST_F(KestrunViewsTest, SelectionToNewDocumentByKey)
{
    const QString solution = copySample();
    openSample(solution);
    VeskWindow &w = mainWindow();
    ASSERT_TRUE(showActive());
    const QString source = QFileInfo(solution).absolutePath() + QStringLiteral("/src/main.c");
    CodeEdit *edit = w.openTextFile(Path(source));
    ASSERT_NE(edit, nullptr);
    const QString original = edit->text();
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    const auto newest = [&] { return w.codeEditors().constLast(); };
    const auto pressOn = [&](CodeEdit *target, Qt::Key key) {
        // Opening it again brings the editor to the front.
        ASSERT_EQ(w.openTextFile(target->path()), target);
        target->setFocus();
        w.updateGUI(target);
        QTest::keyClick(target, key, Qt::AltModifier | Qt::ShiftModifier);
        QApplication::processEvents();
    };

    const QString first = original.section(QLatin1Char('\n'), 0, 0);
    ASSERT_FALSE(first.isEmpty());
    edit->setSelection(QCodeBufferPosition(0, 0), QCodeBufferPosition(0, int(first.size())));
    const int before = int(w.codeEditors().size());
    pressOn(edit, Qt::Key_C);
    ASSERT_EQ(int(w.codeEditors().size()), before + 1);
    EXPECT_EQ(newest()->text(), first);
    EXPECT_TRUE(newest()->isModified());
    EXPECT_EQ(edit->text(), original);

    edit->setSelection(QCodeBufferPosition(0, 0), QCodeBufferPosition(0, int(first.size())));
    pressOn(edit, Qt::Key_X);
    ASSERT_EQ(int(w.codeEditors().size()), before + 2);
    EXPECT_EQ(newest()->text(), first);
    EXPECT_EQ(edit->text(), original.mid(first.size()));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));
    edit->undo();
    EXPECT_EQ(edit->text(), original);

    // Nothing selected: the caret's line, break included, as Copy takes it.
    edit->clearSelection();
    edit->setCaret(QCodeBufferPosition(0, 2));
    pressOn(edit, Qt::Key_C);
    ASSERT_EQ(int(w.codeEditors().size()), before + 3);
    EXPECT_EQ(newest()->text(), first + QLatin1Char('\n'));
}

// Ctrl+Shift+E (View > Exceptions) brings up the breakpoints window on the debugger's exception
// sets, made there before any target is connected, an exception group current.
TEST_F(KestrunViewsTest, CtrlShiftEShowsTheExceptionSetsInTheBreakpointsWindow)
{
    openSample(copySample());
    VeskWindow &w = mainWindow();
    ASSERT_TRUE(showActive());
    ASSERT_NE(breakpointWindow, nullptr);
    w.hideWindow(breakpointWindow);
    QApplication::processEvents();
    ASSERT_FALSE(breakpointWindow->isVisible());
    QTest::keyClick(&w, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_TRUE(breakpointWindow->isVisible());
    const QStringList groups = breakpointWindow->groups();
    EXPECT_TRUE(groups.contains(QStringLiteral("ARM Exceptions"))) << groups.join(',').toStdString();
    EXPECT_TRUE(groups.contains(QStringLiteral("Cortex-M3 Exceptions"))) << groups.join(',').toStdString();
    QTreeWidgetItem *current = breakpointWindow->list()->currentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(current->text(0).endsWith(QStringLiteral("Exceptions"))) << current->text(0).toStdString();
}

// The menus offer each command once (the project menu had "Add New File..." and "Add Existing
// File..." twice, the selection's beside the active project's) and none without a command behind it.
TEST_F(KestrunViewsTest, MenusOfferEachCommandOnceAndNoneWithoutOne)
{
    openSample(copySample());
    VeskWindow &w = mainWindow();
    QSet<QString> unavailable;
    int count = 0;
    const ActionRow *rows = actionRows(&count);
    for (int i = 0; i < count; ++i)
        if (qstrcmp(rows[i].activation, "unavailable") == 0)
            unavailable.insert(QString::fromLatin1(rows[i].objectName));
    EXPECT_EQ(unavailable.size(), 6);
    QStringList problems;
    std::function<void(QMenu *, const QString &)> walk = [&](QMenu *menu, const QString &where) {
        emit menu->aboutToShow();
        QSet<QString> seen;
        for (QAction *entry : menu->actions()) {
            if (entry->isSeparator() || !entry->isVisible())
                continue;
            const QString text = QString(entry->text()).remove(QLatin1Char('&'));
            if (seen.contains(text))
                problems << where + QStringLiteral(": twice ") + text;
            seen.insert(text);
            if (unavailable.contains(entry->objectName()))
                problems << where + QStringLiteral(": ") + entry->objectName() + QStringLiteral(" has no command");
            if (entry->menu())
                walk(entry->menu(), where + QStringLiteral(" > ") + text);
        }
    };
    for (QAction *top : w.menuBar()->actions())
        if (top->menu())
            walk(top->menu(), QString(top->text()).remove(QLatin1Char('&')));
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    for (const QString &name : unavailable) {
        auto *action = qobject_cast<QAction *>(GUIBuilder::namedObject(name));
        ASSERT_NE(action, nullptr) << name.toStdString();
        EXPECT_FALSE(action->isEnabled()) << name.toStdString();
    }
}
