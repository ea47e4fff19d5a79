#include "foundation/XmlPP.h"

#include "foundation/DepthGuard.h"
#include "foundation/Macros.h"
#include "foundation/XMLDocument.h"
#include "foundation/ProductIdentity.h"

#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

namespace {

// The file's text: a declared encoding is honoured, else valid UTF-8 is UTF-8 and anything else
// Latin-1.
QString decodeText(const QByteArray &bytes)
{
    const std::string utf8 = xmlBytesToUtf8(bytes.constData(), size_t(bytes.size()));
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// Larger than any configuration or package description.
constexpr qint64 MaxFileSize = qint64(256) << 20;

bool readFile(const QString &path, QByteArray &bytes)
{
    // Only regular files: a device or a pipe could deliver bytes without end.
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly) || file.size() > MaxFileSize)
        return false;
    bytes = file.read(file.size());
    return true;
}

} // namespace

XmlPP::XmlPP()
{
    symbols.insert(QStringLiteral("ide"), QString::fromLatin1(productShortName()));
    symbols.insert(QStringLiteral("platform"), QString::fromLatin1(platformName()));
    symbols.insert(QStringLiteral("release"), QString::fromLatin1(productVersion()));
    symbols.insert(QStringLiteral("build"), QStringLiteral("RELEASE"));
    symbols.insert(QStringLiteral("host"), QStringLiteral("WIN32"));
}

XmlPP::~XmlPP()
{
    symbols.clear();
    m_document.clear();
}

bool XmlPP::setContent(QDomDocument &document, const QString &text, QString *errorMessage, int *errorLine,
                       int *errorColumn)
{
    return document.setContent(text, errorMessage, errorLine, errorColumn);
}

bool XmlPP::load(const QString &fileName, const QString &macroDefinitions, bool expand, int *errorLine,
                 int *errorColumn)
{
    QByteArray bytes;
    if (!readFile(fileName, bytes))
        return false;
    MacroMap macros;
    if (!macroDefinitions.isEmpty())
        macros = mergeMacros(MacroMap(), macrosFromList(splitList(macroDefinitions)));
    QString message;
    if (!setContent(m_document, decodeText(bytes), &message, errorLine, errorColumn))
        return false;
    run(fileName, macros, expand);
    return true;
}

bool XmlPP::setContentProcessed(const QByteArray &data, bool expand, QString *errorMessage, int *errorLine,
                                int *errorColumn)
{
    if (!setContent(m_document, decodeText(data), errorMessage, errorLine, errorColumn))
        return false;
    MacroMap macros;
    run(QString(), macros, expand);
    return true;
}

void XmlPP::run(const QString &file, MacroMap &macros, bool expand)
{
    m_includeStack = file.isNull() ? QStringList() : QStringList{QFileInfo(file).canonicalFilePath()};
    m_includeCount = 0;
    m_depth = 0;
    processConditionals(m_document, file, macros, expand);
    m_includeStack.clear();
}

void XmlPP::expandAttributes(QDomNode node, const MacroMap &macros)
{
    if (!node.isElement())
        return;
    QDomNamedNodeMap attributes = node.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        QDomAttr a = attributes.item(i).toAttr();
        // Most attributes name no macro: they are left as they are.
        const QString value = a.value();
        if (hasMacroReference(value))
            a.setValue(expandMacros(value, macros));
    }
}

QString XmlPP::symbolValue(const QString &name, const MacroMap &macros) const
{
    auto s = symbols.constFind(name);
    if (s != symbols.constEnd())
        return *s;
    return macros.value(name);
}

void XmlPP::unwrap(QDomElement e, const QString &file, MacroMap &macros, bool expand)
{
    processConditionals(e.firstChild(), file, macros, expand);
    QDomNode parent = e.parentNode();
    QDomNode after = e;
    while (!e.firstChild().isNull()) {
        QDomNode child = e.firstChild();
        after = parent.insertAfter(child, after);
    }
    parent.removeChild(e);
}

