#include "project/FileTemplates.h"

#include "project/SolutionText.h"

#include "foundation/FileUtil.h"
#include "foundation/XMLDocument.h"

#include <QFile>
#include <QList>

#include <cstring>

namespace {

XMLDocument &fileTemplatesDocument()
{
    static XMLDocument document(false);
    return document;
}

} // namespace

void findFileTemplate(const XMLNode *node, const QByteArray &reference, QString &result)
{
    // Iterative pre-order walk: a hand-edited file may nest deeply.
    QList<const XMLNode *> stack;
    if (node)
        stack.append(node);
    while (!stack.isEmpty()) {
        const XMLNode *n = stack.takeLast();
        const XMLElement *element = toXMLElement(n);
        if (element && std::strcmp(element->name(), "template") == 0) {
            const char *ref = element->attribute("reference");
            const XMLNode *first = element->firstChild;
            if (ref && reference == ref && first && dynamic_cast<const XMLCDATASection *>(first))
                result = decodeXmlText(first->name());
        }
        if (n->nextSibling)
            stack.append(n->nextSibling);
        if (n->firstChild)
            stack.append(n->firstChild);
    }
}

QString fileTemplateText(const QString &reference)
{
    XMLDocument &document = fileTemplatesDocument();
    if (!document.root) {
        const QString file = installDir() + QStringLiteral("/bin/templates.xml");
        document.load(QFile::encodeName(file).constData());
    }
    QString result;
    findFileTemplate(document.root, reference.toUtf8(), result);
    return result;
}
