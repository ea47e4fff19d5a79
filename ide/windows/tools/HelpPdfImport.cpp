/*
 * Converts the XML that pdftohtml produces into a compact outline file, and reads such files back
 * into a tree of PdfOutlineNode. Data flows from the converter's output through writePdfOutline,
 * which builds the whole tree in memory before it touches the target, to the saved file and from
 * there through readPdfOutline. The root's "filename" attribute holds the PDF's absolute path and
 * ties an outline to its PDF; helpPdfOutlineName reads it back to tell whether an existing file
 * may be reused. Both parsers keep a stack of raw pointers into the growing tree, which stay valid
 * only because a vector grows solely while it is the innermost open one.
 */
#include "ide/windows/tools/HelpPdfImport.h"

#include "foundation/ProductIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// Takes the position from the reader itself, so call it while the reader still stands where it
// failed.
QString readerError(const QString &path, const QXmlStreamReader &xml)
{
    return QStringLiteral("%1 (line %2): %3").arg(QDir::toNativeSeparators(path)).arg(xml.lineNumber()).arg(xml.errorString());
}

// Recurses before closing the element, so the nesting of the XML is the hierarchy. An entry
// without a page gets no attribute, and readPdfOutline turns that back into an empty page. The
// fields dest and filename are not written for entries.
void writeNode(QXmlStreamWriter &out, const PdfOutlineNode &node)
{
    out.writeStartElement(QStringLiteral("item"));
    out.writeAttribute(QStringLiteral("title"), node.title);
    if (!node.page.isEmpty())
        out.writeAttribute(QStringLiteral("page"), node.page);
    for (const PdfOutlineNode &child : node.children)
        writeNode(out, child);
    out.writeEndElement();
}

} // namespace

// Only builds the path; the folder itself is created by writePdfOutline when it saves there.
QString helpPdfOutlineFolder()
{
    // GenericDataLocation is $XDG_DATA_HOME (or ~/.local/share), read afresh on every call.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/')
        + QString::fromUtf8(companyName()) + QLatin1Char('/') + QString::fromUtf8(productName())
        + QStringLiteral("/help");
}

// Tries base.xml, base-2.xml and so on until a name is free or already belongs to this PDF, so
// importing a PDF again reuses its file. With guide.xml taken by /b/guide.pdf, /a/guide.pdf gets
// guide-2.xml. Ownership is an exact string comparison, so the paths in taken must have the form
// absoluteFilePath() gives.
QString helpPdfOutlineName(const QString &pdfPath, const QString &folder, const QMap<QString, QString> &taken)
{
    const QString pdf = QFileInfo(pdfPath).absoluteFilePath();
    // baseName() stops at the first dot, so guide.v2.pdf and guide.pdf both ask for guide.xml and
    // the numbering separates them. A name such as ".pdf" leaves nothing, hence the fallback.
    QString base = QFileInfo(pdfPath).baseName();
    if (base.isEmpty())
        base = QStringLiteral("document");
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? base + QStringLiteral(".xml") : QStringLiteral("%1-%2.xml").arg(base).arg(n);
        // Names in taken decide before the disk does, since their files may not have been written
        // yet.
        if (taken.contains(name)) {
            if (taken.value(name) == pdf)
                return name;
            continue;
        }
        const QString path = folder + QLatin1Char('/') + name;
        if (!QFileInfo::exists(path))
            return name;
        // An existing file that can't be read, or that names another PDF, counts as occupied;
        // otherwise the import would overwrite it.
        PdfOutlineNode root;
        if (readPdfOutline(path, root) && root.filename == pdf)
            return name;
    }
}

// The program name is the first element of the list, and each path is an element of its own with
// no quoting added.
QStringList pdfConverterArguments(const QString &pdfPath, const QString &outputBase)
{
    return {QStringLiteral("pdftohtml"), QStringLiteral("-xml"), QStringLiteral("-i"), QStringLiteral("-f"),
            QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdfPath, outputBase};
}

