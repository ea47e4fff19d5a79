#include "plugins/common/ClientProcess.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QTemporaryFile>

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
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The clients' messages and file names are read as UTF-8 in the C locale's words.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    for (const QString &entry : options.environment) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        if (equals > 0)
            environment.insert(entry.left(equals), entry.mid(equals + 1));
    }
    process.setProcessEnvironment(environment);
    if (!options.workingFolder.isEmpty())
        process.setWorkingDirectory(options.workingFolder);
    // The clients write their output in many small pieces: into a file of our own they need not
    // wait for us to read each one.
    QTemporaryFile output;
    if (output.open())
        process.setStandardOutputFile(output.fileName());
    process.start(arguments.first(), arguments.mid(1));
    if (!process.waitForStarted(-1))
        return run;
    if (!options.input.isEmpty())
        process.write(options.input);
    process.closeWriteChannel();
    process.waitForFinished(-1);
    run.output = output.isOpen() ? output.readAll() : process.readAllStandardOutput();
    run.outputLines = clientLines(run.output);
    run.errorLines = clientLines(process.readAllStandardError());
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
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
