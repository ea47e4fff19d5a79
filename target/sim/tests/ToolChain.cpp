#include "ToolChain.h"

#include <QDir>
#include <algorithm>
#include <memory>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

bool run(const QString &program, const QStringList &args, QByteArray *out, QByteArray *err)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return false;
    p.closeWriteChannel();
    if (!p.waitForFinished(60000))
        return false;
    if (out)
        *out = p.readAllStandardOutput();
    if (err)
        *err = p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

const QRegularExpression &branchMnemonic()
{
    static const QRegularExpression re(
        "^(b|bl|blx)(eq|ne|cs|cc|hs|lo|mi|pl|vs|vc|hi|ls|ge|lt|gt|le|al)?(\\.w|\\.n)?$|^cbn?z$");
    return re;
}

} // namespace

namespace {

std::vector<ObjdumpInstruction> parseListing(const QByteArray &out)
{
    std::vector<ObjdumpInstruction> result;
    static const QRegularExpression line("^\\s*([0-9a-f]+):\\t([0-9a-f ]+?)\\s*\\t([^\\s]+)\\s*(.*)$");
    static const QRegularExpression section("^Disassembly of section (.*):$");
    static const QRegularExpression hexTarget("^([0-9a-f]+)( <.*>)?$");
    std::string current;
    for (const QByteArray &raw : out.split('\n')) {
        QString text = QString::fromUtf8(raw);
        QRegularExpressionMatch m = section.match(text);
        if (m.hasMatch()) {
            current = m.captured(1).toStdString();
            continue;
        }
        m = line.match(text);
        if (!m.hasMatch())
            continue;
        QString mnemonic = m.captured(3);
        if (mnemonic.startsWith('.'))
            continue;
        ObjdumpInstruction ins;
        ins.section = current;
        ins.address = m.captured(1).toUInt(nullptr, 16);
        QStringList units = m.captured(2).split(' ', Qt::SkipEmptyParts);
        ins.thumb = units.first().size() == 4;
        for (const QString &u : units)
            ins.units.push_back(u.toUInt(nullptr, 16));
        QString operands = m.captured(4);
        int comment = operands.indexOf(QRegularExpression("\\s*[@;]"));
        if (comment >= 0)
            operands.truncate(comment);
        ins.mnemonic = mnemonic.toStdString();
        ins.operands = operands.trimmed().toStdString();
        if (branchMnemonic().match(mnemonic).hasMatch()) {
            QString last = operands.section(',', -1).trimmed();
            QRegularExpressionMatch t = hexTarget.match(last);
            if (t.hasMatch()) {
                ins.isBranch = true;
                ins.target = t.captured(1).toUInt(nullptr, 16);
            }
        }
        result.push_back(ins);
    }
    return result;
}

} // namespace

std::vector<ObjdumpInstruction> objdumpInstructions(const std::string &file, std::string *error)
{
    return objdumpInstructions(std::vector<std::string>{file}, error).at(0);
}

std::vector<std::vector<ObjdumpInstruction>> objdumpInstructions(const std::vector<std::string> &files,
                                                                 std::string *error)
{
    constexpr std::size_t parallel = 4;
    std::vector<std::vector<ObjdumpInstruction>> result(files.size());
    for (std::size_t first = 0; first < files.size(); first += parallel) {
        std::vector<std::unique_ptr<QProcess>> running;
        for (std::size_t i = first; i < std::min(files.size(), first + parallel); ++i) {
            running.push_back(std::make_unique<QProcess>());
            running.back()->start(TARGETSIM_ARM_OBJDUMP, {"-d", QString::fromStdString(files[i])});
        }
        for (std::size_t k = 0; k < running.size(); ++k) {
            QProcess &p = *running[k];
            bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
            QByteArray out = p.readAllStandardOutput();
            if (!ok) {
                *error = "objdump failed on " + files[first + k] + ": " + p.readAllStandardError().toStdString();
                continue;
            }
            result[first + k] = parseListing(out);
        }
    }
    return result;
}

std::vector<std::uint8_t> assembleSlots(const std::vector<std::string> &lines, const std::string &prologue,
                                        const std::vector<std::string> &options, unsigned slotSize,
                                        std::map<std::size_t, std::string> *refused, std::string *error)
{
    QTemporaryDir dir;
    QString source = dir.filePath("slots.s"), object = dir.filePath("slots.o"), binary = dir.filePath("slots.bin");
    // Line numbers of the source: prologue lines, then ".org" and the instruction for each slot.
    auto write = [&](const std::map<std::size_t, std::string> &skip) {
        QFile f(source);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        QByteArray text = QByteArray::fromStdString(prologue);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            text += ".org " + QByteArray::number(qulonglong(i * slotSize)) + "\n";
            text += (skip.count(i) ? std::string() : lines[i]).c_str();
            text += "\n";
        }
        text += ".org " + QByteArray::number(qulonglong(lines.size() * slotSize)) + "\n";
        return f.write(text) == text.size();
    };
    int prologueLines = int(std::count(prologue.begin(), prologue.end(), '\n'));
    QStringList args;
    for (const std::string &o : options)
        args << QString::fromStdString(o);
    args << source << "-o" << object;
    static const QRegularExpression errorLine("slots\\.s:(\\d+): Error: (.*)");
    for (int pass = 0; pass < 3; ++pass) {
        if (!write(*refused)) {
            *error = "cannot write the assembler source";
            return {};
        }
        QByteArray out, err;
        if (run(TARGETSIM_ARM_AS, args, &out, &err))
            break;
        bool any = false;
        for (const QByteArray &raw : err.split('\n')) {
            QRegularExpressionMatch m = errorLine.match(QString::fromUtf8(raw));
            if (!m.hasMatch())
                continue;
            int n = m.captured(1).toInt() - prologueLines - 1;
            if (n >= 0 && n % 2 == 1) {
                (*refused)[std::size_t(n / 2)] = m.captured(2).toStdString();
                any = true;
            }
        }
        if (!any || pass == 2) {
            *error = "assembler failed: " + err.toStdString();
            return {};
        }
    }
    QByteArray out, err;
    if (!run(TARGETSIM_ARM_OBJCOPY, {"-O", "binary", "-j", ".text", object, binary}, &out, &err)) {
        *error = "objcopy failed: " + err.toStdString();
        return {};
    }
    QFile f(binary);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = "cannot read the assembled bytes";
        return {};
    }
    QByteArray bytes = f.readAll();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}
