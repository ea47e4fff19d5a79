#include "editors/memorymap/MemoryMapEditModel.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using E = MemoryMapElement;

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    f.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What xmllint's XPath evaluation prints for the file.
QString xpath(const QString &file, const QString &expression)
{
    QProcess p;
    p.start(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), expression, file});
    if (!p.waitForFinished(30000))
        return QStringLiteral("(xmllint did not finish)");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Runs the check in a child process without root's rights when the tests run as root.
bool asUnprivileged(const std::function<bool()> &check)
{
    if (geteuid() != 0)
        return check();
    const pid_t pid = fork();
    if (pid == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

MemoryMapRow *findRow(MemoryMapEditModel &m, const QString &name, MemoryMapRow *under = nullptr)
{
    for (MemoryMapRow *r : m.childRows(under)) {
        if (r->element->name() == name)
            return r;
        if (MemoryMapRow *f = findRow(m, name, r))
            return f;
    }
    return nullptr;
}

QStringList shownNames(MemoryMapEditModel &m, MemoryMapRow *under)
{
    QStringList names;
    for (MemoryMapRow *r : m.childRows(under))
        names << r->element->name();
    return names;
}

const char *const kBoard = R"(<!DOCTYPE Board_Memory_Definition_File>
<Root name="Board">
  <!-- before the segment -->
  <MemorySegment name="Peripherals" start="0x40000000" size="0x1000">
    <RegisterGroup name="UART" start="0x40000000">
      <Register name="R30" start="+0x30" size="4"/>
      <!-- about R10 -->
      <Register name="R10" start="+0x10" size="4">
        <BitField name="EN" start="0" size="1">
          <Enum name="OFF" start="0"/>
          <Enum name="ON" start="1"/>
        </BitField>
        <BitField name="MODE" start="4" size="2"/>
      </Register>
      <Register name="R20" start="+0x20" size="4"/>
      <BitField name="STRAY" start="3" size="1"/>
    </RegisterGroup>
  </MemorySegment>
  <Register name="LOOSE" start="0x10"/>
  <switch name="Target"><case value="x"><MemorySegment name="Hidden"/></case></switch>
  <MemorySegment name="SRAM" start="0x20000000" size="0x8000"/>
  <!-- at the end -->
</Root>
)";

const char *const kPlacement = R"(<!DOCTYPE Linker_Placement_File>
<Root name="Placement">
  <MemorySegment name="FLASH">
    <ProgramSection name="A" load="Yes"/>
    <ProgramSection name="B" load="Yes"/>
    <ProgramSection name="C"/>
  </MemorySegment>
  <MemorySegment name="SRAM"/>
</Root>
)";

class MemoryMapEditModelTest : public ::testing::Test
{
protected:
    void SetUp() override { MemoryMapEditModel::clearClipboard(); }
    void TearDown() override { MemoryMapEditModel::clearClipboard(); }
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    QString write(const char *name, const char *text)
    {
        writeFile(path(name), text);
        return path(name);
    }
    QTemporaryDir dir;
};

