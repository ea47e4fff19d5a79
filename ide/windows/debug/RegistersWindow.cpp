#include "ide/windows/debug/RegistersWindow.h"

#include "debugger/core/SymbolicDebuggerInterface.h"
#include "debuginfo/ExpressionType.h"
#include "debuginfo/VarInfo.h"
#include "foundation/HException.h"
#include "ide/windows/base/DebugSessionInterface.h"
#include "ide/windows/base/VariableListBuilder.h"
#include "ide/windows/debug/DebugWindowSupport.h"

#include <QTreeWidget>
#include <QShowEvent>

#include <utility>
#include <vector>

namespace {
// Attribute names of the "RegisterWindow" element, with the field each one keeps.
std::pair<const char *, QString RegistersWindow::*> const registerWindowAttributes[] = {
    {"visibleGroups", &RegistersWindow::visibleGroups}, {"openNodes", &RegistersWindow::openNodes},
    {"binaryNodes", &RegistersWindow::binaryNodes},     {"octalNodes", &RegistersWindow::octalNodes},
    {"decimalNodes", &RegistersWindow::decimalNodes},   {"unsignedNodes", &RegistersWindow::unsignedNodes},
    {"asciiNodes", &RegistersWindow::asciiNodes},
};

// The registers a group reports as rows under the group's row: numbers in hexadecimal, fields of a
// status register under its row.
class RegisterRows : public VariableListBuilder
{
public:
    explicit RegisterRows(QTreeWidgetItem *group) : m_parents{group} {}

    void addValue(const QString &name, const QString &, const ExpressionType &value, const QString &,
                  std::unique_ptr<VarInfo>) override
    {
        row(name, value);
    }
    int beginStruct(const QString &name, const QString &, const ExpressionType &value, const QString &,
                    std::unique_ptr<VarInfo>, std::uint32_t) override
    {
        m_parents.push_back(row(name, value));
        return int(m_parents.size());
    }
    void endStruct(int) override { pop(); }
    int beginArray(const QString &name, const QString &, const ExpressionType &value, const QString &,
                   std::unique_ptr<VarInfo>, std::uint32_t) override
    {
        m_parents.push_back(row(name, value));
        return int(m_parents.size());
    }
    void endArray(int) override { pop(); }

private:
    QTreeWidgetItem *row(const QString &name, const ExpressionType &value)
    {
        const QString text = value.isNumeric() && value.kind() != ExpressionType::Float ? value.toString(16)
                                                                                         : value.toString(10);
        return new QTreeWidgetItem(m_parents.back(), {name, text});
    }
    void pop()
    {
        if (m_parents.size() > 1)
            m_parents.pop_back();
    }

    std::vector<QTreeWidgetItem *> m_parents;
};

} // namespace

RegistersWindow::RegistersWindow(QWidget *parent) : QWidget(parent), m_list(new QTreeWidget(this))
{
    placeList(this, m_list, {QStringLiteral("Name"), QStringLiteral("Value")}, true);
}

QStringList RegistersWindow::shownGroups() const
{
    const QStringList known = theDebugger ? theDebugger->registerGroupNames() : QStringList();
    QStringList shown;
    for (const QString &group : visibleGroups.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (known.contains(group.trimmed()))
            shown << group.trimmed();
    if (shown.isEmpty() && !known.isEmpty())
        shown << known.first();
    return shown;
}

void RegistersWindow::refresh()
{
    m_list->clear();
    DebugSessionInterface *session = debugSessionInterface();
    Frame *frame = session ? session->stoppedFrame() : nullptr;
    if (!frame || !theDebugger)
        return;
    // One group fills the list; several each get a row holding their registers.
    const QStringList groups = shownGroups();
    for (const QString &group : groups) {
        QTreeWidgetItem *groupRow = m_list->invisibleRootItem();
        if (groups.size() > 1) {
            groupRow = new QTreeWidgetItem(m_list, {group});
            groupRow->setFirstColumnSpanned(true);
            groupRow->setExpanded(true);
        }
        RegisterRows rows(groupRow);
        try {
            theDebugger->registerGroup(frame, group, &rows);
        } catch (const HException &) {
            // The rows read so far stay.
        }
    }
    m_list->resizeColumnToContents(0);
}

void RegistersWindow::save(QDomDocument &document, QDomElement &element)
{
    QDomElement e = document.createElement(QStringLiteral("RegisterWindow"));
    for (const auto &[name, field] : registerWindowAttributes)
        e.setAttribute(QString::fromLatin1(name), this->*field);
    element.appendChild(e);
}

void RegistersWindow::load(QDomDocument &, QDomElement &element)
{
    const QDomElement e = element.firstChildElement(QStringLiteral("RegisterWindow"));
    if (e.isNull())
        return;
    for (const auto &[name, field] : registerWindowAttributes) {
        const QString attribute = QString::fromLatin1(name);
        if (e.hasAttribute(attribute))
            this->*field = e.attribute(attribute);
    }
}

void RegistersWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
}
