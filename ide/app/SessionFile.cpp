#include "ide/app/SessionFile.h"

#include "foundation/FileUtil.h"

#include "foundation/ObjectSerializer.h"
#include "foundation/ProductIdentity.h"
#include "foundation/Utf8Text.h"

#include <QDir>
#include <QDomImplementation>
#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cstring>

namespace {

const QString SessionTag = QStringLiteral("session");
const QString FilesTag = QStringLiteral("Files");

// The main window's element: named by the class that declares itself the session's
// ("SessionElement" class info, inherited by its subclasses), else by the window's own class.
QString windowElementName(const QObject *window)
{
    const QMetaObject *meta = window->metaObject();
    const int info = meta->indexOfClassInfo("SessionElement");
    return QString::fromLatin1(info >= 0 ? meta->classInfo(info).value() : meta->className());
}

// Sets the stored properties present as attributes, from the object's own class up to and including
// the stop class; the toolkit's base classes above it are left alone.
void restoreObjectUpTo(const QDomElement &element, QObject *object, const char *stopClass)
{
    if (element.isNull() || element.tagName() != windowElementName(object))
        return;
    for (const QMetaObject *meta = object->metaObject(); meta; meta = meta->superClass()) {
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            const QString name = QString::fromLatin1(property.name());
            if (!property.isStored() || !property.isWritable() || !element.hasAttribute(name))
                continue;
            const QVariant value = propertyValueFromText(element.attribute(name), property.metaType());
            if (value.isValid())
                property.write(object, value);
        }
        if (stopClass && std::strcmp(meta->className(), stopClass) == 0)
            break;
    }
}

// The encoding a leading XML declaration names, lower case; empty without one.
QByteArray declaredEncoding(const QByteArray &bytes)
{
    if (!bytes.startsWith("<?xml"))
        return QByteArray();
    const qsizetype end = bytes.indexOf("?>");
    if (end < 0)
        return QByteArray();
    static const QRegularExpression encoding(QStringLiteral("encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    const QRegularExpressionMatch match = encoding.match(QString::fromLatin1(bytes.left(end)));
    return match.hasMatch() ? match.captured(1).toLatin1().toLower() : QByteArray();
}

// Well-formed and no deeper than the limit, checked before the document model is built.
bool isAcceptableXml(QXmlStreamReader &reader)
{
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > MaxSessionDepth)
            return false;
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return !reader.hasError();
}

bool parseSession(QDomDocument &document, const QByteArray &bytes)
{
    const QByteArray encoding = declaredEncoding(bytes);
    if (!encoding.isEmpty() && encoding != "utf-8" && encoding != "utf8") {
        QXmlStreamReader reader(bytes);
        return isAcceptableXml(reader) && bool(document.setContent(bytes));
    }
    QString text;
    if (isValidUtf8(bytes.constData(), size_t(bytes.size()))) {
        text = QString::fromUtf8(bytes);
    } else if (!encoding.isEmpty()) {
        qWarning("loadSession: invalid UTF-8 read as Latin-1");
        const std::string mended = utf8WithLatin1Fallback(bytes.constData(), size_t(bytes.size()));
        text = QString::fromUtf8(mended.data(), qsizetype(mended.size()));
    } else {
        // Older files: 8-bit text without a declaration.
        text = QString::fromLatin1(bytes);
    }
    QXmlStreamReader reader(text);
    return isAcceptableXml(reader) && bool(document.setContent(text));
}

// XML 1.0 cannot carry control characters other than tab, line feed and carriage return, nor the
// two non-characters at the top of the plane.
bool xmlCanCarry(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || u == 0xFFFE || u == 0xFFFF)
            return false;
    }
    return true;
}

void restoreOpenFiles(SessionHost &host, const QDomElement &files)
{
    QObject *current = nullptr;
    for (QDomNode node = files.firstChild(); !node.isNull(); node = node.nextSibling()) {
        QDomElement element = node.toElement();
        if (element.isNull())
            continue;
        SessionOpenFile record;
        restoreObject(element, &record);
        // Only plain files: a folder, a device or a pipe named here is not opened.
        if (record.path.isEmpty() || !QFileInfo(record.path).isFile())
            continue;
        const QString path = QDir::fromNativeSeparators(record.path);
        QObject *editor = nullptr;
        if (record.useBinaryEdit != 0) {
            editor = host.openBinaryFile(path);
        } else if (record.useTextEdit != 0) {
            editor = host.openTextFile(path, record.codecName);
            if (editor)
                host.restoreSourcePosition(editor, record.x, record.y, record.top, record.left,
                                           QDir::fromNativeSeparators(record.debugPath));
        } else {
            editor = host.openFile(path);
        }
        // A later selected record wins, even when its file did not open.
        if (record.selected != 0)
            current = editor;
    }
    if (current)
        host.focusEdit(current);
}

} // namespace

