#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

// The session file kept beside each solution (extension "vzs"): what windows remember per solution,
// the open editors with their positions, and the main window's per-solution properties.

// Mixed into a window that keeps per-solution state. The registry points to it; the window owns it.
class SessionObject
{
public:
    virtual ~SessionObject() = default;
    // Adds the object's state to the element made for it.
    virtual void save(QDomDocument &document, QDomElement &element) = 0;
    // Reads the state back; the element is null when the file has none of that name.
    virtual void load(QDomDocument &document, QDomElement &element) = 0;
};

// Key text to object, visited in ascending key order by the writer and the reader alike.
using SessionObjectRegistry = QMap<QString, SessionObject *>;

// One open editor as the session file records it.
class SessionOpenFile : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int x MEMBER x)
    Q_PROPERTY(int y MEMBER y)
    Q_PROPERTY(int top MEMBER top)
    Q_PROPERTY(int left MEMBER left)
    Q_PROPERTY(int selected MEMBER selected)
    Q_PROPERTY(QString path MEMBER path)
    Q_PROPERTY(QString debugPath MEMBER debugPath)
    Q_PROPERTY(QString codecName MEMBER codecName)
    Q_PROPERTY(int useBinaryEdit MEMBER useBinaryEdit)
    Q_PROPERTY(int useTextEdit MEMBER useTextEdit)

public:
    SessionOpenFile() = default;

    int x = 0;
    int y = 0;
    int top = 0;
    int left = 0;
    int selected = 0;
    QString path;
    QString debugPath;
    QString codecName = QStringLiteral("Latin1");
    int useBinaryEdit = 0;
    int useTextEdit = 0;
};

// What the writer learns of one open editor.
struct SessionEditor
{
    enum Kind {
        SourceEditor, // an ordinary source or HTML editor
        SourceView,   // a source editor's other kinds: intermixed and disassembly views
        BinaryEditor,
        OtherEditor,  // memory-map editor and the like: only the path is kept
    };
    Kind kind = OtherEditor;
    QString path; // empty for an untitled editor
    int caretColumn = 0;
    int caretLine = 0;
    int topLine = 0;
    int leftColumn = 0;
    QString debugPath;
    QString codecName;
    bool current = false; // the current source editor
};

// What the session writer and reader need of the main window.
class SessionHost
{
public:
    virtual ~SessionHost() = default;

    // The object whose stored properties are kept. Its element is named by its class, or by the
    // class that declares Q_CLASSINFO("SessionElement", its name) for itself and its subclasses.
    virtual QObject *sessionWindow() = 0;
    // The last class whose properties are kept, walking up from the window's own class.
    virtual const char *sessionStopClass() const { return "VeskWindow"; }
    // Every open editor in the window's order.
    virtual QList<SessionEditor> sessionEditors() = 0;

    // Open or raise a file; null on refusal. An editor is identified by its object.
    virtual QObject *openTextFile(const QString &path, const QString &codecName) = 0;
    virtual QObject *openBinaryFile(const QString &path) = 0;
    virtual QObject *openFile(const QString &path) = 0;
    // Positions a source editor; false when the editor is none.
    virtual bool restoreSourcePosition(QObject *editor, int column, int line, int topLine, int leftColumn,
                                       const QString &debugPath) = 0;
    virtual void focusEdit(QObject *editor) = 0;

    // Solution-bound views that closing a solution empties.
    virtual void clearBreakpointList() {}
    virtual void resetCallFrameViews() {}
};

// The product name followed by " Session File", white space turned into "_".
QString sessionDocType();

// Builds the document the session file holds.
QDomDocument sessionDocument(SessionHost &host, const SessionObjectRegistry *registry);

// Writes the session atomically as UTF-8 without an XML declaration; false when the file cannot be written in full, the old
// file then kept as it was. The objects have been asked to save in any case.
bool saveSession(SessionHost &host, const SessionObjectRegistry *registry, const QString &fileName);
// The main window's report of a failed write.
QString sessionWriteErrorText(const QString &fileName);
QString sessionWriteErrorTitle();

// Reads the session and reopens its files; false, with nothing changed, when the file is missing,
// unreadable, too large or not a well-formed XML document.
bool loadSession(SessionHost &host, const SessionObjectRegistry *registry, const QString &fileName);

// Session files larger than this are refused unread.
constexpr qint64 MaxSessionFileSize = 64 * 1024 * 1024;
// Element nesting deeper than this is refused before the document is built.
constexpr int MaxSessionDepth = 256;

// Empties the breakpoint list, then the call-frame views.
void clearSolutionViews(SessionHost &host);
