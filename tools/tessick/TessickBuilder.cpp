/*
 * Carries out what a build hands over step by step: the working folder and command line are
 * stored, then execute() echoes, runs or merely notes the command. A failure sets the failed flag
 * and cancels the global build system. Text goes through printLine(), except echoed commands; both
 * paths also append to m_printed, from which a no-op record takes its output.
 */
#include "tools/tessick/TessickBuilder.h"

#include "build/BuildSystem.h"
#include "foundation/ChildProcess.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <string>

TessickBuilder TessickBuilder::checking()
{
    TessickBuilder builder(false, true);
    builder.m_checking = true;
    return builder;
}

void TessickBuilder::beginElement(ProjectElement *, const QString &text, bool)
{
    // Indented before printing, so an outermost element's text already starts two columns in and
    // its messages line up with it.
    m_indent += 2;
    printLine(text);
}

void TessickBuilder::endElement(ProjectElement *)
{
    m_indent -= 2;
}

void TessickBuilder::clear()
{
    m_workingDirectory.clear();
    m_commandLine.clear();
}

void TessickBuilder::setOutputFiles(const QStringList &files)
{
    if (m_checking)
        return;
    for (const QString &file : files) {
        BuildSystem::makeFileDirectory(file);
        // A set, so many files in one folder leave a single entry.
        m_outputFolders.insert(QFile::encodeName(QFileInfo(file).absolutePath()).toStdString());
    }
}

namespace {

bool plainShellWord(const QString &argument)
{
    // Unquoted, an empty argument would vanish from the joined line and shift those after it.
    if (argument.isEmpty())
        return false;
    for (const QChar c : argument) {
        const ushort u = c.unicode();
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
            || QStringLiteral("_@%+=:,./-").contains(c);
        if (!plain)
            return false;
    }
    return true;
}

} // namespace

QString TessickBuilder::shellLine(const QStringList &commandLine)
{
    QStringList words;
    for (const QString &argument : commandLine)
        words << (plainShellWord(argument) ? argument : BuildSystem::shellQuote(argument));
    return words.join(QLatin1Char(' '));
}

void TessickBuilder::execute()
{
    // Set ahead of every early return, so commands only shown or met in a check count as work
    // found.
    m_executed = true;
    if (m_checking) {
        if (theBuildSystem)
            theBuildSystem->cancelled = true;
        return;
    }
    // Printed whole (not through printLine), so that the line can be pasted into a shell.
    if (m_echo) {
        const QByteArray line = QByteArray(m_indent > 0 ? m_indent : 0, ' ')
            + shellLine(m_commandLine).toUtf8() + '\n';
        m_printed.append(line.constData(), size_t(line.size()));
        std::fputs(line.constData(), stdout);
    }
    if (m_show || m_commandLine.isEmpty())
        return;

    QString message;
    // True means the command was handled here and no child is needed; a non-empty message then
    // means it failed.
    if (BuildSystem::runInternalCommand(m_workingDirectory, m_commandLine, message)) {
        if (!message.isEmpty()) {
            printLine(message);
            m_failed = true;
            if (theBuildSystem)
                theBuildSystem->cancelled = true;
        }
        return;
    }

    // The child shares the console: what we printed must come first.
    std::fflush(stdout);
    ChildProcess process;
    process.setCommand(m_commandLine);
    process.setWorkingDirectory(m_workingDirectory);
    process.setInput(ChildProcess::Input::Inherited);
    process.setForwardOutput(true);
    const ProcessResult result = process.run();
    if (result.succeeded())
        return;
    if (!result.started)
        printLine("can't execute command \"" + m_commandLine.first() + "\"");
    m_failed = true;
    if (theBuildSystem)
        theBuildSystem->cancelled = true;
}

void TessickBuilder::printLine(const QString &text) const
{
    std::string line(size_t(m_indent > 0 ? m_indent : 0), ' ');
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // Drops line breaks, tabs and non-ASCII, so one call gives exactly one line: "a\té b"
        // prints as "a b".
        if (u >= 0x20 && u <= 0x7E)
            line += char(u);
    }
    line += '\n';
    m_printed += line;
    if (!m_checking)
        std::fputs(line.c_str(), stdout);
}