// Parses everything first and saves only after the input proved well-formed. A document without an
// outline is no error: the file then holds just the root element.
bool writePdfOutline(const QString &converterOutput, const QString &pdfPath, const QString &outlinePath,
                     QString *error)
{
    QFile in(converterOutput);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Can't read %1: %2").arg(QDir::toNativeSeparators(converterOutput), in.errorString());
        return false;
    }
    PdfOutlineNode root;
    // Must be the same absolute form that helpPdfOutlineName compares with.
    root.filename = QFileInfo(pdfPath).absoluteFilePath();
    // The levels open at the moment: an "outline" element holds the entries of one level, and an
    // "outline" right after an entry holds that entry's children.
    std::vector<std::vector<PdfOutlineNode> *> levels;
    QXmlStreamReader xml(&in);
    bool seenOutline = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            // The first outline element starts the tree, and later ones count only while a level
            // is open. Once the outermost one has closed, a second top-level outline is ignored.
            if (name == QLatin1String("outline") && (!seenOutline || !levels.empty())) {
                seenOutline = true;
                // Raising the error on the reader sends this case through the same failure path as
                // malformed XML.
                if (levels.size() >= size_t(MaxPdfOutlineDepth)) {
                    xml.raiseError(QStringLiteral("the outline nests too deep"));
                    break;
                }
                // A nested outline belongs to the last entry of the current level, or to the level
                // itself when that has no entry yet. For outline, item A, outline, item B, end,
                // item C, the result is A with child B, then C beside A. Adding C may move A in
                // memory, but the pointer to A's children has been popped by then.
                std::vector<PdfOutlineNode> *level = levels.empty() ? &root.children : levels.back();
                if (!levels.empty() && !level->empty())
                    level = &level->back().children;
                levels.push_back(level);
            } else if (name == QLatin1String("item") && !levels.empty()) {
                PdfOutlineNode node;
                // The page has to be fetched before readElementText(), which moves the reader on
                // to the item's end tag. Child elements are included so that text inside markup
                // isn't an error, and simplified() folds line breaks and runs of blanks.
                node.page = xml.attributes().value(QLatin1String("page")).toString();
                node.title = xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
                levels.back()->push_back(std::move(node));
            } else if (name == QLatin1String("page")) {
                // Skips the page's whole content, so no element inside it can be mistaken for an
                // outline or an entry.
                xml.skipCurrentElement();
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("outline") && !levels.empty()) {
            levels.pop_back();
        }
    }
    // Covers malformed or truncated input as well as the depth limit; an earlier outline file is
    // still untouched here.
    if (xml.hasError()) {
        if (error)
            *error = readerError(converterOutput, xml);
        return false;
    }
    // The result needs no check of its own: if the folder can't be made, opening the file below
    // fails and reports it.
    QDir().mkpath(QFileInfo(outlinePath).path());
    // QSaveFile replaces the target only in commit(), so returning early keeps the previous file.
    QSaveFile out(outlinePath);
    if (!out.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("Can't write %1: %2").arg(QDir::toNativeSeparators(outlinePath), out.errorString());
        return false;
    }
    QXmlStreamWriter writer(&out);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("pdf"));
    writer.writeAttribute(QStringLiteral("filename"), root.filename);
    writer.writeAttribute(QStringLiteral("title"), QString());
    for (const PdfOutlineNode &node : root.children)
        writeNode(writer, node);
    writer.writeEndElement();
    writer.writeEndDocument();
    // A failed write during the XML output also surfaces here, which is why the writer isn't
    // checked in between.
    if (!out.commit()) {
        if (error)
            *error = QStringLiteral("Can't write %1: %2").arg(QDir::toNativeSeparators(outlinePath), out.errorString());
        return false;
    }
    return true;
}

// Element names are not checked: each element becomes a node, and absent attributes become empty
// strings. If the file can't be opened, root stays as it was; after a later failure it holds the
// part read so far.
bool readPdfOutline(const QString &path, PdfOutlineNode &root, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Can't read %1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    root = PdfOutlineNode();
    // The path from the root to the innermost open element. A node's children grow only while that
    // node is last here, so no pointer on the stack is moved by a reallocation.
    std::vector<PdfOutlineNode *> open;
    bool seenRoot = false;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // The root counts as a level too: with 256 elements open, a further one is refused.
            if (open.size() >= size_t(MaxPdfOutlineDepth)) {
                xml.raiseError(QStringLiteral("the outline nests too deep"));
                break;
            }
            PdfOutlineNode *node;
            if (open.empty()) {
                if (seenRoot) {
                    xml.raiseError(QStringLiteral("more than one root element"));
                    break;
                }
                seenRoot = true;
                node = &root;
            } else {
                open.back()->children.emplace_back();
                node = &open.back()->children.back();
            }
            const QXmlStreamAttributes attributes = xml.attributes();
            node->title = attributes.value(QLatin1String("title")).toString();
            node->page = attributes.value(QLatin1String("page")).toString();
            node->dest = attributes.value(QLatin1String("dest")).toString();
            node->filename = attributes.value(QLatin1String("filename")).toString();
            open.push_back(node);
        } else if (token == QXmlStreamReader::EndElement) {
            // The reader reports an end tag only for an element it has opened, so the stack can't
            // be empty here.
            open.pop_back();
        }
    }
    if (xml.hasError() || !seenRoot) {
        if (error)
            *error = xml.hasError() ? readerError(path, xml)
                                    : QStringLiteral("%1: no root element").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}