QString sessionDocType()
{
    static const QRegularExpression space(QStringLiteral("\\s"));
    QString name = QString::fromUtf8(productName()) + QStringLiteral(" Session File");
    return name.replace(space, QStringLiteral("_"));
}

QDomDocument sessionDocument(SessionHost &host, const SessionObjectRegistry *registry)
{
    QDomImplementation implementation;
    QDomDocument document(implementation.createDocumentType(sessionDocType(), QString(), QString()));
    QDomElement session = document.createElement(SessionTag);
    document.appendChild(session);

    if (registry) {
        for (auto it = registry->constBegin(); it != registry->constEnd(); ++it) {
            QDomElement element = document.createElement(it.key());
            session.appendChild(element);
            if (it.value())
                it.value()->save(document, element);
        }
    }

    QDomElement files = document.createElement(FilesTag);
    session.appendChild(files);
    for (const SessionEditor &editor : host.sessionEditors()) {
        // Untitled editors are not kept, nor files whose names the document cannot hold.
        if (editor.path.isEmpty() || !xmlCanCarry(editor.path) || !xmlCanCarry(editor.debugPath))
            continue;
        SessionOpenFile record;
        if (editor.kind == SessionEditor::SourceEditor || editor.kind == SessionEditor::SourceView) {
            record.x = editor.caretColumn;
            record.y = editor.caretLine;
            record.top = editor.topLine;
            record.left = editor.leftColumn;
            record.debugPath = QDir::toNativeSeparators(editor.debugPath);
            record.selected = editor.current ? 1 : 0;
            record.useTextEdit = editor.kind == SessionEditor::SourceEditor ? 1 : 0;
            if (!editor.codecName.isEmpty())
                record.codecName = editor.codecName;
        } else if (editor.kind == SessionEditor::BinaryEditor) {
            record.useBinaryEdit = 1;
        }
        record.path = QDir::toNativeSeparators(editor.path);
        QDomElement element;
        saveObject(document, files, &record, element);
    }

    if (QObject *window = host.sessionWindow()) {
        QDomElement element;
        saveObject(document, session, window, element, host.sessionStopClass());
        element.setTagName(windowElementName(window));
    }
    return document;
}

bool saveSession(SessionHost &host, const SessionObjectRegistry *registry, const QString &fileName)
{
    const QDomDocument document = sessionDocument(host, registry);
    // UTF-8 without a declaration: the reader takes valid UTF-8 as such, and an ASCII session is the
    // document's text byte for byte.
    const QByteArray text = document.toByteArray(1);
    // A text the reader would refuse (a window's value the document cannot hold) replaces nothing.
    QXmlStreamReader check(text);
    if (!isAcceptableXml(check))
        return false;
    return writeFileAtomically(fileName, text);
}

QString sessionWriteErrorText(const QString &fileName)
{
    return QStringLiteral("Cannot open ") + fileName + QStringLiteral(" for writing");
}

QString sessionWriteErrorTitle() { return QStringLiteral("Cannot save session file"); }

bool loadSession(SessionHost &host, const SessionObjectRegistry *registry, const QString &fileName)
{
    // A device or pipe is not a session file and is never opened (a pipe would block the open); a
    // file too large for one is refused unread.
    const QFileInfo info(fileName);
    if (!info.isFile() || info.size() > MaxSessionFileSize)
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    // Only what the file holds (a buffer of the limit is not made for every load).
    const QByteArray bytes = file.read(file.size() + 1);
    file.close();
    if (bytes.size() > MaxSessionFileSize)
        return false;

    QDomImplementation implementation;
    QDomDocument document(implementation.createDocumentType(sessionDocType(), QString(), QString()));
    if (!parseSession(document, bytes))
        return false;

    const QDomElement session = document.firstChildElement(SessionTag);
    if (registry) {
        for (auto it = registry->constBegin(); it != registry->constEnd(); ++it) {
            QDomElement element = session.firstChildElement(it.key());
            if (it.value())
                it.value()->load(document, element);
        }
    }
    if (QObject *window = host.sessionWindow())
        restoreObjectUpTo(session.firstChildElement(windowElementName(window)), window, host.sessionStopClass());
    restoreOpenFiles(host, session.firstChildElement(FilesTag));
    return true;
}

void clearSolutionViews(SessionHost &host)
{
    host.clearBreakpointList();
    host.resetCallFrameViews();
}
