#pragma once

#include "ide/app/SessionFile.h"
#include "ide/base/ScriptObjectProvider.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

// One breakpoint row of the breakpoints window: its group, where it stops and its state.
class BreakpointListItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString group MEMBER group)
    Q_PROPERTY(QString expression MEMBER expression)
    Q_PROPERTY(int state MEMBER state)

public:
    QString group;
    QString expression;
    int state = 0;
    // Where a source breakpoint stops; not kept in the session yet.
    QString fileName;
    int line = -1;
};

// The breakpoints of the solution in groups. The session keeps one "BreakpointListItem" element per
// breakpoint row.
class BreakpointWindow : public QWidget, public SessionObject, public ScriptObjectProvider
{
    Q_OBJECT

public:
    static constexpr const char *DefaultGroup = "(Default)";

    explicit BreakpointWindow(QWidget *parent = nullptr);
    ~BreakpointWindow() override;

    // Adds a row; an empty group is the default group.
    BreakpointListItem *addBreakpoint(const QString &group, const QString &expression, int state);
    QList<BreakpointListItem *> breakpoints() const;
    // Group names in the order they were first met.
    QStringList groups() const { return m_groups; }

    void save(QDomDocument &document, QDomElement &element) override;
    void load(QDomDocument &document, QDomElement &element) override;

    // What the scripts' "Breakpoint" object works on. States: 1 deletes the breakpoint, 2 enabled,
    // 3 disabled.
    BreakpointListItem *findLineBreakpoint(const QString &fileName, int line) const;
    // A source breakpoint in the active group, unless that line has one already.
    BreakpointListItem *setLineBreakpoint(const QString &fileName, int line, int state);
    void setItemState(BreakpointListItem *item, int state);
    // Every breakpoint of the group takes the state; false when there is no such group.
    bool setGroupState(const QString &group, int state);
    // The group and its breakpoints go; the default group takes over as the active one.
    void deleteGroup(const QString &group);
    // Made when missing.
    void setActiveGroup(const QString &group);
    QString activeGroup() const { return m_activeGroup; }
    std::unique_ptr<ESClass> defineScriptObject(ESContext *context) override;

public slots:
    // Empties the list.
    void clearList();

private:
    std::vector<std::unique_ptr<BreakpointListItem>> m_items;
    QStringList m_groups;
    QString m_activeGroup = QString::fromLatin1(DefaultGroup);
};

extern BreakpointWindow *breakpointWindow;
