#include "plugins/common/ClientProcess.h"

#include "foundation/ChildProcess.h"

#include <QProcessEnvironment>
#include <QSaveFile>
#include <QTemporaryFile>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

// Where the client's standard output goes: a file in memory, so that neither writing nor removing
// it waits for the disk (freeing a file's blocks may wait for the device to discard them).
class OutputFile
{
public:
    OutputFile()
    {
        m_fd = memfd_create("client-output", MFD_CLOEXEC);
        if (m_fd >= 0) {
            m_name = QStringLiteral("/proc/self/fd/%1").arg(m_fd);
            return;
        }
        m_file = std::make_unique<QTemporaryFile>();
        if (m_file->open())
            m_name = m_file->fileName();
    }
    ~OutputFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Empty when no file could be made: the output is then read from the pipe.
    QString name() const { return m_name; }

    QByteArray readAll() const
    {
        if (m_file)
            return m_file->readAll();
        QByteArray bytes;
        struct stat info;
        if (m_fd < 0 || fstat(m_fd, &info) != 0 || info.st_size <= 0)
            return bytes;
        bytes.resize(qsizetype(info.st_size));
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = pread(m_fd, bytes.data() + done, size_t(bytes.size() - done), off_t(done));
            if (n <= 0)
                break;
            done += n;
        }
        bytes.truncate(done);
        return bytes;
    }

private:
    int m_fd = -1;
    std::unique_ptr<QTemporaryFile> m_file;
    QString m_name;
};

} // namespace

QStringList clientLines(const QByteArray &bytes)
{
    QStringList lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        if (end < 0)
            end = bytes.size();
        qsizetype length = end - start;
        if (length > 0 && bytes.at(end - 1) == '\r' && end < bytes.size())
            --length;
        lines.append(QString::fromUtf8(bytes.constData() + start, length));
        start = next;
    }
    return lines;
}

ClientRun runClient(const QStringList &arguments, const ClientOptions &options)
{
    ClientRun run;
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return run;
    ChildProcess process;
    process.setCommand(arguments);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The clients' messages and file names are read as UTF-8 in the C locale's words.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // Without TZ the C library looks at the zone file again at every time conversion (the CVS
    // client converts several per file); naming the same file it reads it once.
    if (!environment.contains(QStringLiteral("TZ")))
        environment.insert(QStringLiteral("TZ"), QStringLiteral(":/etc/localtime"));
    for (const QString &entry : options.environment) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        if (equals > 0)
            environment.insert(entry.left(equals), entry.mid(equals + 1));
    }
    process.setEnvironment(environment.toStringList());
    process.setWorkingDirectory(options.workingFolder);
    // The clients write their output in many small pieces: into a file of our own they need not
    // wait for us to read each one.
    const OutputFile output;
    QByteArray piped, errors;
    if (!output.name().isEmpty())
        process.setStandardOutputFile(output.name());
    else
        process.setStdoutBytesHandler([&](const QByteArray &bytes) { piped += bytes; });
    process.setStderrBytesHandler([&](const QByteArray &bytes) { errors += bytes; });
    if (!process.start())
        return run;
    if (!options.input.isEmpty())
        process.write(options.input);
    process.closeInput();
    process.waitForFinished(-1);
    run.output = output.name().isEmpty() ? piped : output.readAll();
    if (options.splitOutput)
        run.outputLines = clientLines(run.output);
    run.errorLines = clientLines(errors);
    run.exitCode = process.result().crashed ? -1 : process.result().exitCode;
    return run;
}

bool writeFileAtomically(const QString &fileName, const QByteArray &bytes)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void appendOperands(QStringList &arguments, const QStringList &operands)
{
    bool first = true;
    for (const QString &operand : operands) {
        if (operand.isEmpty())
            continue;
        if (first)
            arguments << QStringLiteral("--");
        first = false;
        arguments << operand;
    }
}

QString refusedOperandText(const QString &operand)
{
    return QStringLiteral("\"%1\" begins with \"-\": a repository URL, root or folder name may not.").arg(operand);
}
