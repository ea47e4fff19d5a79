/*
 * Builds the names and signatures of the model's entries and decides when two entries are equal. A
 * method's signature is put together from its arguments' texts, while equality looks only at name
 * and argument types, so equal methods may have different signatures.
 */
#include "ide/windows/toolcore/SourceBrowserObject.h"

#include <QStringList>

bool SourceBrowserObject::equals(const SourceBrowserObject *) const
{
    return false;
}

QString SourceBrowserObject::qualifiedName() const
{
    return scope.isEmpty() ? name : scope + QLatin1Char('.') + name;
}

void SourceBrowserObject::clearDeclaration()
{
    // The string must be null and not merely empty, because hasDeclaration tests for null.
    declarationFile = QString();
    declarationStart = declarationEnd = -1;
}

void SourceBrowserObject::clearDefinition()
{
    definitionFile = QString();
    definitionStart = definitionEnd = -1;
}

bool SourceBrowserVariable::equals(const SourceBrowserObject *other) const
{
    return dynamic_cast<const SourceBrowserVariable *>(other) && other->name == name;
}

QString SourceBrowserArgument::text() const
{
    // Type "void ( *)(int )" with position 8 and name "handler" gives "void ( *handler)(int )".
    // Without a position, "char *" gets a space that is chopped again, giving "char *p".
    const bool inside = m_namePosition >= 0 && m_namePosition < m_type.size();
    QString text = inside ? m_type.left(m_namePosition) : m_type + QLatin1Char(' ');
    if (text.endsWith(QLatin1String("* ")) || text.endsWith(QLatin1String("& ")))
        text.chop(1);
    text += m_name;
    if (inside)
        text += m_type.mid(m_namePosition);
    return text.simplified();
}

QString SourceBrowserMethod::text() const
{
    QStringList arguments;
    arguments.reserve(qsizetype(m_arguments.size()));
    for (const auto &argument : m_arguments)
        arguments << argument->text();
    return name + QLatin1Char('(') + arguments.join(QLatin1String(", ")) + QLatin1Char(')');
}

bool SourceBrowserMethod::equals(const SourceBrowserObject *other) const
{
    const auto *method = dynamic_cast<const SourceBrowserMethod *>(other);
    // The cast yields null for a null pointer or a plain variable, so neither equals a method.
    if (!method || method->name != name || method->m_arguments.size() != m_arguments.size())
        return false;
    for (size_t i = 0; i < m_arguments.size(); ++i) {
        if (method->m_arguments[i]->type() != m_arguments[i]->type())
            return false;
    }
    return true;
}

void SourceBrowserMethod::copyFrom(const SourceBrowserMethod &other)
{
    setType(other.type());
    setNamePosition(other.namePosition());
    // Arguments are copied one by one, as each method owns its own, and go after those already
    // present.
    for (const auto &argument : other.m_arguments)
        m_arguments.push_back(std::make_unique<SourceBrowserArgument>(*argument));
}