// Opening and saving without a change keeps every element and every comment, on the bundled
// targets' maps and on a map with comments and children that get no row.
TEST_F(MemoryMapEditModelTest, SaveUnchangedKeepsEveryElementAndComment)
{
    QStringList files = QDir(QStringLiteral(KESTRUN_SOURCE_DIR "/runtime/targets"))
                            .entryList({QStringLiteral("*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    QStringList maps;
    for (const QString &target : files) {
        QDir d(QStringLiteral(KESTRUN_SOURCE_DIR "/runtime/targets/") + target);
        for (const QString &f : d.entryList({QStringLiteral("*_MemoryMap.xml"), QStringLiteral("*_placement.xml")}))
            maps << d.filePath(f);
    }
    ASSERT_GE(maps.size(), 6);
    maps << write("board.xml", kBoard) << write("placement.xml", kPlacement);
    for (const QString &file : maps) {
        const bool addresses = readFile(file).contains("Board_Memory_Definition_File");
        MemoryMapEditModel m(addresses);
        ASSERT_TRUE(m.open(file)) << qPrintable(file);
        EXPECT_FALSE(m.isModified());
        ASSERT_EQ(m.topRows().size(), 1) << qPrintable(file);
        const QString copy = path("copy.xml");
        ASSERT_TRUE(m.saveTo(copy)) << qPrintable(file);
        for (const char *x : {"count(//*)", "count(//comment())", "count(//@*)", "name(/*)"})
            EXPECT_EQ(xpath(copy, QString::fromLatin1(x)), xpath(file, QString::fromLatin1(x)))
                << qPrintable(file) << " " << x;
        // A second open and save writes the same text again.
        MemoryMapEditModel again(addresses);
        ASSERT_TRUE(again.open(copy));
        ASSERT_TRUE(again.saveTo(path("copy2.xml")));
        EXPECT_EQ(readFile(path("copy2.xml")), readFile(copy)) << qPrintable(file);
    }
}

// The tree follows the placement rules and shows siblings from the highest key down; the file is
// written in ascending order with the rowless children where they stood.
TEST_F(MemoryMapEditModelTest, TreeOrderAndWrittenOrder)
{
    MemoryMapEditModel m(true);
    ASSERT_TRUE(m.open(write("board.xml", kBoard)));
    MemoryMapRow *root = m.topRows().value(0);
    ASSERT_TRUE(root);
    // LOOSE (a register under Root) gets no row; the switch shows as written, above the rows with
    // an address.
    EXPECT_EQ(shownNames(m, root), QStringList({"Target", "Peripherals", "SRAM"}));
    EXPECT_EQ(m.columnText(m.childRows(root).value(0), 0), "switch name=Target");
    MemoryMapRow *uart = findRow(m, QStringLiteral("UART"));
    ASSERT_TRUE(uart);
    EXPECT_EQ(shownNames(m, uart), QStringList({"R30", "R20", "R10"}));
    EXPECT_EQ(shownNames(m, findRow(m, QStringLiteral("R10"))), QStringList({"MODE", "EN"}));
    EXPECT_EQ(m.columnText(findRow(m, QStringLiteral("R30")), 1), "+0x30");
    EXPECT_EQ(m.columnText(findRow(m, QStringLiteral("R30")), 2), "4");
    EXPECT_EQ(MemoryMapEditModel::iconName(uart), "iconMemoryRegisterGroup");
    ASSERT_TRUE(m.saveTo(path("out.xml")));
    const QString out = path("out.xml");
    EXPECT_EQ(xpath(out, "string(//RegisterGroup/Register[1]/@name)"), "R10");
    EXPECT_EQ(xpath(out, "string(//RegisterGroup/Register[3]/@name)"), "R30");
    // The comment stays in front of its register, the stray bit field and the Enums stay too.
    EXPECT_EQ(xpath(out, "string(//comment()[contains(., 'about R10')]/following-sibling::*[1]/@name)"), "R10");
    EXPECT_EQ(xpath(out, "count(//RegisterGroup/BitField[@name='STRAY'])"), "1");
    EXPECT_EQ(xpath(out, "count(//Enum)"), "2");
    EXPECT_EQ(xpath(out, "string(/Root/comment()[last()])"), "at the end");
    EXPECT_EQ(xpath(out, "count(/Root/Register[@name='LOOSE'])"), "1");
    // Segments sort by address: SRAM before Peripherals in the file.
    EXPECT_EQ(xpath(out, "string(/Root/MemorySegment[1]/@name)"), "SRAM");

    MemoryMapEditModel p(false);
    ASSERT_TRUE(p.open(write("placement.xml", kPlacement)));
    MemoryMapRow *flash = findRow(p, QStringLiteral("FLASH"));
    EXPECT_EQ(shownNames(p, flash), QStringList({"C", "B", "A"}));
    EXPECT_EQ(shownNames(p, p.topRows()[0]), QStringList({"SRAM", "FLASH"}));
    EXPECT_EQ(MemoryMapEditModel::iconName(findRow(p, QStringLiteral("C"))), "iconSectionUnloaded");
    EXPECT_EQ(MemoryMapEditModel::iconName(findRow(p, QStringLiteral("A"))), "iconSectionPlacement");
    EXPECT_EQ(p.columnText(flash, 1), "");
}

// Each edit of the editor, written to the file and read back with xmllint.
TEST_F(MemoryMapEditModelTest, EditKinds)
{
    struct Case
    {
        const char *name;
        bool addresses;
        std::function<bool(MemoryMapEditModel &)> edit;
        const char *xpath;
        const char *expected;
    };
    auto row = [](MemoryMapEditModel &m, const char *name) { return findRow(m, QString::fromLatin1(name)); };
    const Case cases[] = {
        {"new memory segment under Root", true,
         [&](MemoryMapEditModel &m) { return m.newElement(m.topRows()[0], E::MemorySegment) != nullptr; },
         "count(/Root/MemorySegment[@name='New'])", "1"},
        {"new register group", true,
         [&](MemoryMapEditModel &m) { return m.newElement(row(m, "Peripherals"), E::RegisterGroup) != nullptr; },
         "count(//MemorySegment[@name='Peripherals']/RegisterGroup)", "2"},
        {"new register", true,
         [&](MemoryMapEditModel &m) { return m.newElement(row(m, "UART"), E::Register) != nullptr; },
         "count(//RegisterGroup/Register)", "4"},
        {"new bit field", true,
         [&](MemoryMapEditModel &m) { return m.newElement(row(m, "R20"), E::BitField) != nullptr; },
         "string(//Register[@name='R20']/BitField/@name)", "New"},
        {"new program section", false,
         [&](MemoryMapEditModel &m) { return m.newElement(row(m, "SRAM"), E::ProgramSection) != nullptr; },
         "count(//MemorySegment[@name='SRAM']/ProgramSection)", "1"},
        {"new processor", true,
         [&](MemoryMapEditModel &m) { return m.newElement(m.topRows()[0], E::Processor) != nullptr; },
         "count(/Root/Processor)", "1"},
        {"a register may not stand under Root", true,
         [&](MemoryMapEditModel &m) { return m.newElement(m.topRows()[0], E::Register) == nullptr; },
         "count(/Root/Register)", "1"},
        {"delete", true, [&](MemoryMapEditModel &m) { return m.del(row(m, "R10")); },
         "count(//Register[@name='R10'])", "0"},
        {"delete keeps the comment that stood before", true, [&](MemoryMapEditModel &m) { return m.del(row(m, "R10")); },
         "count(//comment()[.=' about R10 '])", "1"},
        {"delete a top-level row does nothing", true, [&](MemoryMapEditModel &m) { return !m.del(m.topRows()[0]); },
         "count(/Root)", "1"},
        {"cut", true, [&](MemoryMapEditModel &m) { return m.cut(row(m, "R20")); }, "count(//Register[@name='R20'])",
         "0"},
        {"cut and paste elsewhere", false,
         [&](MemoryMapEditModel &m) { return m.cut(row(m, "B")) && m.paste(row(m, "SRAM")); },
         "string(//MemorySegment[@name='SRAM']/ProgramSection/@name)", "B"},
        {"copy and paste twice", true,
         [&](MemoryMapEditModel &m) {
             return m.copy(row(m, "R10")) && m.paste(row(m, "UART")) && m.paste(row(m, "UART"));
         },
         "count(//Register[@name='R10']/BitField[@name='EN']/Enum)", "6"},
        {"paste a segment onto a section adds nothing", false,
         [&](MemoryMapEditModel &m) { return m.copy(row(m, "FLASH")) && !m.paste(row(m, "A")); },
         "count(//ProgramSection)", "3"},
        {"move up", false, [&](MemoryMapEditModel &m) { return m.move(row(m, "A"), true); },
         "string(//MemorySegment[@name='FLASH']/ProgramSection[1]/@name)", "B"},
        {"move down", false, [&](MemoryMapEditModel &m) { return m.move(row(m, "C"), false); },
         "string(//MemorySegment[@name='FLASH']/ProgramSection[3]/@name)", "B"},
        {"move the top row up is refused", false, [&](MemoryMapEditModel &m) { return !m.move(row(m, "C"), true); },
         "string(//MemorySegment[@name='FLASH']/ProgramSection[3]/@name)", "C"},
        {"a register cannot move", true, [&](MemoryMapEditModel &m) { return !m.canMove(row(m, "R10"), true); },
         "string(//RegisterGroup/Register[1]/@name)", "R10"},
        {"rename in place", true, [&](MemoryMapEditModel &m) { return m.rename(row(m, "R20"), 0, "CTRL"); },
         "count(//Register[@name='CTRL'])", "1"},
        {"start in place re-sorts", true, [&](MemoryMapEditModel &m) { return m.rename(row(m, "R30"), 1, "+0x4"); },
         "string(//RegisterGroup/Register[1]/@name)", "R30"},
        {"empty start removes it", true, [&](MemoryMapEditModel &m) { return m.rename(row(m, "R30"), 1, ""); },
         "count(//Register[@name='R30']/@start)", "0"},
        {"size in place", true, [&](MemoryMapEditModel &m) { return m.rename(row(m, "R30"), 2, "2"); },
         "string(//Register[@name='R30']/@size)", "0x2"},
        {"alignment 16", false, [&](MemoryMapEditModel &m) { return m.setProperty(row(m, "A"), "Alignment", "16"); },
         "string(//ProgramSection[@name='A']/@alignment)", "0x10"},
        {"empty alignment removes it", false,
         [&](MemoryMapEditModel &m) {
             return m.setProperty(row(m, "A"), "Alignment", "8") && m.setProperty(row(m, "A"), "Alignment", "");
         },
         "count(//ProgramSection[@name='A']/@alignment)", "0"},
        {"load", false, [&](MemoryMapEditModel &m) { return m.setProperty(row(m, "C"), "Load", "Yes"); },
         "string(//ProgramSection[@name='C']/@load)", "Yes"},
        {"section to run in", false,
         [&](MemoryMapEditModel &m) { return m.setProperty(row(m, "A"), "Section To Run In", ".data_run"); },
         "string(//ProgramSection[@name='A']/@runin)", ".data_run"},
        {"input sections", false,
         [&](MemoryMapEditModel &m) { return m.setProperty(row(m, "A"), "Input Sections", "*(.text)"); },
         "string(//ProgramSection[@name='A']/@inputsections)", "*(.text)"},
        {"start address symbol", true,
         [&](MemoryMapEditModel &m) { return m.setProperty(row(m, "SRAM"), "Start Address Symbol", "__ram"); },
         "string(//MemorySegment[@name='SRAM']/@address_symbol)", "__ram"},
        {"size symbol", true,
         [&](MemoryMapEditModel &m) { return m.setProperty(row(m, "SRAM"), "Size Symbol", "__ramsize"); },
         "string(//MemorySegment[@name='SRAM']/@size_symbol)", "__ramsize"},
        {"access type, also empty", true,
         [&](MemoryMapEditModel &m) { return m.setProperty(row(m, "SRAM"), "Access Type", ""); },
         "count(//MemorySegment[@name='SRAM']/@access)", "1"},
        {"bit offset and length", true,
         [&](MemoryMapEditModel &m) {
             return m.setProperty(row(m, "MODE"), "Bit Offset", "8") &&
                    m.setProperty(row(m, "MODE"), "Bit Length", "3");
         },
         "concat(//BitField[@name='MODE']/@start, ',', //BitField[@name='MODE']/@size)", "8,0x3"},
        {"name property", true, [&](MemoryMapEditModel &m) { return m.setProperty(row(m, "SRAM"), "Name", "RAM"); },
         "count(//MemorySegment[@name='RAM'])", "1"},
        {"node type is read-only", true,
         [&](MemoryMapEditModel &m) { return !m.setProperty(row(m, "SRAM"), "Node Type", "Register"); },
         "count(//MemorySegment[@name='SRAM'])", "1"},
        {"undo a delete", true, [&](MemoryMapEditModel &m) { return m.del(row(m, "R10")) && m.undo(); },
         "count(//Register[@name='R10']/BitField)", "2"},
        {"redo a delete", true, [&](MemoryMapEditModel &m) { return m.del(row(m, "R10")) && m.undo() && m.redo(); },
         "count(//Register[@name='R10'])", "0"},
        {"undo a new element", true,
         [&](MemoryMapEditModel &m) { return m.newElement(row(m, "UART"), E::Register) && m.undo(); },
         "count(//Register[@name='New'])", "0"},
        {"undo a move", false, [&](MemoryMapEditModel &m) { return m.move(row(m, "A"), true) && m.undo(); },
         "string(//MemorySegment[@name='FLASH']/ProgramSection[1]/@name)", "A"},
    };
    for (const Case &c : cases) {
        MemoryMapEditModel m(c.addresses);
        const QString file = c.addresses ? write("board.xml", kBoard) : write("placement.xml", kPlacement);
        ASSERT_TRUE(m.open(file)) << c.name;
        EXPECT_TRUE(c.edit(m)) << c.name;
        const QString out = path("edited.xml");
        ASSERT_TRUE(m.saveTo(out)) << c.name;
        EXPECT_FALSE(m.isModified()) << c.name;
        EXPECT_FALSE(m.canUndo() || m.canRedo()) << c.name;
        EXPECT_EQ(xpath(out, QString::fromLatin1(c.xpath)), QString::fromLatin1(c.expected)) << c.name;
        MemoryMapEditModelTest::TearDown();
    }
}

TEST_F(MemoryMapEditModelTest, HistoryAndModifiedState)
{
    MemoryMapEditModel m(true);
    ASSERT_TRUE(m.open(write("board.xml", kBoard)));
    EXPECT_EQ(m.statusText(), "Ready to edit ( " + path("board.xml") + " )");
    MemoryMapRow *r10 = findRow(m, QStringLiteral("R10"));
    MemoryMapRow *selected = nullptr;
    ASSERT_TRUE(m.del(r10, &selected));
    EXPECT_EQ(selected, findRow(m, QStringLiteral("UART")));
    EXPECT_TRUE(m.isModified());
    EXPECT_EQ(m.statusText(), "Editing ( " + path("board.xml") + " )");
    EXPECT_TRUE(m.isActionEnabled(39, nullptr));
    EXPECT_FALSE(m.isActionEnabled(40, nullptr));
    ASSERT_TRUE(m.undo(&selected));
    EXPECT_EQ(selected, r10);
    EXPECT_TRUE(m.isActionEnabled(40, nullptr));
    // A new command after an undo clears the redo list.
    ASSERT_TRUE(m.newElement(findRow(m, QStringLiteral("UART")), E::Register));
    EXPECT_FALSE(m.canRedo());
    EXPECT_FALSE(m.redo());

    // A save that cannot write answers false and keeps the state, the history and the old file.
    const QByteArray before = readFile(path("board.xml"));
    EXPECT_FALSE(m.saveTo(path("missing-folder/board.xml")));
    EXPECT_FALSE(m.errorText().isEmpty());
    EXPECT_TRUE(m.isModified());
    EXPECT_TRUE(m.canUndo());
    EXPECT_EQ(m.path(), path("board.xml"));
    EXPECT_EQ(readFile(path("board.xml")), before);
    ASSERT_TRUE(m.saveTo(path("board.xml")));
    EXPECT_FALSE(m.isModified());
    EXPECT_FALSE(m.isActionEnabled(39, nullptr));
    EXPECT_EQ(xpath(path("board.xml"), "count(//Register[@name='New'])"), "1");

    // Undo after save: nothing; modified stays set after undoing back.
    ASSERT_TRUE(m.move(nullptr, true) == false);
    EXPECT_FALSE(m.undo());
}

// The row the context menu was opened on leaves no dangling pointer when it is deleted, cut, or
// freed by saving.
TEST_F(MemoryMapEditModelTest, ContextRowNeverDangles)
{
    MemoryMapEditModel m(true);
    ASSERT_TRUE(m.open(write("board.xml", kBoard)));
    MemoryMapRow *r20 = findRow(m, QStringLiteral("R20"));
    m.setContextRow(r20);
    EXPECT_EQ(m.contextRow(), r20);
    ASSERT_TRUE(m.del(r20));
    EXPECT_EQ(m.contextRow(), nullptr);
    EXPECT_EQ(m.newElement(r20, E::BitField), nullptr);
    EXPECT_TRUE(m.contextMenu(r20).isEmpty());
    ASSERT_TRUE(m.undo());
    EXPECT_EQ(m.contextRow(), r20);
    ASSERT_TRUE(m.redo());
    ASSERT_TRUE(m.saveTo(path("out.xml")));
    EXPECT_EQ(m.contextRow(), nullptr);
    EXPECT_FALSE(m.del(m.contextRow()));
    EXPECT_FALSE(m.cut(m.contextRow()));
    EXPECT_FALSE(m.copy(m.contextRow()));
    EXPECT_EQ(m.paste(m.contextRow()), nullptr);
}

TEST_F(MemoryMapEditModelTest, ContextMenus)
{
    MemoryMapEditModel p(false);
    ASSERT_TRUE(p.open(write("placement.xml", kPlacement)));
    EXPECT_EQ(p.contextMenu(findRow(p, QStringLiteral("B"))),
              QStringList({"MemoryMapMoveUp", "MemoryMapMoveDown", "separator", "EditCut", "EditCopy", "EditPaste",
                           "EditDelete", "separator", "Pr&operties"}));
    EXPECT_EQ(p.contextMenu(findRow(p, QStringLiteral("C"))).first(), "MemoryMapMoveDown");
    // A writable segment in section placement offers the new section alone; its properties are two.
    const QStringList segment = p.contextMenu(findRow(p, QStringLiteral("SRAM")));
    EXPECT_EQ(segment.mid(0, 4), QStringList({"MemoryMapMoveDown", "separator", "NewProgramSection", "EditCut"}));
    QStringList labels;
    for (const MemoryMapProperty &prop : p.properties(findRow(p, QStringLiteral("SRAM"))))
        labels << prop.label;
    EXPECT_EQ(labels, QStringList({"Name", "Node Type"}));

    MemoryMapEditModel m(true);
    ASSERT_TRUE(m.open(write("board.xml", kBoard)));
    EXPECT_EQ(m.contextMenu(findRow(m, QStringLiteral("R10"))),
              QStringList({"NewBitField", "separator", "DebugLocateMemory", "Add To &Watch Window", "separator",
                           "E&xpand all", "Co&llapse all", "separator", "EditCut", "EditCopy", "EditPaste",
                           "EditDelete", "separator", "Pr&operties"}));
    labels.clear();
    for (const MemoryMapProperty &prop : m.properties(findRow(m, QStringLiteral("Peripherals"))))
        labels << prop.label;
    EXPECT_EQ(labels, QStringList({"Name", "Node Type", "Start Address", "Start Address Symbol", "Size",
                                   "Size Symbol", "End Address", "Access Type"}));
}

// Broken files and odd values: the system's message or a clamped value, and nothing saved lost.
TEST_F(MemoryMapEditModelTest, BadInput)
{
    MemoryMapEditModel m(true);
    ASSERT_TRUE(m.open(write("board.xml", kBoard)));
    const QByteArray broken = "<!DOCTYPE Board_Memory_Definition_File>\n<Root><MemorySegment name=\"x\"";
    EXPECT_FALSE(m.open(write("broken.xml", broken.constData())));
    EXPECT_FALSE(m.errorText().isEmpty());
    EXPECT_EQ(readFile(path("broken.xml")), broken);
    // The old tree stays.
    EXPECT_TRUE(findRow(m, QStringLiteral("R10")));
    EXPECT_FALSE(m.open(path("vanished.xml")));
    EXPECT_TRUE(findRow(m, QStringLiteral("R10")));

    struct Case
    {
        const char *name;
        const char *attributes;
        const char *end;
    };
    const Case cases[] = {
        {"size 0x100", "start=\"0x1000\" size=\"0x100\"", "0x10ff"},
        {"size 0", "start=\"0x1000\" size=\"0\"", ""},
        {"negative size", "start=\"0x1000\" size=\"-5\"", ""},
        {"enormous size", "start=\"0x1000\" size=\"0x123456789\"", "0xffffffff"},
        {"past the end of memory", "start=\"0xfffff000\" size=\"0x2000\"", "0xffffffff"},
        {"no size", "start=\"0x1000\"", ""},
        {"no attributes at all", "", ""},
    };
    for (const Case &c : cases) {
        const QByteArray text = QByteArray("<!DOCTYPE Board_Memory_Definition_File>\n<Root><MemorySegment ") +
                                c.attributes + "/></Root>\n";
        MemoryMapEditModel s(true);
        ASSERT_TRUE(s.open(write("seg.xml", text.constData()))) << c.name;
        MemoryMapRow *seg = s.childRows(s.topRows()[0]).value(0);
        ASSERT_TRUE(seg) << c.name;
        QString end = QStringLiteral("(none)");
        for (const MemoryMapProperty &prop : s.properties(seg))
            if (prop.label == QLatin1String("End Address"))
                end = prop.value;
        EXPECT_EQ(end, QString::fromLatin1(c.end)) << c.name;
        ASSERT_TRUE(s.saveTo(path("seg-out.xml"))) << c.name;
        EXPECT_EQ(xpath(path("seg-out.xml"), "count(//@*)"), xpath(path("seg.xml"), "count(//@*)")) << c.name;
    }

    // An alignment that is not a 32-bit number is refused and changes nothing.
    MemoryMapEditModel p(false);
    ASSERT_TRUE(p.open(write("placement.xml", kPlacement)));
    MemoryMapRow *a = findRow(p, QStringLiteral("A"));
    ASSERT_TRUE(p.setProperty(a, "Alignment", "0x8"));
    for (const char *bad : {"many", "-4", "0x123456789", "4k"})
        EXPECT_FALSE(p.setProperty(a, "Alignment", bad)) << bad;
    EXPECT_EQ(a->element->alignmentText(), "0x8");
}

// Rows of a file that may not be written take no delete, cut, paste or new element, although the
// document itself can be edited.
TEST_F(MemoryMapEditModelTest, ReadOnlyRowsRefuseChanges)
{
    write("ro.xml", "<!DOCTYPE Board_Memory_Definition_File>\n<MemorySegment name=\"ROM\" start=\"0\" size=\"16\">"
                    "<Register name=\"ID\" start=\"+0\" size=\"4\"/></MemorySegment>\n");
    write("main.xml", "<!DOCTYPE Board_Memory_Definition_File>\n<Root name=\"B\"><Import filename=\"ro.xml\"/>"
                      "<MemorySegment name=\"RAM\" start=\"0x100\" size=\"16\"/></Root>\n");
    ASSERT_TRUE(QFile::setPermissions(path("ro.xml"), QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                          QFileDevice::ReadOther));
    QFile::setPermissions(path("main.xml"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ReadGroup);
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                          QFileDevice::ExeGroup);
    const QString main = path("main.xml");
    const bool ok = asUnprivileged([main]() {
        MemoryMapEditModel m(true);
        if (!m.open(main) || m.isReadOnly())
            return false;
        MemoryMapRow *rom = findRow(m, QStringLiteral("ROM"));
        MemoryMapRow *id = findRow(m, QStringLiteral("ID"));
        MemoryMapRow *ram = findRow(m, QStringLiteral("RAM"));
        if (!rom || !id || !ram || !id->isReadOnly() || ram->isReadOnly())
            return false;
        if (m.del(id) || m.cut(id) || m.newElement(rom, E::Register) || m.move(id, true) || m.rename(id, 0, "X") ||
            m.setProperty(id, QStringLiteral("Name"), QStringLiteral("X")))
            return false;
        if (!m.copy(id) || m.paste(rom) || !m.paste(ram))
            return false;
        if (m.isActionEnabled(11, id) || m.isActionEnabled(30, id) || !m.isActionEnabled(17, id))
            return false;
        if (m.contextMenu(id) != QStringList({"DebugLocateMemory", "DebugAddToWatch", "separator", "EditCopy",
                                              "separator", "Pr&operties"}))
            return false;
        // The pasted copy is writable.
        MemoryMapRow *copy = m.childRows(ram).value(0);
        return copy && !copy->isReadOnly() && m.del(copy);
    });
    EXPECT_TRUE(ok);
}

} // namespace

// A map written for the preprocessor (a board per case, a generic map included) shows what each
// case holds under rows for the preprocessor's own elements, which are never edited; an edit inside
// a case is saved in its place, with every preprocessor element kept.
TEST_F(MemoryMapEditModelTest, PreprocessorElementsShowTheirContentsAndStayOnSave)
{
    const char *const text = R"(<!DOCTYPE Board_Memory_Definition_File>
<Root name="Hello Board">
  <switch name="Target">
    <case value="ARM7TDMI">
      <include filename="generic7.xml" no_root="Yes"/>
      <MemorySegment name="Peripherals" start="0xE0000000" size="0x00200000">
        <RegisterGroup name="UART0" start="0xE000C000">
          <Register name="U0LSR" start="+0x14" size="1"/>
        </RegisterGroup>
      </MemorySegment>
    </case>
    <case value="Cortex-M3">
      <MemorySegment name="Peripherals" start="0x40000000" size="0x00100000">
        <RegisterGroup name="UART0" start="0x4000C000">
          <Register name="UART0_FR" start="+0x018" size="4"/>
        </RegisterGroup>
      </MemorySegment>
    </case>
  </switch>
</Root>
)";
    MemoryMapEditModel m(true);
    ASSERT_TRUE(m.open(write("board.xml", text)));
    MemoryMapRow *root = m.topRows().value(0);
    ASSERT_TRUE(root);
    MemoryMapRow *sw = m.childRows(root).value(0);
    ASSERT_TRUE(sw && sw->preprocessor);
    QStringList cases;
    for (MemoryMapRow *c : m.childRows(sw))
        cases << m.columnText(c, 0);
    EXPECT_EQ(cases, QStringList({"case value=Cortex-M3", "case value=ARM7TDMI"}));
    MemoryMapRow *arm7 = m.childRows(sw).value(1);
    QStringList arm7Rows;
    for (MemoryMapRow *r : m.childRows(arm7))
        arm7Rows << m.columnText(r, 0);
    EXPECT_EQ(arm7Rows, QStringList({"include filename=generic7.xml no_root=Yes", "Peripherals"}));

    // Addresses are computed through the preprocessor rows.
    MemoryMapRow *lsr = findRow(m, QStringLiteral("U0LSR"));
    MemoryMapRow *fr = findRow(m, QStringLiteral("UART0_FR"));
    ASSERT_TRUE(lsr && fr);
    EXPECT_EQ(lsr->element->address(), 0xE000C014u);
    EXPECT_EQ(fr->element->address(), 0x4000C018u);

    // The preprocessor's rows take no edit; the rows inside a case take every edit.
    EXPECT_FALSE(m.rename(sw, 0, QStringLiteral("x")));
    EXPECT_FALSE(m.del(arm7));
    EXPECT_FALSE(m.newElement(arm7, E::MemorySegment));
    EXPECT_EQ(m.properties(sw).value(1).value, "switch");
    EXPECT_TRUE(m.properties(sw).value(0).readOnly);
    ASSERT_TRUE(m.rename(lsr, 1, QStringLiteral("+0x18")));
    EXPECT_EQ(lsr->element->address(), 0xE000C018u);
    ASSERT_TRUE(m.newElement(findRow(m, QStringLiteral("UART0_FR"))->parent, E::Register));

    ASSERT_TRUE(m.saveTo(path("out.xml")));
    const QString out = path("out.xml");
    EXPECT_EQ(xpath(out, "count(/Root/switch/case)"), "2");
    EXPECT_EQ(xpath(out, "string(/Root/switch/case[1]/include/@filename)"), "generic7.xml");
    EXPECT_EQ(xpath(out, "string(/Root/switch/case[@value='ARM7TDMI']//Register/@start)"), "+0x18");
    EXPECT_EQ(xpath(out, "count(/Root/switch/case[@value='Cortex-M3']//Register)"), "2");
}
