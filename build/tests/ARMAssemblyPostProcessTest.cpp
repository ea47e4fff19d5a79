#include "build/AssemblyPostProcess.h"

#include "arm/ARMTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList lines(const char *text)
{
    QString t = QString::fromUtf8(text);
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    return t.split(QLatin1Char('\n'));
}

TEST(AssemblyPostProcess, VeneersFollowInRegisterTableOrderOncePerRegister)
{
    const QString out = AssemblyPostProcess::addCallViaVeneersToText(
        lines("\tbl\t_call_via_r3\n  bl _call_via_lr\n\tbl   _call_via_r3\n"));
    EXPECT_EQ(out.count(QStringLiteral("_call_via_lr:")), 1);
    EXPECT_EQ(out.count(QStringLiteral("_call_via_r3:")), 1);
    EXPECT_LT(out.indexOf(QStringLiteral("_call_via_lr:")), out.indexOf(QStringLiteral("_call_via_r3:")));
    EXPECT_TRUE(out.endsWith(QStringLiteral(
        "  .text\n  .thumb_func\n  .align 2\n_call_via_r3:\n  bx r3\n  nop\n")));
    // Lines are kept exactly as read.
    EXPECT_TRUE(out.startsWith(QStringLiteral("\tbl\t_call_via_r3\n  bl _call_via_lr\n")));
}

TEST(AssemblyPostProcess, FileWithoutCallsIsUnchanged)
{
    const QStringList in = lines("\t.text\nmain:\n\tbl\tputs\n");
    EXPECT_EQ(AssemblyPostProcess::addCallViaVeneersToText(in), in.join(QLatin1Char('\n')) + "\n");
}

TEST(AssemblyPostProcess, RenamesDefaultSectionsKeepingSuffixAndFlags)
{
    AssemblyPostProcess::SectionNames names;
    names.code = QStringLiteral(".fast");
    names.zeroed = QStringLiteral(".nvram");
    names.constant = QStringLiteral(".consts");
    const QString out = AssemblyPostProcess::renameDefaultSectionsInText(
        lines("  .text\n\t.section\t.text.main,\"ax\",%progbits\n.data\n\t.bss\n"
              "\t.section\t.rodata\n\t.section  .rodata.str1.4,\"aMS\",%progbits,1\nfoo: .word 1\n"),
        names);
    EXPECT_EQ(out, QStringLiteral("\t.section\t.fast,\"ax\",%progbits\n"
                                  "\t.section\t.fast.main,\"ax\",%progbits\n"
                                  ".data\n"
                                  "\t.section\t.nvram,\"aw\",%nobits\n"
                                  "\t.section\t.consts,\"a\",%progbits\n"
                                  "\t.section\t.consts.str1.4,\"aMS\",%progbits,1\n"
                                  "foo: .word 1\n"));
}

TEST(AssemblyPostProcess, StandardNamesLeaveTheFileAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.s"));
    writeFile(path, "  .text  \r\nx");
    QString message;
    EXPECT_TRUE(AssemblyPostProcess::renameDefaultSections(path, {}, message));
    EXPECT_EQ(readFile(path), QByteArray("  .text  \r\nx"));
}

// Unreadable input used to be rewritten as an empty file and handed on to the assembler.
TEST(AssemblyPostProcess, UnreadableInputFails)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.s"));
    QString message;
    EXPECT_FALSE(AssemblyPostProcess::addCallViaVeneers(missing, message));
    EXPECT_EQ(message, QStringLiteral("cannot read assembly file: ") + missing);
    AssemblyPostProcess::SectionNames names;
    names.data = QStringLiteral(".mydata");
    EXPECT_FALSE(AssemblyPostProcess::renameDefaultSections(missing, names, message));
    EXPECT_FALSE(QFile::exists(missing));
}

// Lines that no edit touches keep their bytes, whatever the source's encoding (an ISO 8859-1
// string literal here); they used to come back as UTF-8 replacement characters.
TEST(AssemblyPostProcess, UntouchedLinesKeepTheirBytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("l1.s"));
    const QByteArray text("\t.data\nmsg:\t.ascii \"caf\xe9 \xff\"\n\tbl _call_via_r0\n");
    AssemblyPostProcess::SectionNames names;
    names.data = QStringLiteral(".my_data");
    QString message;
    writeFile(path, text);
    ASSERT_TRUE(AssemblyPostProcess::renameDefaultSections(path, names, message));
    EXPECT_EQ(readFile(path), "\t.section\t.my_data,\"aw\",%progbits\n" + text.mid(7));
    writeFile(path, text);
    ASSERT_TRUE(AssemblyPostProcess::addCallViaVeneers(path, message));
    EXPECT_TRUE(readFile(path).startsWith(text));
    EXPECT_TRUE(readFile(path).endsWith("_call_via_r0:\n  bx r0\n  nop\n"));
}

// The edited files assemble: the veneers resolve the long calls locally and the renamed sections
// appear in the object.
TEST(AssemblyPostProcess, EditedFileAssemblesWithVeneersAndRenamedSections)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.s"));
    writeFile(path, "\t.syntax unified\n\t.thumb\n\t.text\n\t.global f\n\t.thumb_func\nf:\n"
                    "\tpush {lr}\n\tbl _call_via_r3\n\tbl\t_call_via_ip\n\tpop {pc}\n"
                    "\t.data\nd: .word 1\n");
    QString message;
    ASSERT_TRUE(AssemblyPostProcess::addCallViaVeneers(path, message));
    AssemblyPostProcess::SectionNames names;
    names.code = QStringLiteral(".code_in_ram");
    names.data = QStringLiteral(".my_data");
    ASSERT_TRUE(AssemblyPostProcess::renameDefaultSections(path, names, message));

    const QString object = dir.filePath(QStringLiteral("t.o"));
    const ToolRun as = runTool(toolPath(QStringLiteral("as")),
                               {QStringLiteral("-mcpu=arm7tdmi"), path, QStringLiteral("-o"), object});
    ASSERT_EQ(as.status, 0) << as.output.toStdString();
    const ToolRun nm = runTool(QStringLiteral("arm-none-eabi-nm"), {object});
    EXPECT_TRUE(nm.output.contains(QStringLiteral(" t _call_via_r3")));
    EXPECT_TRUE(nm.output.contains(QStringLiteral(" t _call_via_ip")));
    EXPECT_FALSE(nm.output.contains(QStringLiteral(" U ")));
    const ToolRun sections = runTool(QStringLiteral("arm-none-eabi-readelf"), {QStringLiteral("-S"), object});
    EXPECT_TRUE(sections.output.contains(QStringLiteral(".code_in_ram")));
    EXPECT_TRUE(sections.output.contains(QStringLiteral(".my_data")));
}

} // namespace
