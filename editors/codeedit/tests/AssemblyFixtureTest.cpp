// The assembly parser over sources that the ARM tool chain assembles: what it colours as comments
// can be blanked without changing the code, the word it colours as the mnemonic is the instruction
// the disassembler finds at that line, and the words it colours as registers are its registers.
#include "editors/codeedit/CodeEditLanguageParsers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <vector>

namespace {

struct AssemblyFixture
{
    const char *file;
    const char *cpu;
};

void PrintTo(const AssemblyFixture &f, std::ostream *os)
{
    *os << f.file;
}

// Runs a tool; the result is its standard output, or an error text starting with "failed".
QString runTool(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return "failed: " + program + " " + arguments.join(' ') + "\n" + QString::fromLocal8Bit(p.readAllStandardError());
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

QString assemble(const QString &source, const QString &object, const char *cpu, bool debug)
{
    QStringList args{QStringLiteral("-mcpu=%1").arg(cpu), "-c", "-x", "assembler-with-cpp", source, "-o", object};
    if (debug)
        args.prepend("-g");
    return runTool("arm-none-eabi-gcc", args);
}

// The register a name stands for, as the disassembler writes it with raw names.
QString rawRegister(QString name)
{
    name = name.toLower();
    static const QMap<QString, QString> aliases{{"sp", "r13"}, {"lr", "r14"}, {"pc", "r15"}, {"ip", "r12"},
                                                {"fp", "r11"}, {"sl", "r10"}, {"sb", "r9"}};
    return aliases.value(name, name);
}

QString withoutWidth(QString mnemonic)
{
    mnemonic = mnemonic.toLower();
    if (mnemonic.endsWith(".n") || mnemonic.endsWith(".w"))
        mnemonic.chop(2);
    return mnemonic;
}

class AssemblyFixtureTest : public testing::TestWithParam<AssemblyFixture>
{
};

TEST_P(AssemblyFixtureTest, ColoursAgreeWithTheToolChain)
{
    const AssemblyFixture &fixture = GetParam();
    const QString source = QStringLiteral(KESTRUN_TEST_DATA_DIR "/asm/") + fixture.file;
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << source.toStdString();
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');

    CodeEditAssemblyParser parser;
    std::vector<char16_t> buffer;
    std::vector<QList<CodeEditParser::Stretch>> colours;
    for (const QString &l : lines)
        colours.push_back(CodeEditParser::stretches(parser.parseLine(QStringView(l), buffer)));
    auto words = [&](qsizetype line, int colourClass) {
        QStringList result;
        for (const CodeEditParser::Stretch &s : colours[size_t(line)])
            if (s.colourClass == colourClass)
                result << lines[line].mid(s.column, s.length).trimmed();
        return result;
    };

    QTemporaryDir dir;
    const QString object = dir.filePath("fixture.o");
    const QString built = assemble(source, object, fixture.cpu, true);
    ASSERT_FALSE(built.startsWith("failed")) << built.toStdString();

    // Comments blanked: the same code, and no comment left behind outside the literals.
    QStringList blanked = lines;
    QStringList codeOnly = lines;
    for (qsizetype i = 0; i < lines.size(); ++i)
        for (const CodeEditParser::Stretch &s : colours[size_t(i)]) {
            if (s.colourClass == 2)
                blanked[i].replace(s.column, s.length, QString(s.length, ' '));
            if (s.colourClass == 2 || s.colourClass == 1)
                codeOnly[i].replace(s.column, s.length, QString(s.length, ' '));
        }
    const QString joined = codeOnly.join('\n');
    EXPECT_FALSE(joined.contains("//") || joined.contains("/*") || joined.contains("*/")) << joined.toStdString();
    const QString blankedSource = dir.filePath(QStringLiteral("blanked.S"));
    {
        QFile b(blankedSource);
        ASSERT_TRUE(b.open(QIODevice::WriteOnly));
        b.write(blanked.join('\n').toUtf8());
    }
    const QString plainObject = dir.filePath("plain.o");
    const QString blankedObject = dir.filePath("blanked.o");
    ASSERT_FALSE(assemble(source, plainObject, fixture.cpu, false).startsWith("failed"));
    const QString rebuilt = assemble(blankedSource, blankedObject, fixture.cpu, false);
    ASSERT_FALSE(rebuilt.startsWith("failed")) << rebuilt.toStdString();
    auto contents = [](const QString &o) {
        QString text = runTool("arm-none-eabi-objdump", {"-s", o});
        return text.mid(text.indexOf("file format")); // after the file's name
    };
    EXPECT_EQ(contents(plainObject).toStdString(), contents(blankedObject).toStdString());

    // The first instruction the disassembler lists under each source line.
    const QStringList listing = runTool("arm-none-eabi-objdump", {"-d", "-l", "-M", "reg-names-raw", object}).split('\n');
    static const QRegularExpression lineHeader(QStringLiteral(":(\\d+)$"));
    static const QRegularExpression instruction(QStringLiteral("^\\s+[0-9a-f]+:\\t[0-9a-f ]+\\t(\\S+)\\t?([^@]*)"));
    static const QRegularExpression registerName(QStringLiteral("\\b(r\\d+|sp|lr|pc)\\b"));
    static const QRegularExpression sourceRegister(QStringLiteral("^(r|R)(\\d|1[0-5])$|^(sp|SP|pc|PC)$"));
    int checked = 0;
    qsizetype current = -1;
    for (const QString &l : listing) {
        const QRegularExpressionMatch header = lineHeader.match(l);
        if (header.hasMatch() && l.contains(fixture.file)) {
            current = header.captured(1).toInt() - 1;
            continue;
        }
        const QRegularExpressionMatch m = instruction.match(l);
        if (!m.hasMatch() || current < 0 || m.captured(1).startsWith('.'))
            continue;
        const qsizetype line = current;
        current = -1;
        SCOPED_TRACE(lines[line].toStdString());
        QStringList mnemonics = words(line, 3);
        ASSERT_EQ(mnemonics.size(), 1);
        EXPECT_EQ(withoutWidth(mnemonics[0]), withoutWidth(m.captured(1)));
        QSet<QString> registers;
        for (auto r = registerName.globalMatch(m.captured(2)); r.hasNext();)
            registers.insert(rawRegister(r.next().captured(1)));
        const QStringList coloured = words(line, 8);
        for (const QString &r : coloured)
            EXPECT_TRUE(registers.contains(rawRegister(r))) << r.toStdString();
        // Every operand word spelled as a listed register name is coloured as one; lr is not listed.
        static const QRegularExpression operandWord(QStringLiteral("[A-Za-z_.][A-Za-z0-9_.$@]*"));
        const QString operands = lines[line].mid(lines[line].indexOf(mnemonics[0]) + mnemonics[0].size());
        for (auto w = operandWord.globalMatch(operands.left(operands.indexOf("//"))); w.hasNext();) {
            const QString word = w.next().captured(0);
            EXPECT_EQ(coloured.contains(word), sourceRegister.match(word).hasMatch()) << word.toStdString();
        }
        ++checked;
    }
    EXPECT_GT(checked, 3);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, AssemblyFixtureTest,
                         testing::Values(AssemblyFixture{"thumb.s", "cortex-m3"}, AssemblyFixture{"arm.s", "arm7tdmi"},
                                         AssemblyFixture{"directives.S", "cortex-m3"}),
                         [](const testing::TestParamInfo<AssemblyFixture> &info) {
                             return QString::fromLatin1(info.param.file).replace('.', '_').toStdString();
                         });

} // namespace
