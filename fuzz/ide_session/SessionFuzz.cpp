// Fuzz target of the session file reader: the input is the file beside a solution, "@DIR@" in it
// standing for a folder that holds two source files, a subfolder and a named pipe. The reader
// restores the window's stored properties and the registered objects' elements and opens only
// plain files: a folder or pipe a session names never reaches the window.

#include "ide/app/SessionFile.h"
#include "fuzz/ScratchFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QStringList>

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>

namespace {

// The main window's stand-in: stored properties of the kinds the windows keep.
class FuzzSessionWindow : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString activeProject MEMBER activeProject)
    Q_PROPERTY(QString activeConfiguration MEMBER activeConfiguration)
    Q_PROPERTY(int autoConnectCapabilities MEMBER autoConnectCapabilities)
    Q_PROPERTY(bool autoConnectTarget MEMBER autoConnectTarget)
    Q_PROPERTY(uint speed MEMBER speed)
    Q_PROPERTY(double zoom MEMBER zoom)
    Q_PROPERTY(QStringList recent MEMBER recent)

public:
    QString activeProject, activeConfiguration;
    int autoConnectCapabilities = 0;
    bool autoConnectTarget = false;
    uint speed = 0;
    double zoom = 1;
    QStringList recent;
};

// A window's per-solution state: reads what its element holds, as the windows do.
class FuzzSessionObject : public SessionObject
{
public:
    void save(QDomDocument &, QDomElement &) override {}
    void load(QDomDocument &, QDomElement &element) override
    {
        if (element.isNull())
            return;
        const QDomNamedNodeMap attributes = element.attributes();
        for (int i = 0; i < attributes.count(); ++i)
            seen += attributes.item(i).nodeValue().size();
        for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            seen += e.text().size();
    }
    qsizetype seen = 0;
};

class FuzzHost : public SessionHost
{
public:
    QObject *sessionWindow() override { return &window; }
    QList<SessionEditor> sessionEditors() override { return {}; }
    QObject *openTextFile(const QString &path, const QString &) override { return opened(path); }
    QObject *openBinaryFile(const QString &path) override { return opened(path); }
    QObject *openFile(const QString &path) override { return opened(path); }
    bool restoreSourcePosition(QObject *editor, int, int, int, int, const QString &) override
    {
        return editor == &editorObject;
    }
    void focusEdit(QObject *editor) override
    {
        if (editor != &editorObject)
            __builtin_trap();
    }

    QObject *opened(const QString &path)
    {
        if (!QFileInfo(path).isFile())
            __builtin_trap();
        return path.endsWith(QLatin1String(".c")) ? &editorObject : nullptr;
    }

    FuzzSessionWindow window;
    QObject editorObject;
};

const QString &folder()
{
    static const QString made = [] {
        const QString top = QString::fromStdString(fuzzScratchFolder());
        QDir(top).mkpath(QStringLiteral("src"));
        for (const char *name : {"main.c", "src/util.c"}) {
            QFile f(top + QLatin1Char('/') + QLatin1String(name));
            if (f.open(QIODevice::WriteOnly))
                f.write("int x;\n");
        }
        mkfifo(QFile::encodeName(top + QStringLiteral("/pipe")).constData(), 0600);
        return top;
    }();
    return made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    text.replace("@DIR@", QFile::encodeName(folder()));
    const QString path = folder() + QStringLiteral("/Hello.vzs");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(text);
    }
    FuzzHost host;
    FuzzSessionObject project, watch;
    const SessionObjectRegistry registry{{QStringLiteral("Project"), &project},
                                         {QStringLiteral("WatchWindow"), &watch}};
    loadSession(host, &registry, path);
    return 0;
}

#include "SessionFuzz.moc"