void XmlPP::processConditionals(QDomNode node, const QString &file, MacroMap &macros, bool expand)
{
    if (node.isNull())
        return;
    if (m_depth >= MaxDepth) {
        qWarning("XmlPP::processConditionals(): elements nested too deeply in %s", qUtf8Printable(file));
        return;
    }
    DepthGuard depth(m_depth);
    while (!node.isNull()) {
        if (expand)
            expandAttributes(node, macros);
        QDomElement e = node.toElement();
        const QString tag = e.isNull() ? QString() : e.tagName();
        QDomNode next = node.nextSibling();
        // Preprocessor elements need a parent element or document to splice into.
        if (tag == QLatin1String("if") || tag == QLatin1String("ifnot")) {
            const QDomNamedNodeMap attributes = e.attributes();
            if (attributes.count() != 1) {
                qWarning("XmlPP::processConditionals(): one condition required for <if[not]>");
                processConditionals(e.firstChild(), file, macros, expand);
            } else {
                const QDomAttr condition = attributes.item(0).toAttr();
                bool holds = condition.value()
                                 .split(QLatin1Char(','), Qt::SkipEmptyParts)
                                 .contains(symbolValue(condition.name(), macros));
                if (tag == QLatin1String("ifnot"))
                    holds = !holds;
                if (holds)
                    unwrap(e, file, macros, expand);
                else
                    e.parentNode().removeChild(e);
            }
        } else if (tag == QLatin1String("ifdef") || tag == QLatin1String("ifndef")) {
            const QString name = e.attribute(QStringLiteral("name"));
            bool holds = symbols.contains(name) || macros.contains(name);
            if (tag == QLatin1String("ifndef"))
                holds = !holds;
            if (holds)
                unwrap(e, file, macros, expand);
            else
                e.parentNode().removeChild(e);
        } else if (tag == QLatin1String("switch")) {
            const QString value = symbolValue(e.attribute(QStringLiteral("name")), macros);
            QDomElement chosen;
            QDomElement fallback;
            for (QDomNode c = e.firstChild(); !c.isNull(); c = c.nextSibling()) {
                const QDomElement alternative = c.toElement();
                if (alternative.isNull())
                    continue;
                if (alternative.tagName() == QLatin1String("case")
                    && alternative.attribute(QStringLiteral("value"))
                           .split(QLatin1Char(','), Qt::SkipEmptyParts)
                           .contains(value)) {
                    chosen = alternative;
                    break;
                }
                if (alternative.tagName() == QLatin1String("default"))
                    fallback = alternative;
            }
            if (chosen.isNull())
                chosen = fallback;
            if (!chosen.isNull()) {
                // Every alternative is processed, so that a define in any of them takes effect.
                processConditionals(e.firstChild(), file, macros, expand);
                QDomNode parent = e.parentNode();
                QDomNode after = e;
                while (!chosen.firstChild().isNull())
                    after = parent.insertAfter(chosen.firstChild(), after);
            }
            e.parentNode().removeChild(e);
        } else if (tag == QLatin1String("define")) {
            if (e.hasAttribute(QStringLiteral("name")) && e.hasAttribute(QStringLiteral("value")))
                symbols.insert(e.attribute(QStringLiteral("name")), e.attribute(QStringLiteral("value")));
            else
                qWarning("XmlPP::processConditionals(): missing name and/or value in <define>");
            e.parentNode().removeChild(e);
        } else if (tag == QLatin1String("expand_definition")) {
            const QString name = e.attribute(QStringLiteral("name"));
            QString value = symbols.value(name);
            if (value.isEmpty())
                value = macros.value(name);
            QDomNode parent = e.parentNode();
            if (!value.isEmpty())
                parent.replaceChild(m_document.createTextNode(value), e);
            else
                parent.removeChild(e);
        } else if (tag == QLatin1String("include")) {
            processInclude(e, file, macros, expand);
        } else {
            processConditionals(node.firstChild(), file, macros, expand);
        }
        node = next;
    }
}

void XmlPP::processInclude(QDomElement include, const QString &file, MacroMap &macros, bool expand)
{
    if (!include.hasAttribute(QStringLiteral("filename"))) {
        qWarning("XmlPP::processConditionals(): missing filename in <include>");
        processConditionals(include.firstChild(), file, macros, expand);
        return;
    }
    const QString filename = include.attribute(QStringLiteral("filename"));
    if (file.isNull()) {
        // Read from memory: there is no folder that a file name could be taken relative to.
        qWarning("XmlPP::processConditionals(): include of %s refused in a description read from memory",
                 qUtf8Printable(filename));
        processConditionals(include.firstChild(), file, macros, expand);
        return;
    }
    const QString path = QFileInfo(file).path() + QLatin1Char('/') + filename;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    QByteArray bytes;
    if (!canonical.isEmpty() && m_includeStack.contains(canonical)) {
        qWarning("XmlPP::processConditionals(): include cycle through %s", qUtf8Printable(path));
        processConditionals(include.firstChild(), file, macros, expand);
        return;
    }
    if (m_includeStack.size() > MaxIncludeDepth || m_includeCount >= MaxIncludes) {
        qWarning("XmlPP::processConditionals(): too many includes at %s", qUtf8Printable(path));
        processConditionals(include.firstChild(), file, macros, expand);
        return;
    }
    if (!readFile(path, bytes)) {
        qWarning("XmlPP::processConditionals(): couldn't open include file %s", qUtf8Printable(path));
        processConditionals(include.firstChild(), file, macros, expand);
        return;
    }
    ++m_includeCount;
    // The included nodes are imported into the main document, so the parsed file need not be kept.
    QDomDocument included;
    QString message;
    int line = 0;
    int column = 0;
    QDomNode standing = include;
    if (setContent(included, decodeText(bytes), &message, &line, &column)) {
        QDomElement r = included.documentElement();
        QDomNode parent = include.parentNode();
        QDomNode imported = m_document.importNode(r, true);
        parent.replaceChild(imported, include);
        standing = imported;
        QDomElement root = imported.toElement();
        m_includeStack.append(canonical.isEmpty() ? path : canonical);
        if ((expand || include.hasAttribute(QStringLiteral("expand_macros")))
            && include.hasAttribute(QStringLiteral("macros"))) {
            QString definitions = include.attribute(QStringLiteral("macros"));
            definitions.remove(QLatin1Char('\n'));
            MacroMap merged = mergeMacros(macros, macrosFromList(splitList(definitions)));
            expandAttributes(root, merged);
            processConditionals(root.firstChild(), path, merged, true);
        } else {
            if (expand)
                expandAttributes(root, macros);
            processConditionals(root.firstChild(), path, macros, expand);
        }
        m_includeStack.removeLast();
    } else {
        qWarning("XmlPP::processConditionals(): error \"%s\" in include file %s line:%d column:%d",
                 qUtf8Printable(message), qUtf8Printable(path), line, column);
        processConditionals(include.firstChild(), file, macros, expand);
    }
    if (include.hasAttribute(QStringLiteral("no_root"))) {
        QDomNode parent = standing.parentNode();
        QDomNode after = standing;
        while (!standing.firstChild().isNull())
            after = parent.insertAfter(standing.firstChild(), after);
        parent.removeChild(standing);
    }
}
