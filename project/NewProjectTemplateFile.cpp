#include "project/NewProjectTemplateFile.h"

#include "foundation/Macros.h"
#include "project/ProjectTemplates.h"
#include "project/SolutionText.h"

#include <QFile>

#include <cstring>

namespace {

QString templateAttribute(const XMLElement *element, const char *name)
{
    const QString value = decodeXmlText(element->attribute(name));
    return value.isNull() ? QStringLiteral("") : value;
}

bool isTemplateElement(const XMLElement *element, const char *name)
{
    return std::strcmp(element->name(), name) == 0;
}

} // namespace

NewProjectTemplateFile::NewProjectTemplateFile() : XMLPP2(false) {}

NewProjectTemplateFile::~NewProjectTemplateFile() = default;

QString NewProjectTemplateFile::installedFileName()
{
    return ::expandMacros(QStringLiteral("$(VeskDir)"), globalMacroMap()) + QStringLiteral("/targets/project_templates.xml");
}

bool NewProjectTemplateFile::load(const QString &fileName)
{
    m_configurations.clear();
    m_messages.clear();
    if (!XMLPP2::load(QFile::encodeName(fileName).constData(), "", false) || !root) {
        if (errorText[0])
            m_messages << QString::fromUtf8(errorText);
        return false;
    }
    // Configuration templates outside projects, wherever they stand; the walk is iterative since the
    // file comes from outside.
    QList<const XMLElement *> pending{root};
    while (!pending.isEmpty()) {
        const XMLElement *element = pending.takeLast();
        if (isTemplateElement(element, "configuration")) {
            m_configurations.insert(templateAttribute(element, "name"), element);
            continue;
        }
        if (isTemplateElement(element, "project"))
            continue;
        for (const XMLNode *n = element->firstChild; n; n = n->nextSibling)
            if (const XMLElement *child = toXMLElement(n))
                pending.append(child);
    }
    return true;
}

QString NewProjectTemplateFile::groupPath(int grouping, const QString &maker, const QString &processor,
                                          const QString &family, const QString &board, const QString &boardMaker)
{
    const bool generic = board.isEmpty();
    const QString genericBoard = QStringLiteral("Generic ") + processor + QStringLiteral(" Board");
    switch (grouping) {
    case ByDevice:
        return maker + QLatin1Char(' ') + processor + QLatin1Char('/')
               + (generic ? genericBoard : boardMaker + QLatin1Char(' ') + board);
    case ByManufacturer:
        return generic ? maker + QLatin1Char('/') + genericBoard : boardMaker + QLatin1Char('/') + board;
    case Alphabetically:
        return generic ? maker + QLatin1Char(' ') + genericBoard : boardMaker + QLatin1Char(' ') + board;
    case ByFamily:
    default:
        return maker + QLatin1Char(' ') + family + QLatin1Char('/')
               + (generic ? genericBoard : boardMaker + QLatin1Char(' ') + board);
    }
}

QList<ProjectTemplateEntry> NewProjectTemplateFile::templates(int grouping) const
{
    QList<ProjectTemplateEntry> list;
    if (!root)
        return list;
    // Document order: an element, its first child's chain when it is neither a project nor a
    // configuration, then its following siblings.
    QList<const XMLElement *> pending{root};
    while (!pending.isEmpty()) {
        const XMLElement *element = pending.takeLast();
        if (const XMLElement *next = toXMLElement(element->nextSibling))
            pending.append(next);
        if (isTemplateElement(element, "configuration"))
            continue;
        if (!isTemplateElement(element, "project")) {
            if (const XMLElement *first = toXMLElement(element->firstChild))
                pending.append(first);
            continue;
        }
        ProjectTemplateEntry entry;
        entry.name = templateAttribute(element, "name");
        entry.type = templateAttribute(element, "type");
        entry.description = templateAttribute(element, "description");
        entry.element = element;
        const QString caption = templateAttribute(element, "caption");
        if (!caption.isEmpty()) {
            for (const QString &group : caption.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                entry.group = group;
                list.append(entry);
            }
            continue;
        }
        QString family = templateAttribute(element, "cpu_generic_name");
        QString processor = templateAttribute(element, "cpu_name");
        if (family.isEmpty())
            family = processor;
        if (processor.isEmpty())
            processor = family;
        if (processor.isEmpty())
            continue;
        const QString maker = templateAttribute(element, "cpu_manufacturer");
        const QString board = templateAttribute(element, "board_name");
        QString boardMaker;
        if (!board.isEmpty()) {
            boardMaker = templateAttribute(element, "board_manufacturer");
            if (boardMaker.isEmpty())
                boardMaker = maker;
        }
        entry.group = groupPath(grouping, maker, processor, family, board, boardMaker);
        list.append(entry);
    }
    return list;
}

void NewProjectTemplateFile::applyConfiguration(ProjectElement *solution, ProjectElement *project, const QString &name)
{
    ConfigurationTemplateApplier applier([this](const QString &n) { return findConfiguration(n); }, false);
    applier.apply(solution, project, name);
    m_messages += applier.warnings;
}

void NewProjectTemplateFile::reportError(const QString &message)
{
    m_messages << message;
    qWarning("%s", qPrintable(message));
}
